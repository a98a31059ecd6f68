#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shv::tool::test {

// One run of the shv program as a separate process.
struct ToolRun {
    int exitCode = -1;     // -1 when it did not exit normally (a signal)
    std::string output;    // standard output
    std::string errors;    // standard error
    bool timedOut = false; // stopped because it ran longer than it was allowed
};

// How a run is confined.
struct RunLimits {
    // A run that takes longer is killed and reported as timed out, so that a command that
    // waits or loops for ever fails a test instead of hanging it.
    std::optional<std::chrono::seconds> allowed;
    // No file the run writes may grow beyond this many bytes: a write past it fails (with
    // EFBIG) as on a full disk, instead of stopping the program.
    std::optional<std::uint64_t> fileSizeLimit;
};

// Runs `program` (a path, or a name looked up in PATH) with these arguments (no shell: every
// argument is passed as it stands).
ToolRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const RunLimits& limits = {});
// Runs the shv program of this build.
ToolRun runShv(const std::vector<std::string>& arguments, const RunLimits& limits = {});

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<std::uint8_t> fileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A dumped row read back: every member of one flat JSON object, strings decoded to UTF-8,
// numbers kept as integers. A small reader of its own, so that the tests do not judge the
// dump with the code that wrote it.
using JsonValue = std::variant<std::string, std::int64_t>;
using JsonObject = std::map<std::string, JsonValue>;
// None when the line is not one flat JSON object of strings and integers.
std::optional<JsonObject> parseJsonLine(const std::string& line);
// Every line of a dump.
std::vector<JsonObject> parseDump(const std::string& output);
// The keys of a JSON object line in the order they are written.
std::vector<std::string> jsonKeysInOrder(const std::string& line);

} // namespace shv::tool::test
