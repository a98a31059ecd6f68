#pragma once

#include "storage/os/OsFile.h"

#include <chrono>
#include <cstdint>

// The byte-range locks by which processes share a catalogue file. They all lie at or above
// 0x80000000, beyond any real data.
namespace shv::storage::locks {

constexpr std::uint64_t kBase = 0x80000000;
constexpr std::uint32_t kReaderSlots = 1023;
// One byte per reader slot: held by a reader for one read operation (shared mode).
constexpr std::uint64_t readerByte(std::uint32_t slot) {
    return kBase + slot;
}
// Held by the writer for one modifying operation (shared mode) and during recovery.
constexpr std::uint64_t kWriterByte = kBase + kReaderSlots;
// Every reader slot at once: a committing writer waits until all readers have left.
constexpr std::uint64_t kAllReadersOffset = kBase;
constexpr std::uint64_t kAllReadersLength = kReaderSlots;
// A held record or a locked table (id = record id or table id).
constexpr std::uint64_t recordByte(std::uint32_t id) {
    return kBase + 0x400 + static_cast<std::uint64_t>(id) + 1;
}

// How long a lock wait lasts before it is reported as error 5 (30 seconds unless changed;
// tests whose simulated process has stopped shorten it).
void setPatience(std::chrono::milliseconds patience);
std::chrono::milliseconds patience();

// Takes the range, retrying while another open holds it. Gives up with error 5 only after a
// long wait (a peer that never lets go), and passes on any error other than 5 at once.
int lockWaiting(os::OsFile& file, std::uint64_t offset, std::uint64_t length);

// Takes a reader slot: on each refusal the slot moves on to (slot + 1) mod 1023 and the next
// one is tried, until one is granted. `slot` is left at the slot that is held.
int lockReaderSlot(os::OsFile& file, std::uint32_t& slot);

} // namespace shv::storage::locks
