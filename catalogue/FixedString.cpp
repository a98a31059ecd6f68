#include "catalogue/FixedString.h"

namespace shv::catalogue {

int compareBlankPadded(std::string_view left, std::string_view right) {
    const std::size_t length = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(i < left.size() ? left[i] : ' ');
        const auto b = static_cast<unsigned char>(i < right.size() ? right[i] : ' ');
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

} // namespace shv::catalogue
