#pragma once

namespace shv::tool {

// The tool's exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitProblems = 1; // check found problems
constexpr int kExitUsage = 2;    // a usage error, or a file that cannot be used

} // namespace shv::tool
