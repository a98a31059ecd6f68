/*
 * Formats decimals for a number picture and reads typed numbers back. Both directions share body,
 * which renders the rounded value without padding or dollar sign: formatNumber decorates it, and
 * parseNumber measures it to decide whether the value fits. Parsing peels sign and dollar off the
 * front, removes well-placed commas and leaves the digits to Decimal, then applies the picture's
 * rules for negatives, places and width in that order.
 */
#include "catalogue/Picture.h"
#include "storage/table/Blanks.h"

namespace shv::catalogue {

namespace {

std::string grouped(const std::string& digits, bool separators) {
    if (!separators) {
        return digits;
    }
    std::string text;
    const std::size_t length = digits.size();
    for (std::size_t i = 0; i < length; ++i) {
        // Counts from the right: "1234567" gets commas before indexes 1 and 4, where 6 and 3
        // digits remain. The test i > 0 prevents a leading comma in "123456".
        if (i > 0 && (length - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

// The number without padding and without the dollar sign: sign, digits, point, decimals.
std::string body(const NumberPicture& picture, const Decimal& value) {
    const Decimal shown = value.roundedTo(picture.places);
    std::string text = shown.isNegative() ? "-" : "";
    text += grouped(shown.integerDigits(), picture.separators);
    if (picture.places > 0) {
        std::string fraction = shown.fractionDigits();
        // The subtraction is unsigned, so it relies on the rounding above leaving at most
        // picture.places fraction digits.
        fraction.append(static_cast<std::size_t>(picture.places) - fraction.size(), '0');
        text += '.';
        text += fraction;
    }
    return text;
}

// Removes the commas of the integer part when they stand between groups of three digits.
bool ungrouped(std::string& number) {
    const std::size_t point = std::min(number.find('.'), number.size());
    if (number.find(',', point) != std::string::npos) {
        return false;
    }
    const std::string whole = number.substr(0, point);
    if (whole.find(',') == std::string::npos) {
        return true;
    }
    std::string digits;
    std::size_t run = 0;
    bool first = true;
    for (const char c : whole) {
        if (c == ',') {
            // The first group may have 1 to 3 digits and later ones need exactly 3: "1,234"
            // passes, "1234,567" does not. The last group has no comma after it, so it is checked
            // after the loop.
            if (run == 0 || run > 3 || (!first && run != 3)) {
                return false;
            }
            first = false;
            run = 0;
        } else {
            digits += c;
            ++run;
        }
    }
    if (run != 3) {
        return false;
    }
    number = digits + number.substr(point);
    return true;
}

// The largest value the picture can show in its positions, for the refusal message.
std::string largestShown(const NumberPicture& picture) {
    const int fraction = picture.places > 0 ? picture.places + 1 : 0;
    // Starts at one digit, for which parsePicture guarantees room, and grows while digits, commas
    // and fraction fit. For N9.2 the fraction takes 3: five digits need 5 + 1 + 3 = 9 positions
    // and six need 10, so the result is "99,999.99".
    int digits = 1;
    while (true) {
        const int next = digits + 1;
        const int commas = picture.separators ? (next - 1) / 3 : 0;
        if (next + commas + fraction > picture.width || next > Decimal::kMaxDigits) {
            break;
        }
        digits = next;
    }
    std::string text =
        grouped(std::string(static_cast<std::size_t>(digits), '9'), picture.separators);
    if (picture.places > 0) {
        text += '.';
        text.append(static_cast<std::size_t>(picture.places), '9');
    }
    return (picture.currency ? "$" : "") + text;
}

} // namespace

std::string formatNumber(const NumberPicture& picture, const Decimal& value) {
    // Tests the rounded value, so with two places 0.004 is blank too. The result is empty, not
    // padded to the width.
    if (picture.blankWhenZero && value.roundedTo(picture.places).isZero()) {
        return {};
    }
    std::string text = body(picture, value);
    if (picture.currency) {
        // The dollar sign goes after a minus, as in "-$5.00", and the width below gains one column
        // for it.
        const std::size_t digitsAt = text.front() == '-' ? 1 : 0;
        text.insert(digitsAt, "$");
    }
    const std::size_t width = static_cast<std::size_t>(picture.width) + (picture.currency ? 1 : 0);
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string formatNumber(const NumberPicture& picture, std::int64_t value) {
    // Values beyond 18 digits cannot be held; they are shown as the largest that can.
    const std::int64_t held = value > Decimal::kMaxUnits
                                  ? Decimal::kMaxUnits
                                  : (value < -Decimal::kMaxUnits ? -Decimal::kMaxUnits : value);
    // The result is unwrapped without a check, which relies on the clamp above.
    return formatNumber(picture, Decimal::fromUnits(held, 0).value());
}

Result<Decimal> parseNumber(const NumberPicture& picture, std::string_view typed) {
    std::string text(storage::withoutBlanks(typed));
    const std::string quoted = "\"" + text + "\"";
    const auto notNumber = [&quoted] {
        return Result<Decimal>::failure(quoted + " is not a number.");
    };
    bool negative = false;
    bool sawSign = false;
    bool sawDollar = false;
    std::size_t i = 0;
    // Sign and dollar may come in either order, one of each at most. A minus is just noted here
    // and judged once the value is known, so that "-0" is accepted where negatives are not.
    while (i < text.size() && (text[i] == '-' || text[i] == '+' || text[i] == '$')) {
        if (text[i] == '$') {
            if (!picture.currency || sawDollar) {
                return notNumber();
            }
            sawDollar = true;
        } else {
            if (sawSign) {
                return notNumber();
            }
            sawSign = true;
            negative = text[i] == '-';
        }
        ++i;
    }
    std::string number(storage::withoutBlanks(std::string_view(text).substr(i)));
    if (number.empty()) {
        // A blank entry is zero, but a lone "-" or "$" is refused.
        if (i > 0) {
            return notNumber();
        }
        return Decimal::fromUnits(0, picture.places);
    }
    const std::size_t point = number.find('.');
    // ungrouped must come last: it rewrites number and expects digits, commas and at most one
    // point.
    if (number.find_first_not_of("0123456789.,") != std::string::npos ||
        number.find_first_of("0123456789") == std::string::npos ||
        (point != std::string::npos && number.find('.', point + 1) != std::string::npos) ||
        !ungrouped(number)) {
        return notNumber();
    }
    // Only the count of digits can still be refused here.
    const auto parsed = Decimal::parse(number);
    if (!parsed) {
        return Result<Decimal>::failure(quoted + ": " + parsed.message());
    }
    if (negative && !picture.negativeAllowed && !parsed->isZero()) {
        return Result<Decimal>::failure(quoted + ": negative numbers are not allowed here.");
    }
    const auto exact = parsed->withPlaces(picture.places);
    if (!exact) {
        return Result<Decimal>::failure(quoted + " has more than " +
                                        std::to_string(picture.places) + " decimal places.");
    }
    const Decimal value = negative ? exact->negated() : exact.value();
    // The displayed form is measured, so commas count even when they were not typed: 12345 in N5
    // becomes "12,345", six positions, and is refused. A minus takes a position as well.
    if (body(picture, value).size() > static_cast<std::size_t>(picture.width)) {
        return Result<Decimal>::failure(
            quoted + " does not fit in this field; the largest number it takes is " +
            largestShown(picture) + ".");
    }
    return value;
}

} // namespace shv::catalogue
