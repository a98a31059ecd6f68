/*
 * Compares texts with ASCII case ignored, folding byte by byte through lowerAscii without building
 * new strings.
 */
#include "base/AsciiCase.h"

#include <algorithm>

namespace shv::base {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right) {
    // The size test comes first: std::equal reads as many bytes of right as left holds.
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

int compareIgnoringAsciiCase(std::string_view left, std::string_view right) {
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Unsigned values keep bytes from 80 up after the letters even where char is signed: E9
        // against 'z' gives 233 - 122 = 111.
        const int difference = static_cast<unsigned char>(lowerAscii(left[i])) -
                               static_cast<unsigned char>(lowerAscii(right[i]));
        if (difference != 0) {
            return difference;
        }
    }
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

} // namespace shv::base
