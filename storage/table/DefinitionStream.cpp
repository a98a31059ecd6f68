/*
 * Writes a definition as a flat byte stream and reads it back. The stream carries no tags or
 * lengths for its descriptions, so reader and writer must handle the same items in the same order
 * and width; a change to one needs the same change in the other. The header counts say how many
 * descriptions follow, and a field's type says which extra values it has. The decoder collects
 * everything in a local object and hands it over only if the reader is still good at the end.
 */
#include "storage/table/DefinitionStream.h"

#include "storage/table/FieldTypeTraits.h"
#include "storage/table/StreamReader.h"

namespace shv::storage {
namespace {

class StreamWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) {
        // Low byte first: 0x1234 is written as 34 12.
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    // Takes container sizes and keeps the low 16 bits: a count of 65536 would be written as 0, and
    // the reader would then expect no descriptions.
    void u16(std::size_t value) { u16(static_cast<std::uint16_t>(value)); }
    // A non-empty text such as "AB" becomes 41 42 00. A zero first byte cannot start such a text,
    // so it is free to announce the second byte that tells absent from empty.
    void text(const std::optional<std::string>& value) {
        if (!value) {
            u8(0);
            u8(1);
        } else if (value->empty()) {
            u8(0);
            u8(0);
        } else {
            bytes_.insert(bytes_.end(), value->begin(), value->end());
            u8(0);
        }
    }
    // Moves the buffer out, so it is called last, after everything is written.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

void writeField(StreamWriter& out, const StoredField& field) {
    // The type goes first because readField needs it to choose the tail of the description.
    out.u8(static_cast<std::uint8_t>(field.type));
    out.u16(field.offset);
    out.text(field.name);
    out.u16(field.elements);
    out.u16(field.totalSize);
    out.u16(static_cast<std::uint16_t>(field.overlay ? 1 : 0));
    out.u16(field.fieldNumber);
    if (isDecimalType(field.type)) {
        out.u8(field.places);
        out.u8(field.decimalSize);
    } else if (isStringType(field.type)) {
        out.u16(field.elementLength);
        out.text(field.picture);
    }
}

StoredField readField(StreamReader& in) {
    StoredField field;
    // Every byte value is accepted as a type here; validateDefinition later refuses a type that is
    // not storable, unless the field is an overlay.
    field.type = static_cast<FieldType>(in.u8());
    field.offset = in.u16();
    field.name = in.text();
    field.elements = in.u16();
    field.totalSize = in.u16();
    // Any non-zero value counts as an overlay, and encoding the field again writes 1.
    field.overlay = in.u16() != 0;
    field.fieldNumber = in.u16();
    if (isDecimalType(field.type)) {
        field.places = in.u8();
        field.decimalSize = in.u8();
    } else if (isStringType(field.type)) {
        field.elementLength = in.u16();
        field.picture = in.text();
    }
    return field;
}

} // namespace

std::vector<std::uint8_t> encodeDefinition(const StoredDefinition& definition) {
    StreamWriter out;
    out.u16(definition.version);
    out.u16(definition.recordLength);
    out.u16(definition.fields.size());
    out.u16(definition.memos.size());
    out.u16(definition.keys.size());
    for (const auto& field : definition.fields)
        writeField(out, field);
    for (const auto& memo : definition.memos) {
        out.text(memo.externalName);
        out.text(memo.label);
        out.u16(memo.size);
        out.u16(memo.flags);
    }
    for (const auto& key : definition.keys) {
        out.text(key.externalName);
        out.text(key.label);
        out.u8(key.flags);
        out.u16(key.components.size());
        for (const auto& component : key.components) {
            out.u16(component.fieldNumber);
            out.u16(component.direction);
        }
    }
    return out.take();
}

Status decodeDefinition(std::span<const std::uint8_t> stream, StoredDefinition& definition) {
    StreamReader in(stream);
    StoredDefinition read;
    read.version = in.u16();
    read.recordLength = in.u16();
    const std::uint16_t fieldCount = in.u16();
    const std::uint16_t memoCount = in.u16();
    const std::uint16_t keyCount = in.u16();
    // Every description takes at least a few bytes, so a count the stream cannot hold stops here
    // instead of reserving memory for it.
    for (std::uint16_t i = 0; i < fieldCount && in.ok(); ++i)
        read.fields.push_back(readField(in));
    for (std::uint16_t i = 0; i < memoCount && in.ok(); ++i) {
        StoredMemo memo;
        memo.externalName = in.text();
        memo.label = in.text();
        memo.size = in.u16();
        memo.flags = in.u16();
        read.memos.push_back(std::move(memo));
    }
    for (std::uint16_t i = 0; i < keyCount && in.ok(); ++i) {
        StoredKey key;
        key.externalName = in.text();
        key.label = in.text();
        key.flags = in.u8();
        const std::uint16_t componentCount = in.u16();
        // Testing the reader on each pass ends the loop soon after the data runs out, whatever
        // count was read.
        for (std::uint16_t c = 0; c < componentCount && in.ok(); ++c) {
            StoredKeyComponent component;
            component.fieldNumber = in.u16();
            component.direction = in.u16();
            key.components.push_back(component);
        }
        read.keys.push_back(std::move(key));
    }
    // This one check covers all the reads above, so values taken after a failure are dropped with
    // `read`. Ten zero bytes pass as a header announcing no descriptions; their version 0 is left
    // for validateDefinition to refuse.
    if (!in.ok())
        return Status::failure(error::kInvalidDataFile);
    definition = std::move(read);
    return Status::success();
}

} // namespace shv::storage
