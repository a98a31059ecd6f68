#include "storage/driver/NameCleaning.h"

namespace shv::storage {

std::string cleanNewName(std::string_view name) {
    std::string cleaned;
    cleaned.reserve(name.size());
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x20) {
            cleaned.push_back(c);
        }
    }
    const auto first = cleaned.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const auto last = cleaned.find_last_not_of(' ');
    return cleaned.substr(first, last - first + 1);
}

} // namespace shv::storage
