/*
 * Converts between field or key numbers and prefixed labels for whichever declaration it is called
 * on. Numbers index the tables directly, so they must be below the table's size.
 */
#include "catalogue/BookTable.h"

#include "storage/table/AsciiCase.h"

namespace shv::catalogue {

std::string BookTableDeclaration::fieldLabel(std::size_t fieldNumber) const {
    return prefixedLabel(prefix, fields[fieldNumber].name);
}

std::string BookTableDeclaration::keyLabel(std::size_t keyNumber) const {
    return prefixedLabel(prefix, keys[keyNumber].name);
}

std::optional<std::uint16_t> BookTableDeclaration::fieldNumber(std::string_view labelText) const {
    std::string_view name = labelText;
    // Under prefix MOV, "mov:title" and "title" both give 0, while "IN:TITLE" gives nullopt before
    // any name is compared.
    if (const auto colon = labelText.find(':'); colon != std::string_view::npos) {
        if (!storage::equalsIgnoringAsciiCase(labelText.substr(0, colon), prefix)) {
            return std::nullopt;
        }
        name = labelText.substr(colon + 1);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (storage::equalsIgnoringAsciiCase(fields[i].name, name)) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return std::nullopt;
}

} // namespace shv::catalogue
