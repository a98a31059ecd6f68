/*
 * Keeps one read-ahead buffer per zone and serves a page from it only if the commit counter
 * matches and the whole range lies inside. Ask walking before take or noteRead for the same page,
 * since both overwrite the last page it compares with.
 */
#include "storage/tree/ReadAhead.h"

namespace shv::storage {

bool ReadAhead::walking(std::uint32_t units, std::int32_t number) const {
    const auto it = zones_.find(units);
    // With units 4 and last page 8, only page 12 continues the walk; 64-bit sums cannot wrap.
    return it != zones_.end() && std::int64_t{it->second.lastRead} + units == std::int64_t{number};
}

bool ReadAhead::holds(std::uint32_t units, std::uint64_t address, std::uint64_t length,
                      std::uint32_t counter) const {
    const auto it = zones_.find(units);
    return it != zones_.end() && it->second.counter == counter && address >= it->second.address &&
           address + length <= it->second.address + it->second.bytes.size();
}

bool ReadAhead::take(std::uint32_t units, std::int32_t number, std::uint64_t address,
                     std::uint64_t length, std::uint32_t counter,
                     std::vector<std::uint8_t>& image) {
    Zone& zone = zones_[units];
    // Noted on a miss too, so the next page can still be recognised as a walk.
    zone.lastRead = number;
    if (zone.counter != counter || address < zone.address ||
        address + length > zone.address + zone.bytes.size()) {
        return false;
    }
    const auto at = zone.bytes.begin() + static_cast<std::ptrdiff_t>(address - zone.address);
    image.assign(at, at + static_cast<std::ptrdiff_t>(length));
    return true;
}

std::vector<std::uint8_t>& ReadAhead::refill(std::uint32_t units, std::uint64_t address,
                                             std::uint32_t counter) {
    Zone& zone = zones_[units];
    zone.address = address;
    zone.counter = counter;
    return zone.bytes;
}

} // namespace shv::storage
