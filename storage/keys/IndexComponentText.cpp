/*
 * Turns the text of an index into field numbers with sort directions. The two public overloads
 * share one template, and only anyName differs between them, supplying the names of a declared or
 * of a stored field. Each part between commas loses its blanks and sign and is then looked up
 * among the fields; the results gather in a local list that replaces the caller's once the last
 * part has resolved.
 */
#include "storage/keys/IndexComponentText.h"

#include "storage/table/AsciiCase.h"
#include "storage/table/Blanks.h"

#include <algorithm>
#include <optional>

namespace shv::storage {
namespace {

// The name after the table prefix ("TITLE" of "MOV:TITLE"); empty when there is no prefix.
std::string_view withoutPrefix(std::string_view name) {
    // The first colon ends the prefix, so "A:B:C" gives "B:C", and a name that ends at its first
    // colon gives an empty result too.
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view{} : name.substr(colon + 1);
}

// The names a field can be given by: its label and its external name, or its one stored name.
template <typename Visit> bool anyName(const FieldDeclaration& field, Visit visit) {
    return visit(field.label) || (field.externalName && visit(*field.externalName));
}
template <typename Visit> bool anyName(const StoredField& field, Visit visit) {
    return field.name && visit(*field.name);
}

template <typename Field, typename Matches>
std::optional<std::uint16_t> findField(std::span<const Field> fields, Matches matches) {
    for (std::size_t number = 0; number < fields.size(); ++number) {
        if (anyName(fields[number], matches)) {
            return static_cast<std::uint16_t>(number);
        }
    }
    return std::nullopt;
}

template <typename Field>
std::optional<std::uint16_t> fieldNamed(std::string_view name, std::span<const Field> fields) {
    // The full-name search covers all fields before any short name is tried, so a later full match
    // beats an earlier short one: with the fields "A:X" and "X", the text "X" gives field 1, not
    // 0.
    if (auto full = findField(
            fields, [name](std::string_view n) { return equalsIgnoringAsciiCase(n, name); })) {
        return full;
    }
    return findField(fields, [name](std::string_view n) {
        const std::string_view shortName = withoutPrefix(n);
        return !shortName.empty() && equalsIgnoringAsciiCase(shortName, name);
    });
}

template <typename Field>
Status parse(std::string_view text, std::span<const Field> fields,
             std::vector<KeyComponent>& components) {
    std::vector<KeyComponent> parsed;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is npos - start, which substr cuts to the rest of the
        // text.
        std::string_view part = withoutBlanks(text.substr(start, comma - start));
        bool descending = false;
        if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
            descending = part.front() == '-';
            part = withoutBlanks(part.substr(1));
        }
        if (part.empty()) {
            return Status::failure(error::kInvalidIndexString);
        }
        const auto field = fieldNamed(part, fields);
        if (!field) {
            return Status::failure(error::kInvalidIndexString);
        }
        parsed.push_back(KeyComponent{*field, descending});
        if (comma == std::string_view::npos) {
            break;
        }
        // After a trailing comma start equals text.size(), which substr still accepts; the part is
        // then empty, so "A," fails.
        start = comma + 1;
    }
    components = std::move(parsed);
    return Status::success();
}

} // namespace

Status parseIndexComponents(std::string_view text, std::span<const FieldDeclaration> fields,
                            std::vector<KeyComponent>& components) {
    return parse(text, fields, components);
}

Status parseIndexComponents(std::string_view text, std::span<const StoredField> fields,
                            std::vector<KeyComponent>& components) {
    return parse(text, fields, components);
}

} // namespace shv::storage
