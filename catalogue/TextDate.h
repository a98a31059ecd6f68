#pragma once

#include "catalogue/DayNumber.h"
#include "catalogue/FixedString.h"
#include "catalogue/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shv::catalogue {

// The text date fields of the book record (MOV.BUYDATE, MOV.DATEGIVEN, MOV.DATELENT) hold the
// day number of their date written as decimal digits, left-aligned; a blank field means no
// date. They are typed and shown through the date picture d1.

// The day number a stored text date holds; none for a blank field or for text that is not
// the digits of a day number (for example text put there by another program).
std::optional<std::int32_t> textDateDay(std::string_view stored);

// The text to store for a date typed as month/day/year: its day number's digits, or empty for
// blank input. Refused (with the picture's message) when the text is not such a date.
Result<std::string> textDateFromTyped(std::string_view typed, int referenceYear);

// The stored text date shown through d1. Text that is not a day number is shown as it stands,
// so nothing in the field is hidden from the user.
std::string textDateShown(std::string_view stored);

// Sets a text date field from typed text; a refused entry leaves the field unchanged.
template <std::size_t N>
Outcome setTextDate(FixedString<N>& field, std::string_view typed,
                    int referenceYear = currentYear()) {
    static_assert(N >= 7, "a text date field must hold the seven digits of the last day");
    const auto digits = textDateFromTyped(typed, referenceYear);
    if (!digits) {
        return digits.outcome();
    }
    field.assign(digits.value());
    return Outcome::success();
}

template <std::size_t N> std::string showTextDate(const FixedString<N>& field) {
    return textDateShown(field.view());
}

} // namespace shv::catalogue
