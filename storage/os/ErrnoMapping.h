#pragma once

namespace shv::storage::os {

// What kind of call failed: a bad path is reported as "Invalid Filename" (45) only for calls
// that take a path.
enum class ErrnoContext { kPath, kHandle };

// The file-interface error for an errno value: missing file 2; permission, read-only media,
// directories where a file is expected 5; a name too long or refused by the file system 45
// (path calls); anything else the errno value itself.
int errorFromErrno(int errnoValue, ErrnoContext context);

} // namespace shv::storage::os
