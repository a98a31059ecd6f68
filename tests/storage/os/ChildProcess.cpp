/*
 * Forks child processes that run a test's callable and hand its result back as one byte, so locks
 * and opens can be tried from another process. Pipes carry both directions: a result byte travels
 * to the parent, and the closing of the parent's end tells a child to go on or to end. A pipe
 * reports its end only once every copy of the writing end is closed, so each process must drop the
 * ends it doesn't use.
 */
#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

namespace shv::storage::os::test {

namespace {

// A forked child shares the parent's open file descriptions and with them their locks; it
// closes its copies so that the parent's closes release them and the child holds only what it
// opens itself.
void closeInherited(int keepA, int keepB) {
    // The test process's descriptors are small numbers; no need to walk a huge limit.
    constexpr int kHighest = 4096;
    for (int fd = 3; fd < kHighest; ++fd) {
        if (fd != keepA && fd != keepB) {
            ::close(fd);
        }
    }
}

} // namespace

int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    // The child leaves through _exit, so it doesn't run the parent's exit handlers or flush stdio
    // buffers it copied. The mask keeps one byte: 256 comes back as 0.
    if (pid == 0) {
        closeInherited(-1, -1);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HeldChild::HeldChild(const std::function<int()>& hold) {
    int report[2];
    int wait[2];
    if (::pipe(report) != 0) {
        return;
    }
    if (::pipe(wait) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // The child must lose its copy of wait[1], or its read below would never see the parent's
        // close.
        closeInherited(report[1], wait[0]);
        const unsigned char result = static_cast<unsigned char>(hold() & 0xFF);
        (void)!::write(report[1], &result, 1);
        char ignored = 0;
        (void)!::read(wait[0], &ignored, 1); // returns when the parent releases or ends
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(wait[0]);
    toChild_ = wait[1];
    unsigned char result = 0;
    // Blocks until the child reports. If it dies first, the read returns 0, because the parent has
    // closed its own report[1], and result_ stays -1.
    if (pid_ > 0 && ::read(report[0], &result, 1) == 1) {
        result_ = result;
    }
    ::close(report[0]);
}

HeldChild::~HeldChild() {
    release();
}

void HeldChild::release() {
    // Closing comes before waiting: the child ends only after its read returns. Resetting both
    // members makes a second call harmless.
    if (toChild_ >= 0) {
        ::close(toChild_);
        toChild_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0) {
        }
        pid_ = -1;
    }
}

RacingChildren::RacingChildren(int count, const std::function<int()>& body) {
    int go[2];
    int hold[2];
    if (::pipe(go) != 0) {
        return;
    }
    if (::pipe(hold) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        int report[2];
        if (::pipe(report) != 0) {
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            ::close(hold[1]);
            ::close(report[0]);
            char ignored = 0;
            (void)!::read(go[0], &ignored, 1); // returns when the parent closes its end
            const unsigned char result = static_cast<unsigned char>(body() & 0xFF);
            (void)!::write(report[1], &result, 1);
            (void)!::read(hold[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(report[1]);
        if (pid < 0) {
            ::close(report[0]);
            break;
        }
        // Both vectors grow together, so start() returns results in fork order.
        pids_.push_back(pid);
        reports_.push_back(report[0]);
    }
    ::close(go[0]);
    ::close(hold[0]);
    go_ = go[1];
    hold_ = hold[1];
}

RacingChildren::~RacingChildren() {
    release();
}

std::vector<int> RacingChildren::start() {
    ::close(go_);
    go_ = -1;
    std::vector<int> results;
    for (int report : reports_) {
        unsigned char result = 0;
        results.push_back(::read(report, &result, 1) == 1 ? result : -1);
        ::close(report);
    }
    reports_.clear();
    return results;
}

// Both pipes must close before the waits, since an unstarted child blocks on the first and a
// finished one on the second.
void RacingChildren::release() {
    if (go_ >= 0) {
        ::close(go_);
        go_ = -1;
    }
    for (int report : reports_) {
        ::close(report);
    }
    reports_.clear();
    if (hold_ >= 0) {
        ::close(hold_);
        hold_ = -1;
    }
    for (int pid : pids_) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
        }
    }
    pids_.clear();
}

} // namespace shv::storage::os::test
