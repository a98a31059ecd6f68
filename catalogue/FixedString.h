#pragma once

#include "storage/table/Blanks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace shv::catalogue {

// STRING(n): exactly n bytes of Windows-1252 text, padded on the right with blanks. Assignment
// cuts or pads; comparisons ignore trailing blanks and compare bytes as unsigned values.
template <std::size_t N> struct FixedString {
    static_assert(N > 0);
    std::array<char, N> bytes;

    FixedString() { clear(); }
    explicit FixedString(std::string_view text) { assign(text); }

    static constexpr std::size_t size() { return N; }

    void clear() { bytes.fill(' '); }

    // Copies text in, cut to N bytes, and pads the rest with blanks.
    void assign(std::string_view text) {
        const std::size_t count = std::min(text.size(), N);
        std::copy_n(text.data(), count, bytes.data());
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end(), ' ');
    }
    FixedString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    // The stored bytes without the trailing blanks.
    std::string_view trimmed() const { return storage::withoutTrailingBlanks({bytes.data(), N}); }
    std::string text() const { return std::string(trimmed()); }
    std::string_view view() const { return {bytes.data(), N}; }
    bool isBlank() const { return trimmed().empty(); }
};

// Compares two texts as STRING values do: the shorter one is padded with blanks, bytes are
// compared as unsigned values. Returns <0, 0 or >0.
int compareBlankPadded(std::string_view left, std::string_view right);

// Two values of one size are both padded to it already, so they compare as their bytes do.
template <std::size_t N, std::size_t M>
bool operator==(const FixedString<N>& left, const FixedString<M>& right) {
    if constexpr (N == M) {
        return std::memcmp(left.bytes.data(), right.bytes.data(), N) == 0;
    } else {
        return compareBlankPadded(left.view(), right.view()) == 0;
    }
}
template <std::size_t N> bool operator==(const FixedString<N>& left, std::string_view right) {
    return compareBlankPadded(left.view(), right) == 0;
}
template <std::size_t N, std::size_t M>
int compare(const FixedString<N>& left, const FixedString<M>& right) {
    if constexpr (N == M) {
        const int order = std::memcmp(left.bytes.data(), right.bytes.data(), N);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    } else {
        return compareBlankPadded(left.view(), right.view());
    }
}

} // namespace shv::catalogue
