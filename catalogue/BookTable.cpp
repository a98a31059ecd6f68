#include "catalogue/BookTable.h"

namespace shv::catalogue {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string BookTableDeclaration::fieldLabel(std::size_t fieldNumber) const {
    return prefixedLabel(prefix, fields[fieldNumber].name);
}

std::string BookTableDeclaration::keyLabel(std::size_t keyNumber) const {
    return prefixedLabel(prefix, keys[keyNumber].name);
}

std::optional<std::uint16_t> BookTableDeclaration::fieldNumber(std::string_view labelText) const {
    std::string_view name = labelText;
    if (const auto colon = labelText.find(':'); colon != std::string_view::npos) {
        if (!sameLetters(labelText.substr(0, colon), prefix)) {
            return std::nullopt;
        }
        name = labelText.substr(colon + 1);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (sameLetters(fields[i].name, name)) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return std::nullopt;
}

} // namespace shv::catalogue
