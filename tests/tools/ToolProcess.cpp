/*
 * Starts programs as child processes for the tests, collects what they print, and reads dumped
 * rows back from that text. A run goes from two pipes through posix_spawnp and a poll loop that
 * fills both strings, and the child is waited for only after both pipes have ended. The parent's
 * write ends must be closed before that loop, or it would never see the end. Dump text is cut at
 * newlines, and each line goes through a strict one-pass reader that either accepts the whole line
 * or rejects it.
 */
#include "ToolProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace shv::tool::test {

namespace {

// While it lives, this process and the programs it starts may not grow a file beyond a limit,
// and a write past it fails instead of raising the signal that would stop the program. Set
// only around the start of a run: the limit and the ignored signal pass on to the child.
class FileSizeLimit {
public:
    // Without a value the object does nothing, and the destructor then restores nothing.
    explicit FileSizeLimit(std::optional<std::uint64_t> bytes) : active_(bytes.has_value()) {
        if (!active_) {
            return;
        }
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered, because an unprivileged process cannot raise its hard
        // limit again afterwards. A request above the hard limit is cut down to it, since
        // setrlimit would refuse it.
        limited.rlim_cur = std::min<rlim_t>(previous_.rlim_max, static_cast<rlim_t>(*bytes));
        setrlimit(RLIMIT_FSIZE, &limited);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit is lifted before the signal is restored, so there is no moment when the low limit
    // stands together with the default action that would stop this process.
    ~FileSizeLimit() {
        if (active_) {
            setrlimit(RLIMIT_FSIZE, &previous_);
            std::signal(SIGXFSZ, previousSignal_);
        }
    }
    // A copy would restore the limit and the signal a second time, possibly in the middle of
    // another run.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool active_;
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

} // namespace

ToolRun runShv(const std::vector<std::string>& arguments, const RunLimits& limits) {
    return runProgram(SHV_TOOL_PATH, arguments, limits);
}

// Returns with exitCode still -1 when the pipes or the program cannot be set up, and also records
// a test failure then. Otherwise it blocks until the child has closed both pipes and ended.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const RunLimits& limits) {
    using Clock = std::chrono::steady_clock;
    const std::optional<std::chrono::seconds> allowed = limits.allowed;
    // With no time allowed this is simply the present moment, and the loop below never looks at
    // it.
    const Clock::time_point deadline = Clock::now() + allowed.value_or(std::chrono::seconds{0});
    ToolRun run;
    int out[2];
    int err[2];
    // Closed on exec, so that runs started at the same time from other threads do not hold
    // this run's pipes open; the child's own ends are duplicated onto 1 and 2 without it.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // By convention the first argument is the program itself. The list must be complete before
    // pointers are taken, because a growing vector may move its strings and leave argv pointing at
    // old memory.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Without a limit of its own, the child takes the default action on a file grown beyond the
    // size limit (it is stopped), also while a test ignores the signal for its own writes.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (!limits.fileSizeLimit) {
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // The signal set takes effect only with this flag. It is needed because an ignored signal,
        // unlike one with a handler, stays ignored across exec.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    pid_t pid = 0;
    int spawned = 0;
    {
        const FileSizeLimit sizeLimit(limits.fileSizeLimit);
        spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. While the parent held a write end, read would never
    // report the end of that pipe.
    close(out[1]);
    close(err[1]);
    // posix_spawnp returns the error number itself. There is no child to wait for here, so only
    // the read ends are left to close.
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    // Both pipes are drained together, so a large dump cannot block the child.
    std::array<pollfd, 2> pipes{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    // Same order as the pipes, so index 0 is standard output in both and index 1 standard error.
    std::string* targets[] = {&run.output, &run.errors};
    int open = 2;
    std::array<char, 65536> buffer{};
    while (open > 0) {
        int wait = -1;
        if (allowed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 && !run.timedOut) {
                // Killing it closes its ends of the pipes, which ends this loop.
                run.timedOut = true;
                kill(pid, SIGKILL);
            }
            // Once the child is killed the wait has no limit, since the deadline has passed and a
            // negative remainder must not be used. Before that, 1.5 seconds left gives 1500.
            wait = run.timedOut ? -1 : static_cast<int>(left.count());
        }
        const int ready = poll(pipes.data(), pipes.size(), wait);
        if (ready == 0) {
            continue; // the deadline passed
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            // Any event leads to a read, including a hang-up without POLLIN, so output still in
            // the pipe is collected before its end is seen.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            const ssize_t got = read(pipes[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                targets[i]->append(buffer.data(), static_cast<std::size_t>(got));
            } else {
                close(pipes[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone until it ends
                // too.
                pipes[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // A signal caught by this process can interrupt the wait. Waiting also collects the child,
    // which would otherwise stay behind as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program that ends with exit(2) gives 2, and one ended by SIGKILL after its deadline gives
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shv-tool-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern itself holds the real name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a scratch directory";
    }
    path_ = pattern;
}

// The overload with an error code is used so that a failed removal does not throw out of a
// destructor.
ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The stream buffer is read directly, so whitespace is not skipped. A file that cannot be opened
// gives an empty vector, just like an empty file.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so a longer earlier file leaves no tail behind.
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

namespace {

// A cursor over one line that only moves forward. Whitespace between tokens is not accepted. After
// a false return the results may be half filled, and both callers drop them.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // Accepts {"id":7,"title":"X"} as the integer 7 and the string X, and {} as an empty object.
    // Nested values, true, null, a comma before the closing brace and text after it are refused.
    // The order list is optional and may be null.
    bool object(JsonObject& result, std::vector<std::string>* order) {
        if (!take('{')) {
            return false;
        }
        if (take('}')) {
            return atEnd();
        }
        do {
            std::string key;
            if (!string(key) || !take(':')) {
                return false;
            }
            JsonValue value;
            if (peek() == '"') {
                std::string text;
                if (!string(text)) {
                    return false;
                }
                value = text;
            } else {
                std::int64_t number = 0;
                if (!integer(number)) {
                    return false;
                }
                value = number;
            }
            if (order != nullptr) {
                order->push_back(key);
            }
            if (!result.emplace(key, value).second) {
                return false; // a key given twice
            }
        } while (take(','));
        return take('}') && atEnd();
    }

private:
    // Gives a zero character past the end, which matches none of the characters asked for, so
    // callers need no bounds check of their own.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool take(char c) {
        if (peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    bool atEnd() const { return at_ == text_.size(); }

    // Takes a code of at most four hex digits, so three bytes are enough. 0xE9 becomes C3 A9, and
    // 0x20AC becomes E2 82 AC.
    static void appendUtf8(std::string& out, unsigned c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    // Appends the decoded text to out and leaves the cursor after the closing quote. Running out
    // of text before that quote is a failure.
    bool string(std::string& out) {
        if (!take('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return true;
            }
            // The cast matters where char is signed: bytes of multi-byte UTF-8 would be negative
            // there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false; // a raw control character is not allowed in JSON
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // For a backslash at the very end this reads the string's terminating zero, which
            // falls to the default case and fails.
            const char escape = text_[at_++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out.push_back(escape);
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'u': {
                if (at_ + 4 > text_.size()) {
                    return false;
                }
                const std::string hex = text_.substr(at_, 4);
                at_ += 4;
                char* end = nullptr;
                const unsigned long c16 = std::strtoul(hex.c_str(), &end, 16);
                // strtoul stops at the first character that is no hex digit, so 12G4 ends after
                // two and is refused.
                if (end != hex.c_str() + 4) {
                    return false;
                }
                appendUtf8(out, static_cast<unsigned>(c16));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    // Reads an optional minus and the digits after it. For 3.5 it takes the 3 and leaves the
    // point, at which object() then fails.
    bool integer(std::int64_t& out) {
        const std::size_t start = at_;
        if (peek() == '-') {
            ++at_;
        }
        while (peek() >= '0' && peek() <= '9') {
            ++at_;
        }
        // Refuses an empty number and a minus standing alone.
        if (at_ == start || (at_ == start + 1 && text_[start] == '-')) {
            return false;
        }
        out = std::stoll(text_.substr(start, at_ - start));
        return true;
    }

    // A reference, so the line must outlive the reader. Both callers use the reader within a
    // single expression.
    const std::string& text_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<JsonObject> parseJsonLine(const std::string& line) {
    JsonObject result;
    if (!JsonReader(line).object(result, nullptr)) {
        return std::nullopt;
    }
    return result;
}

// The map in JsonObject sorts its keys, so the written order has to be collected separately. A
// line that cannot be read gives an empty list.
std::vector<std::string> jsonKeysInOrder(const std::string& line) {
    JsonObject ignored;
    std::vector<std::string> order;
    if (!JsonReader(line).object(ignored, &order)) {
        return {};
    }
    return order;
}

// A line that cannot be read, an empty one included, is recorded as a test failure and left out of
// the rows. A final newline starts no further row, and a last line without one is still read.
std::vector<JsonObject> parseDump(const std::string& output) {
    std::vector<JsonObject> rows;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        const std::string line =
            output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto row = parseJsonLine(line);
        EXPECT_TRUE(row.has_value()) << "not a JSON object line: " << line;
        if (row) {
            rows.push_back(*row);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return rows;
}

} // namespace shv::tool::test
