#pragma once

#include <string>
#include <string_view>

namespace shv::storage {

// The new name given to COPY and RENAME, cleaned before use: control characters (tab, line
// feed, vertical tab, form feed, carriage return and the other codes below 32) are removed
// wherever they stand, and blanks before and after the name. Blanks inside the name are kept
// and letters keep their case: a path chosen in a file dialog may hold both, and on a file
// system that tells cases apart, changing either would name another file.
std::string cleanNewName(std::string_view name);

} // namespace shv::storage
