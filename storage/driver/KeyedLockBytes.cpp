#include "storage/driver/KeyedDriver.h"
#include "storage/tree/Locks.h"

namespace shv::storage {

int KeyedDriver::takeLockByte(KeyedTable& table, std::uint32_t id, bool& heldHere) {
    heldHere = localLocks_.count({table.file, id}) != 0;
    if (heldHere) {
        return error::kAccessDenied;
    }
    const int e = table.file->handle().tryLock(locks::recordByte(id), 1);
    if (e == 0) {
        localLocks_.insert({table.file, id});
    }
    return e;
}

void KeyedDriver::dropLockByte(KeyedTable& table, std::uint32_t id) {
    if (localLocks_.erase({table.file, id}) != 0) {
        (void)table.file->handle().unlock(locks::recordByte(id), 1);
    }
}

} // namespace shv::storage
