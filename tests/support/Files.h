#pragma once

#include "engine/io/AtomicFile.h"

#include <string>

namespace katest {

// Writes a fixture file the way the game writes its own: whole, through the atomic writer.
inline bool writeFile(const std::string& data, const std::string& path) {
    return engine::writeFileAtomically(path, data);
}

} // namespace katest
