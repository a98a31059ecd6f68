#include "exchange/CsvFieldTable.h"

#include "storage/table/FieldTypeTraits.h"

#include <algorithm>

namespace shv::exchange {

using storage::FieldType;
using storage::Status;
namespace error = storage::error;

bool isCsvValueType(FieldType type) {
    switch (type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::UShort:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Long:
    case FieldType::ULong:
    case FieldType::SReal:
    case FieldType::Real:
    case FieldType::Decimal:
    case FieldType::PDecimal:
    case FieldType::BFloat4:
    case FieldType::BFloat8:
    case FieldType::String:
    case FieldType::CString:
    case FieldType::PString:
    case FieldType::Group:
        return true;
    default:
        return false;
    }
}

namespace {

// The bytes of one element: fixed for the numeric types (the engine's sizes, and those of
// BFLOAT4 and BFLOAT8, which the engine keeps only as overlays), declared for the others.
std::uint32_t elementSizeOf(const storage::FieldDeclaration& field) {
    if (const std::uint16_t fixed = storage::fixedElementSize(field.type))
        return fixed;
    switch (field.type) {
    case FieldType::BFloat4:
        return 4;
    case FieldType::BFloat8:
        return 8;
    default:
        if (field.elementSize != 0)
            return field.elementSize;
        return field.elements > 1 ? field.totalSize / field.elements : field.totalSize;
    }
}

} // namespace

Status CsvFieldTable::build(const storage::TableDeclaration& declaration, CsvFieldTable& table) {
    if (declaration.recordLength > kMaxCsvRecordLength || !declaration.keys.empty() ||
        !declaration.memos.empty())
        return Status::failure(error::kInvalidRecordDeclaration);

    std::vector<CsvField> fields;
    fields.reserve(declaration.fields.size());
    std::vector<std::size_t> open; // the groups enclosing the current field, outermost first
    // Elements of the enclosing groups multiplied, per open group; and the values so far.
    std::vector<std::uint64_t> repeats;
    std::uint64_t values = 0;
    for (const storage::FieldDeclaration& declared : declaration.fields) {
        while (!open.empty() && fields[open.back()].nesting >= declared.nesting) {
            open.pop_back();
            repeats.pop_back();
        }
        // A field sits exactly one level below the innermost group still open.
        if (declared.nesting != open.size())
            return Status::failure(error::kInvalidFieldTypeDescriptor);

        CsvField field;
        field.type = declared.type;
        field.offset = declared.offset;
        field.elements = std::max<std::uint16_t>(declared.elements, 1);
        field.elementSize = elementSizeOf(declared);
        field.places = declared.places;
        field.nesting = declared.nesting;
        if (!open.empty() && fields[open.back()].overlay) {
            field.overlay = true;
        } else if (!fields.empty()) {
            const CsvField& previous = fields.back();
            field.overlay = field.offset <= previous.offset && field.nesting <= previous.nesting;
        }
        for (std::size_t group : open)
            ++fields[group].members;

        if (field.type == FieldType::Group && open.size() + 1 > kMaxCsvGroupDepth)
            return Status::failure(error::kInvalidFieldTypeDescriptor);
        if (!field.overlay) {
            if (!isCsvValueType(field.type))
                return Status::failure(error::kUnsupportedDataType);
            // Every element, in every element of the enclosing groups, lies inside the record.
            std::size_t reach =
                std::size_t{field.offset} + std::size_t{field.elements} * field.elementSize;
            for (std::size_t group : open)
                reach += (std::size_t{fields[group].elements} - 1) * fields[group].elementSize;
            if (reach > declaration.recordLength ||
                (field.elementSize == 0 && field.type != FieldType::Group))
                return Status::failure(error::kInvalidRecordDeclaration);
            // Every value has a byte of its own: more values than bytes means elements laid
            // over each other (and could make a walk over the record endless).
            const std::uint64_t repeat = (repeats.empty() ? 1 : repeats.back()) * field.elements;
            if (field.type != FieldType::Group)
                values += repeat;
            if (repeat > declaration.recordLength || values > declaration.recordLength)
                return Status::failure(error::kInvalidRecordDeclaration);
        }
        if (field.type == FieldType::Group) {
            open.push_back(fields.size());
            repeats.push_back(
                field.overlay ? 0 : (repeats.empty() ? 1 : repeats.back()) * field.elements);
        }
        fields.push_back(field);
    }
    table.fields_ = std::move(fields);
    table.recordLength_ = declaration.recordLength;
    return Status::success();
}

} // namespace shv::exchange
