/*
 * Compares text with only A to Z folded; other bytes must match exactly.
 */
#include "storage/table/AsciiCase.h"

#include <algorithm>

namespace shv::storage {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right) {
    // Sizes are compared first because std::equal bounds only the left range.
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

} // namespace shv::storage
