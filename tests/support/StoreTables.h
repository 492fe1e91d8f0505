#pragma once

#include <string>

namespace katest {

// Every row of every table of the store file at `path`, as text in key order, read through a
// connection of its own: what a screen that must not write the store is compared by.
std::string storeTables(const std::string& path);

} // namespace katest
