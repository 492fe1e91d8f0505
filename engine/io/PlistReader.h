#pragma once

#include "engine/base/Value.h"

#include <string>

namespace engine {

// Reads an XML property list (dict / array / string / integer / real / true / false) into a
// ValueMap. A missing or malformed file gives an empty map and one log line naming the file.
ValueMap readPlistFile(const std::string& file);
// The same from text in memory; `nameForLog` names it in error lines.
ValueMap readPlistString(const std::string& xml, const std::string& nameForLog);

} // namespace engine
