#pragma once

#include "catalogue/Decimal.h"
#include "catalogue/PackedDecimal.h"
#include "catalogue/Result.h"

#include <array>
#include <cstdint>

namespace shv::catalogue {

// A DECIMAL(Precision, Places) field as it lies in a row: its packed bytes. A new field holds
// zero (all bytes 0). get() and set() convert exactly; set() refuses a value the field cannot
// hold and then leaves the stored bytes as they were.
template <int Precision, int Places> struct DecimalField {
    static_assert(Precision >= 1 && Precision <= kMaxDecimalPrecision);
    static_assert(Places >= 0 && Places <= Precision);
    static constexpr int precision = Precision;
    static constexpr int places = Places;

    std::array<std::uint8_t, packedDecimalSize(Precision)> bytes{};

    Result<Decimal> get() const { return unpackDecimal(bytes, Places); }
    Outcome set(const Decimal& value) { return packDecimal(value, Precision, Places, bytes); }
    bool isZero() const {
        const auto value = get();
        return value.ok() && value->isZero();
    }
};

using Decimal72 = DecimalField<7, 2>; // DECIMAL(7,2): 4 bytes, -99999.99 to 99999.99
static_assert(sizeof(Decimal72) == 4 && alignof(Decimal72) == 1);

} // namespace shv::catalogue
