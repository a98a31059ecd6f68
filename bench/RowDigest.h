#pragma once

#include "bench/BookColumns.h"

#include <cstdint>
#include <string_view>

namespace shv::bench {

// A fingerprint of one row's column values, fed in column order: FNV-1a over each text's
// length and bytes and each number's eight bytes. Both stores feed the values they read back,
// so equal fingerprints mean every column came back as it was written.
class RowHash {
public:
    void text(std::string_view value) {
        number(static_cast<std::int64_t>(value.size()));
        for (const char c : value) {
            byte(static_cast<std::uint8_t>(c));
        }
    }
    void number(std::int64_t value) {
        auto bits = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            byte(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    void byte(std::uint8_t b) { hash_ = (hash_ ^ b) * 0x100000001B3ULL; }

    std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// The fingerprint of a row given as extracted column values.
std::uint64_t rowHash(const ColumnValues& values);

// A fingerprint of a set of rows that does not depend on their order: the count and the sum
// of the row fingerprints.
struct RowSetDigest {
    std::uint64_t rows = 0;
    std::uint64_t sum = 0;

    void add(std::uint64_t rowFingerprint) {
        ++rows;
        sum += rowFingerprint;
    }
    friend bool operator==(const RowSetDigest&, const RowSetDigest&) = default;
};

} // namespace shv::bench
