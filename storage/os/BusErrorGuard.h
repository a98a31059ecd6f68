#pragma once

#include <cstddef>
#include <cstdint>

namespace shv::storage::os {

// Makes a touch of a guarded mapping past the end of its file harmless. A shared file mapping
// faults (SIGBUS) at the first touch of a page that lies wholly past the file's end, and a file
// can be shortened at any moment by another process, one that ignores the byte-range locks too.
// While a range is guarded, this process's SIGBUS handler answers such a fault inside it by
// putting a page of zeros in the place of the missing one and noting the hit; the touch then
// reads zeros, and the owner of the range asks hit() once it has used the bytes and reports a
// short read instead of trusting them. A fault anywhere else goes to the handler that was there
// before, or ends the process as it would have without this one.
//
// Ranges live in a fixed table of slots, so that the handler reads them without locks; a
// range is used by one thread at a time (its file handle's).
class BusErrorGuard {
public:
    BusErrorGuard() = default;
    ~BusErrorGuard() { release(); }
    BusErrorGuard(const BusErrorGuard&) = delete;
    BusErrorGuard& operator=(const BusErrorGuard&) = delete;

    // Guards the `length` bytes from `begin` on (a mapping) in place of the range guarded
    // before, forgetting its hit. The handler is put in place first where it is not (at the
    // first guard, or when another handler has replaced it since: that one is then called for
    // every other fault). False, guarding nothing, when the handler cannot be put in place or
    // every slot is taken: the caller then does without the mapping.
    bool guard(const void* begin, std::size_t length);
    // Guards nothing any more (before the mapping goes).
    void release();
    // Whether a touch of the range found bytes past the end of the file since it was guarded.
    bool hit() const;

private:
    int slot_ = -1;
};

} // namespace shv::storage::os
