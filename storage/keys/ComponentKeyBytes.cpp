#include "storage/keys/ComponentKeyBytes.h"

#include "storage/keys/StringCollation.h"

#include <algorithm>
#include <vector>

namespace shv::storage {
namespace {

void reversed(std::span<const std::uint8_t> field, std::span<std::uint8_t> out) {
    std::reverse_copy(field.begin(), field.end(), out.begin());
}

// Big-endian with the sign bit flipped: negative two's-complement numbers sort first.
void signedInteger(std::span<const std::uint8_t> field, std::span<std::uint8_t> out) {
    reversed(field, out);
    if (!out.empty()) {
        out[0] ^= 0x80;
    }
}

// IEEE 754: a positive number gets its sign bit set; a negative one is complemented whole,
// which here means toggling the component's invert flag. Returns the flag.
bool real(std::span<const std::uint8_t> field, std::span<std::uint8_t> out, bool invert) {
    reversed(field, out);
    if (out.empty()) {
        return invert;
    }
    if ((out[0] & 0x80) != 0) {
        return !invert;
    }
    out[0] |= 0x80;
    return invert;
}

// Packed decimal with the sign in the first nibble: a negative number loses its sign nibble
// and is complemented (toggling the invert flag); then the first byte's top bit is flipped so
// that positive numbers sort above negative ones.
bool decimal(std::span<const std::uint8_t> field, std::span<std::uint8_t> out, bool invert) {
    std::copy(field.begin(), field.end(), out.begin());
    if (out.empty()) {
        return invert;
    }
    if ((out[0] & 0xF0) != 0) {
        out[0] &= 0x0F;
        invert = !invert;
    }
    out[0] ^= 0x80;
    return invert;
}

// The characters a CSTRING or PSTRING holds, zero-filled to its size.
void stringCharacters(FieldType type, std::span<const std::uint8_t> field,
                      std::span<std::uint8_t> chars) {
    std::fill(chars.begin(), chars.end(), std::uint8_t{0});
    if (type == FieldType::CString) {
        const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
        std::copy(field.begin(), end, chars.begin());
    } else if (!field.empty()) {
        // A length beyond the field's own bytes is cut to them.
        const std::size_t length = std::min<std::size_t>(field[0], field.size() - 1);
        std::copy_n(field.begin() + 1, length, chars.begin());
    }
}

void collateString(std::span<const std::uint8_t> chars, const StringKeyRules& rules,
                   std::span<std::uint8_t> out) {
    if (rules.keyBytes != nullptr && chars.size() == out.size()) {
        collateKeyString(chars, *rules.keyBytes, out);
    } else {
        collateKeyString(chars, rules.collation, rules.oem, rules.foldCase, out);
    }
}

bool isCountedOrTerminated(FieldType type) {
    return type == FieldType::CString || type == FieldType::PString;
}

} // namespace

void encodeKeyComponent(const KeyComponentLayout& component, std::span<const std::uint8_t> field,
                        const StringKeyRules& rules, std::span<std::uint8_t> out) {
    bool invert = component.descending;
    switch (component.type) {
    case FieldType::Short:
    case FieldType::Long:
        signedInteger(field, out);
        break;
    case FieldType::UShort:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::ULong:
        reversed(field, out);
        break;
    case FieldType::SReal:
    case FieldType::Real:
        invert = real(field, out, invert);
        break;
    case FieldType::Decimal:
        invert = decimal(field, out, invert);
        break;
    default:
        if (component.type == FieldType::String || component.type == FieldType::Group) {
            collateString(field, rules, out);
        } else if (isCountedOrTerminated(component.type)) {
            std::vector<std::uint8_t> chars(field.size());
            stringCharacters(component.type, field, chars);
            collateString(chars, rules, out);
        } else {
            std::copy(field.begin(), field.end(), out.begin());
        }
        break;
    }
    if (invert) {
        for (auto& byte : out) {
            byte = static_cast<std::uint8_t>(~byte);
        }
    }
}

} // namespace shv::storage
