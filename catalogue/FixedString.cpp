#include "catalogue/FixedString.h"

#include <cstring>

namespace shv::catalogue {

int compareBlankPadded(std::string_view left, std::string_view right) {
    // The common part byte by byte as unsigned values (memcmp's order), then the rest of the
    // longer text against the blanks the shorter one is padded with. Loading a large catalogue
    // makes millions of these comparisons on 180-character list keys.
    const std::size_t common = std::min(left.size(), right.size());
    if (const int order = std::memcmp(left.data(), right.data(), common); order != 0) {
        return order < 0 ? -1 : 1;
    }
    const bool leftLonger = left.size() > right.size();
    const std::string_view rest = (leftLonger ? left : right).substr(common);
    for (const char c : rest) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != ' ') {
            const bool longerIsGreater = byte > ' ';
            return longerIsGreater == leftLonger ? 1 : -1;
        }
    }
    return 0;
}

} // namespace shv::catalogue
