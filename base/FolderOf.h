#pragma once

#include <string>

namespace shv::base {

// The folder of a full path: the part before its last '/', or "/" for a file at the top (or a
// name without any folder, which the callers have made full before).
inline std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

} // namespace shv::base
