/*
 * Drops control characters first and trims blanks second, so blanks next to a removed character
 * are trimmed too.
 */
#include "storage/driver/NameCleaning.h"

#include "storage/table/Blanks.h"

namespace shv::storage {

std::string cleanNewName(std::string_view name) {
    std::string cleaned;
    cleaned.reserve(name.size());
    for (char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be dropped.
        if (static_cast<unsigned char>(c) >= 0x20) {
            cleaned.push_back(c);
        }
    }
    return std::string(withoutBlanks(cleaned));
}

} // namespace shv::storage
