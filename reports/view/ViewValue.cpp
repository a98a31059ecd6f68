/*
 * Filter values are turned into text and compared here. compareValues picks the rule by the kinds
 * of its two operands and falls back to numberText when a number meets a text that is not numeric,
 * so a filter compares the same digits that a list shows. upperText stands apart and folds case
 * through the program's collation.
 */
#include "reports/view/ViewValue.h"

#include "catalogue/FixedString.h"
#include "storage/keys/Collation.h"
#include "storage/table/Blanks.h"

namespace shv::reports {

std::string numberText(const catalogue::Decimal& value) {
    std::string text = value.toText();
    // Without a point the zeros belong to the whole number, so "100" must be returned before the
    // stripping below.
    if (text.find('.') == std::string::npos) {
        return text;
    }
    // The point stops this loop: "12.50" becomes "12.5", and "3.00" becomes "3." and then loses
    // its point.
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string valueText(const ViewValue& value) {
    return value.kind == ViewValue::Kind::Text ? value.text : numberText(value.number);
}

std::string upperText(std::string_view text) {
    static const storage::Collation collation = storage::Collation::programDefault();
    std::string upper(text);
    for (char& c : upper) {
        // The cast keeps bytes above 127 from reaching the collation as negative values.
        c = static_cast<char>(collation.upperCase(static_cast<std::uint8_t>(c)));
    }
    return upper;
}

namespace {

int compareNumbers(const catalogue::Decimal& left, const catalogue::Decimal& right) {
    const auto order = left <=> right;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// A number compared with a text: the text's own number when it is blank or a plain number.
int compareNumberWithText(const catalogue::Decimal& number, std::string_view text) {
    const std::string_view trimmed = storage::withoutTrailingBlanks(text);
    if (trimmed.find_first_not_of(' ') == std::string_view::npos) {
        return compareNumbers(number, catalogue::Decimal());
    }
    if (const auto parsed = catalogue::Decimal::parse(trimmed); parsed.ok()) {
        return compareNumbers(number, parsed.value());
    }
    return catalogue::compareBlankPadded(numberText(number), text);
}

} // namespace

int compareValues(const ViewValue& left, const ViewValue& right) {
    using Kind = ViewValue::Kind;
    if (left.kind == Kind::Number && right.kind == Kind::Number) {
        return compareNumbers(left.number, right.number);
    }
    if (left.kind == Kind::Number) {
        return compareNumberWithText(left.number, right.text);
    }
    if (right.kind == Kind::Number) {
        // The helper takes the number first, so its sign is turned round: text "5" against number
        // 7 gives 1 there and -1 here.
        return -compareNumberWithText(right.number, left.text);
    }
    return catalogue::compareBlankPadded(left.text, right.text);
}

} // namespace shv::reports
