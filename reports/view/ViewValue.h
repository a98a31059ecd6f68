#pragma once

#include "catalogue/Decimal.h"

#include <string>
#include <string_view>

namespace shv::reports {

// A value inside a filter expression: a text (Windows-1252 bytes) or an exact number.
struct ViewValue {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    std::string text;
    catalogue::Decimal number;

    static ViewValue ofText(std::string_view value) { return {Kind::Text, std::string(value), {}}; }
    static ViewValue ofNumber(const catalogue::Decimal& value) { return {Kind::Number, {}, value}; }
};

// The text of a number as a filter compares it and a list shows it: the shortest exact form,
// without trailing zeros of the fraction ("3", "12.5", "-0.25").
std::string numberText(const catalogue::Decimal& value);

// The value as a text: a text as it is, a number as its numberText.
std::string valueText(const ViewValue& value);

// Capitals of a text in the program's character set (a-z become A-Z, as the case-insensitive
// keys fold them).
std::string upperText(std::string_view text);

// Compares two values; <0, 0 or >0.
//   two texts: as STRING values, trailing blanks ignored, bytes unsigned, case significant;
//   two numbers: numerically;
//   a number and a text: numerically when the text is blank (zero) or a plain number, else the
//   text of the number against the text. So "MOV:VALUE <> ''" asks for a value other than
//   zero, while UPPER(MOV:VALUE) turns the number into its text and compares texts.
int compareValues(const ViewValue& left, const ViewValue& right);

} // namespace shv::reports
