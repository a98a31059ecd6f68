#include "storage/os/BusErrorGuard.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace shv::storage::os {

namespace {

// One guarded range; an empty one (begin = end = 0) holds no address. The handler only reads
// begin and end and sets hit, all lock-free atomics, as a signal handler may.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> hit{false};
    std::atomic<bool> taken{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// More files than this are never mapped at once by one process; a file beyond it is read.
constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;

std::atomic<std::uintptr_t> pageSize{0};
struct sigaction previous {}; // the handler before this one, set while this one is not in place
std::mutex installing;

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        if (slot.begin.load() <= address && address < slot.end.load()) {
            // mmap is a plain system call on this platform, safe in a handler. The zeros take
            // the place of the missing page: the faulting touch is made again and reads them.
            const std::uintptr_t page = address & ~(pageSize.load() - 1);
            if (::mmap(reinterpret_cast<void*>(page), pageSize.load(), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
                slot.hit.store(true);
                return;
            }
            break;
        }
    }
    // Not a fault of a guarded range: what would have happened without this handler.
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default action (a fault cannot be ignored): the touch, made again, ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
}

bool ours(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onBusError;
}

// The handler is in place: it was, or it is put there now, in front of whatever handler is
// there (the one it replaced, which it calls for every other fault).
bool handlerInPlace() {
    const std::lock_guard<std::mutex> lock(installing);
    struct sigaction current {};
    if (::sigaction(SIGBUS, nullptr, &current) != 0) {
        return false;
    }
    if (ours(current)) {
        return true;
    }
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size <= 0) {
        return false;
    }
    pageSize.store(static_cast<std::uintptr_t>(size));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGBUS, &action, &previous) != 0) {
        return false;
    }
    return ::sigaction(SIGBUS, nullptr, &current) == 0 && ours(current);
}

} // namespace

bool BusErrorGuard::guard(const void* begin, std::size_t length) {
    if (!handlerInPlace()) {
        release();
        return false;
    }
    if (slot_ < 0) {
        for (std::size_t i = 0; i < kSlots && slot_ < 0; ++i) {
            bool free = false;
            if (slots[i].taken.compare_exchange_strong(free, true)) {
                slot_ = static_cast<int>(i);
            }
        }
        if (slot_ < 0) {
            return false;
        }
    }
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    slot.end.store(0); // no address matches while the range changes
    slot.begin.store(at);
    slot.hit.store(false);
    slot.end.store(at + length);
    return true;
}

void BusErrorGuard::release() {
    if (slot_ < 0) {
        return;
    }
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    slot.end.store(0);
    slot.begin.store(0);
    slot.hit.store(false);
    slot.taken.store(false);
    slot_ = -1;
}

bool BusErrorGuard::hit() const {
    return slot_ >= 0 && slots[static_cast<std::size_t>(slot_)].hit.load();
}

} // namespace shv::storage::os
