/*
 * Turns typed dates into the stored digits and stored digits into the date shown. Both directions
 * pass through a day number; a stored text from which textDateDay gets none is shown as raw text
 * without its blanks.
 */
#include "catalogue/TextDate.h"

#include "catalogue/Picture.h"
#include "storage/table/Blanks.h"

namespace shv::catalogue {

using storage::withoutBlanks;

std::optional<std::int32_t> textDateDay(std::string_view stored) {
    const std::string_view digits = withoutBlanks(stored);
    // At most seven digits keep the number below 10,000,000, so the multiplication below cannot
    // overflow.
    if (digits.empty() || digits.size() > 7) {
        return std::nullopt;
    }
    std::int32_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    if (number == 0 || !civilDate(number)) {
        return std::nullopt;
    }
    return number;
}

Result<std::string> textDateFromTyped(std::string_view typed, int referenceYear) {
    const auto number = parseDate(DatePicture{}, typed, referenceYear);
    if (!number) {
        return Result<std::string>::failure(number.message());
    }
    // Day number 0 means no date and is stored as empty text, not "0".
    if (number.value() == 0) {
        return std::string();
    }
    return std::to_string(number.value());
}

std::string textDateShown(std::string_view stored) {
    if (const auto number = textDateDay(stored)) {
        return formatDate(DatePicture{}, *number);
    }
    return std::string(withoutBlanks(stored));
}

} // namespace shv::catalogue
