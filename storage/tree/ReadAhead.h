#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace shv::storage {

// Committed pages read ahead, per zone (from an address on), for the reads that go through a
// zone in order: a zone making room at a commit moves its pages one after another from its
// start, and a walk in record order reads rows that lie mostly one after another. The bytes
// stand for the committed file of one commit counter only; any commit (this process's or
// another's) or recovery changes the counter and so retires them.
class ReadAhead {
public:
    // Whether page `number` of the zone of `units` units follows the page of that zone read
    // last: a walk, worth reading on ahead.
    bool walking(std::uint32_t units, std::int32_t number) const;

    // Notes page `number` as the zone's last page read and, when the bytes read ahead for the
    // committed file of `counter` hold its `length` bytes at `address`, copies them to `image`.
    bool take(std::uint32_t units, std::int32_t number, std::uint64_t address, std::uint64_t length,
              std::uint32_t counter, std::vector<std::uint8_t>& image);

    // Whether the bytes read ahead for the committed file of `counter` hold the `length`
    // bytes at `address` of the zone of `units` units.
    bool holds(std::uint32_t units, std::uint64_t address, std::uint64_t length,
               std::uint32_t counter) const;

    // Notes page `number` as the zone's last page read (read some other way).
    void noteRead(std::uint32_t units, std::int32_t number) { zones_[units].lastRead = number; }

    // The buffer of the zone, to be filled from `address` on for the committed file of
    // `counter` (and cut to what was read, or cleared when the read failed).
    std::vector<std::uint8_t>& refill(std::uint32_t units, std::uint64_t address,
                                      std::uint32_t counter);

    void clear() { zones_.clear(); }

private:
    struct Zone {
        std::uint64_t address = 0;
        std::uint32_t counter = 0;
        std::int32_t lastRead = -1; // the page of this zone read last, for telling a walk
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::uint32_t, Zone> zones_; // by zone
};

} // namespace shv::storage
