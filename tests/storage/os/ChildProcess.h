#pragma once

#include <functional>
#include <vector>

namespace shv::storage::os::test {

// Runs `body` in a forked child process and returns the number it returns (0 to 255), or -1
// when the child did not end normally. The child starts with none of the parent's opens of
// the files the body uses (it opens its own), so its locks and sharing are another process's.
int runInChild(const std::function<int()>& body);

// A child that stays alive between two steps of a test: it runs `hold` (which opens and
// locks), reports its result, and keeps everything open until released.
class HeldChild {
public:
    explicit HeldChild(const std::function<int()>& hold);
    ~HeldChild();
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

    // What `hold` returned (-1 when the child failed to report).
    int result() const { return result_; }
    // Lets the child end; it then closes what it held.
    void release();

private:
    int pid_ = -1;
    int toChild_ = -1;
    int result_ = -1;
};

// Children that wait together for start(), then each run `body` at once (which opens and
// locks), report, and keep what they opened until released: for races between processes.
class RacingChildren {
public:
    RacingChildren(int count, const std::function<int()>& body);
    ~RacingChildren();
    RacingChildren(const RacingChildren&) = delete;
    RacingChildren& operator=(const RacingChildren&) = delete;

    // Starts every child and returns what each body returned (-1 for a child that failed).
    std::vector<int> start();
    void release();

private:
    std::vector<int> pids_;
    std::vector<int> reports_;
    int go_ = -1;
    int hold_ = -1;
};

} // namespace shv::storage::os::test
