/*
 * Does exact decimal arithmetic on 64-bit integers, each value being whole units with a count of
 * decimal places. Text and raw units are checked on entry, so a Decimal holds at most 18 digits
 * and 18 places, and the later steps rely on that to stay within 64 bits. Operations that could
 * break the limit return a failed Result instead of a wrapped or rounded value. Addition brings
 * both operands to equal places first, while comparison splits them and so cannot fail.
 */
#include "catalogue/Decimal.h"

#include <array>

namespace shv::catalogue {

namespace {

// Powers 10^0 to 10^18, the largest that a signed 64-bit integer can hold.
constexpr std::array<std::int64_t, 19> kPowers = [] {
    std::array<std::int64_t, 19> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();

// The negation cannot overflow for the units of a Decimal, which stay within 18 digits.
std::int64_t magnitude(std::int64_t units) {
    return units < 0 ? -units : units;
}

// Brings both operands to the larger number of places, or fails when that needs more digits.
bool align(const Decimal& left, const Decimal& right, std::int64_t& a, std::int64_t& b,
           int& places) {
    places = left.places() > right.places() ? left.places() : right.places();
    auto scaled = [places](const Decimal& value, std::int64_t& out) {
        const std::int64_t factor = kPowers[static_cast<std::size_t>(places - value.places())];
        // Dividing the limit tests the product without computing it. Bringing 1 to 18 places is
        // refused, as the limit divided by 10^18 is 0; zero passes at any scale.
        if (magnitude(value.units()) > Decimal::kMaxUnits / factor) {
            return false;
        }
        out = value.units() * factor;
        return true;
    };
    return scaled(left, a) && scaled(right, b);
}

Result<Decimal> tooLarge() {
    return Result<Decimal>::failure("The number has more than 18 digits.");
}

} // namespace

// The exponent is not checked: callers must keep it within 0..18.
std::int64_t powerOfTen(int exponent) {
    return kPowers[static_cast<std::size_t>(exponent)];
}

Result<Decimal> Decimal::fromUnits(std::int64_t units, int places) {
    if (places < 0 || places > kMaxPlaces) {
        return Result<Decimal>::failure("A number can have at most 18 decimal places.");
    }
    if (units < -kMaxUnits || units > kMaxUnits) {
        return tooLarge();
    }
    return Decimal(units, places);
}

Result<Decimal> Decimal::parse(std::string_view text) {
    const auto refuse = [text] {
        return Result<Decimal>::failure("\"" + std::string(text) + "\" is not a number.");
    };
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && text[i] == ' ') {
        ++i;
    }
    while (end > i && text[end - 1] == ' ') {
        --end;
    }
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t units = 0;
    int digits = 0;
    int places = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < end; ++i) {
        const char c = text[i];
        // A second point falls through to the digit test and is refused.
        if (c == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return refuse();
        }
        anyDigit = true;
        if (inFraction) {
            // Trailing zeros count as places too, so "0.050" is kept as 50 units with 3 places.
            if (++places > kMaxPlaces) {
                return Result<Decimal>::failure("A number can have at most 18 decimal places.");
            }
        }
        // Leading zeros do not count towards the 18 digits; every digit after them does.
        if ((units != 0 || c != '0') && ++digits > kMaxDigits) {
            return tooLarge();
        }
        units = units * 10 + (c - '0');
    }
    // Refuses empty or blank text, a lone sign and a lone point.
    if (!anyDigit) {
        return refuse();
    }
    return Decimal(negative ? -units : units, places);
}

// The permitted range is symmetric, so this needs no check and cannot fail.
Decimal Decimal::negated() const {
    return Decimal(-units_, places_);
}

Result<Decimal> Decimal::withPlaces(int places) const {
    if (places < 0 || places > kMaxPlaces) {
        return Result<Decimal>::failure("A number can have at most 18 decimal places.");
    }
    if (places >= places_) {
        const std::int64_t factor = powerOfTen(places - places_);
        if (magnitude(units_) > kMaxUnits / factor) {
            return tooLarge();
        }
        return Decimal(units_ * factor, places);
    }
    const std::int64_t factor = powerOfTen(places_ - places);
    // Only zeros may be dropped: 1.50 to one place is 150 % 10 = 0 and gives 1.5.
    if (units_ % factor != 0) {
        return Result<Decimal>::failure("The number " + toText() + " has more than " +
                                        std::to_string(places) + " decimal places.");
    }
    return Decimal(units_ / factor, places);
}

Decimal Decimal::roundedTo(int places) const {
    if (places < 0) {
        places = 0;
    }
    if (places >= places_) {
        return *this;
    }
    const std::int64_t factor = powerOfTen(places_ - places);
    std::int64_t whole = magnitude(units_) / factor;
    // The factor is at least 10 here and even, so the threshold is exactly half. Working on the
    // magnitude rounds both signs alike: -1.25 to one place has 12 remainder 5, becomes 13, and
    // gives -1.3.
    if (magnitude(units_) % factor >= factor / 2 + factor % 2) {
        ++whole; // cannot overflow: the magnitude had at most 18 digits and factor >= 10
    }
    return Decimal(units_ < 0 ? -whole : whole, places);
}

bool Decimal::fits(int precision, int places) const {
    const auto exact = withPlaces(places);
    if (!exact.ok() || precision < 1) {
        return false;
    }
    // For DECIMAL(7,2), 99999.99 is 9999999 units and fits, while 100000 is 10000000 and does not.
    // The first test also keeps powerOfTen from being called with an exponent above 18.
    return precision > kMaxDigits || magnitude(exact->units_) < powerOfTen(precision);
}

std::string Decimal::integerDigits() const {
    return std::to_string(magnitude(units_) / powerOfTen(places_));
}

std::string Decimal::fractionDigits() const {
    if (places_ == 0) {
        return {};
    }
    std::string digits = std::to_string(magnitude(units_) % powerOfTen(places_));
    // Restores the leading zeros lost as a number: 5 units at 2 places give "05". The remainder is
    // below 10^places_, so the subtraction cannot go below zero.
    return std::string(static_cast<std::size_t>(places_) - digits.size(), '0') + digits;
}

std::string Decimal::toText() const {
    // The sign comes from the units, because the integer digits of -0.50 are just "0".
    std::string text = units_ < 0 ? "-" : "";
    text += integerDigits();
    if (places_ > 0) {
        text += '.';
        text += fractionDigits();
    }
    return text;
}

Result<Decimal> add(const Decimal& left, const Decimal& right) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    int places = 0;
    if (!align(left, right, a, b, places)) {
        return tooLarge();
    }
    // Each operand is below 10^18 in magnitude, so the sum fits 64 bits and fromUnits can then
    // refuse a 19-digit result.
    return Decimal::fromUnits(a + b, places);
}

Result<Decimal> subtract(const Decimal& left, const Decimal& right) {
    return add(left, right.negated());
}

std::strong_ordering operator<=>(const Decimal& left, const Decimal& right) {
    // Integer parts first, then the fractions scaled to 18 places; both parts carry the sign
    // of the value, so the pair orders like the value itself without any overflow.
    const auto split = [](const Decimal& value, std::int64_t& whole, std::int64_t& fraction) {
        const std::int64_t factor = powerOfTen(value.places_);
        whole = value.units_ / factor;
        // 1.5 and 1.50 both become whole 1 and fraction 5 * 10^17, so they compare equal. For -0.5
        // against 0.25 the wholes are both 0 and the signed fractions decide.
        fraction = (value.units_ % factor) * powerOfTen(Decimal::kMaxPlaces - value.places_);
    };
    std::int64_t leftWhole = 0, leftFraction = 0, rightWhole = 0, rightFraction = 0;
    split(left, leftWhole, leftFraction);
    split(right, rightWhole, rightFraction);
    if (leftWhole != rightWhole) {
        return leftWhole <=> rightWhole;
    }
    return leftFraction <=> rightFraction;
}

} // namespace shv::catalogue
