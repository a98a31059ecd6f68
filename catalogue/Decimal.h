#pragma once

#include "catalogue/Result.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace shv::catalogue {

// An exact signed decimal number: units / 10^places, with at most 18 significant digits so
// that every sum of two values still fits a 64-bit integer before it is checked. DECIMAL(p,s)
// fields convert to and from this type; no floating point is involved anywhere.
class Decimal {
public:
    static constexpr int kMaxDigits = 18;
    static constexpr int kMaxPlaces = 18;
    static constexpr std::int64_t kMaxUnits = 999'999'999'999'999'999;

    constexpr Decimal() = default;

    // units / 10^places; refused when units has more than 18 digits or places is not 0..18.
    static Result<Decimal> fromUnits(std::int64_t units, int places);
    // Plain text: optional blanks, an optional sign, digits with an optional decimal point and
    // fraction ("12", "-0.50", "+.5", "3."). The places are the fraction digits as typed.
    static Result<Decimal> parse(std::string_view text);

    std::int64_t units() const { return units_; }
    int places() const { return places_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    Decimal negated() const;
    // The same value with the given places; refused when digits would be lost (1.25 to one
    // place) or the value would need more than 18 digits.
    Result<Decimal> withPlaces(int places) const;
    // Rounded half away from zero to at most `places` places (never adds places). For display.
    Decimal roundedTo(int places) const;
    // True when the value is exactly representable as DECIMAL(precision, places).
    bool fits(int precision, int places) const;

    // "-1234.50": a minus sign for negative values, the integer digits (at least one) and,
    // when places() > 0, a point and exactly places() fraction digits.
    std::string toText() const;
    // The absolute value's integer digits and fraction digits, for the display pictures.
    std::string integerDigits() const;
    std::string fractionDigits() const;

    friend Result<Decimal> add(const Decimal& left, const Decimal& right);
    friend Result<Decimal> subtract(const Decimal& left, const Decimal& right);
    // Compares values, not representations: 1.5 == 1.50.
    friend std::strong_ordering operator<=>(const Decimal& left, const Decimal& right);
    friend bool operator==(const Decimal& left, const Decimal& right) {
        return (left <=> right) == 0;
    }

private:
    constexpr Decimal(std::int64_t units, int places) : units_(units), places_(places) {}

    std::int64_t units_ = 0;
    int places_ = 0;
};

// 10^exponent for exponent 0..18.
std::int64_t powerOfTen(int exponent);

} // namespace shv::catalogue
