#pragma once

#include <cstdint>
#include <string>

namespace shv::bench {

// Makes SQLite's default file system one that counts its durable flushes and otherwise passes
// every call to the file system it replaces: every xSync of a file, the directory flush that
// the first xSync of a newly created journal makes, and the directory flush of a delete that
// asks for one. False, with the reason, when SQLite refuses the registration.
bool installSyncCountingVfs(std::string& error);

// SQLite's durable flushes so far (0 until installSyncCountingVfs succeeded).
std::uint64_t sqliteFlushesSoFar();

} // namespace shv::bench
