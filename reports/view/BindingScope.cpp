/*
 * Resolves the names of a filter expression and reads their values. find() turns a name into an
 * index, either a slot among the bound variables or a field number of the bound table, and value()
 * uses that index without searching again. The scope copies neither the record nor the variables,
 * so each value() call sees their contents at that moment.
 */
#include "reports/view/BindingScope.h"

#include "catalogue/LittleEndian.h"
#include "catalogue/PackedDecimal.h"
#include "storage/table/Blanks.h"

#include <cstring>

namespace shv::reports {

void BindingScope::bindRecord(const catalogue::BookTableDeclaration& table,
                              std::span<const std::uint8_t> record) {
    table_ = &table;
    record_ = record;
}

void BindingScope::bindText(std::string_view name, const std::string* variable) {
    variables_.push_back({upperText(name), variable});
}

std::optional<BindingScope::Name> BindingScope::find(std::string_view name) const {
    const std::string upper = upperText(name);
    // Searched from the newest slot down, so the later of two equal bindings is found first; a
    // variable also hides a field with the same label.
    for (std::size_t slot = variables_.size(); slot-- > 0;) {
        if (variables_[slot].upperName == upper) {
            return Name{Name::Source::Variable, slot};
        }
    }
    // Only labels with the record's prefix are fields; a bare name is a variable or nothing.
    if (table_ == nullptr || upper.find(':') == std::string::npos) {
        return std::nullopt;
    }
    const auto field = table_->fieldNumber(name);
    if (!field || table_->fields[*field].type == catalogue::FieldType::Group) {
        return std::nullopt;
    }
    return Name{Name::Source::Field, *field};
}

namespace {

// A single byte is read as unsigned, the wider sizes as signed: C8 gives 200, FF FF gives -1.
// Sizes other than one and two read four bytes, so the field must hold that many.
std::int64_t signedField(std::span<const std::uint8_t> bytes) {
    switch (bytes.size()) {
    case 1:
        return bytes[0];
    case 2: {
        std::int16_t value = 0;
        std::memcpy(&value, bytes.data(), 2);
        return value;
    }
    default: {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data(), 4);
        return value;
    }
    }
}

} // namespace

ViewValue BindingScope::value(const Name& name) const {
    if (name.source == Name::Source::Variable) {
        return ViewValue::ofText(*variables_[name.index].text);
    }
    const catalogue::FieldInfo& field = table_->fields[name.index];
    const auto bytes = record_.subspan(field.offset, field.size);
    using catalogue::FieldType;
    switch (field.type) {
    case FieldType::Decimal: {
        const auto number = catalogue::unpackDecimal(bytes, field.places);
        // A packed field that cannot be unpacked counts as the default Decimal, so the walk goes
        // on.
        return ViewValue::ofNumber(number.ok() ? number.value() : catalogue::Decimal());
    }
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Long: {
        const auto number = catalogue::Decimal::fromUnits(signedField(bytes), 0);
        return ViewValue::ofNumber(number.value());
    }
    default:
        return ViewValue::ofText(storage::withoutTrailingBlanks(
            {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
    }
}

} // namespace shv::reports
