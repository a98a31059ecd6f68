#pragma once

#include "storage/Status.h"
#include "storage/table/FieldType.h"
#include "storage/table/TableDeclaration.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::exchange {

// One entry of a comma-delimited file's field table, one per declared field (GROUPs and their
// members each have one).
struct CsvField {
    storage::FieldType type = storage::FieldType::String;
    std::uint16_t offset = 0;      // in the record, for the first element of every enclosing group
    std::uint16_t elements = 1;    // product of the dimensions
    std::uint32_t elementSize = 0; // bytes of one element
    std::uint8_t places = 0;       // DECIMAL and PDECIMAL
    std::uint16_t nesting = 0;
    std::uint32_t members = 0; // GROUP: the entries that follow it and belong to it
    bool overlay = false;      // declared over storage an earlier field occupies: never read or
                               // written
};

// One value of a record: a field element at its place in the record.
struct CsvValueSlot {
    storage::FieldType type = storage::FieldType::String;
    std::size_t offset = 0;
    std::size_t size = 0; // bytes of the element
    std::uint8_t places = 0;
};

// The longest record a comma-delimited file can have.
constexpr std::size_t kMaxCsvRecordLength = 65279;
// More groups than this open at once is an invalid declaration.
constexpr std::size_t kMaxCsvGroupDepth = 100;

// The field table of a declared comma-delimited file: which fields give values, in which order,
// and where their bytes lie.
class CsvFieldTable {
public:
    // Builds the table from a declaration. Fails with 47 for a record longer than 65279 bytes,
    // a declaration with keys or memos, a field (other than an overlay) that does not lie
    // wholly inside the record or has no bytes, or more values than the record has bytes; 75 for
    // more than 100 groups open at once or a nesting that does not follow its groups; 79 for a type
    // this format cannot hold (unless the field is an overlay).
    static storage::Status build(const storage::TableDeclaration& declaration,
                                 CsvFieldTable& table);

    std::span<const CsvField> fields() const { return fields_; }
    std::size_t recordLength() const { return recordLength_; }

    // Calls visit(slot) for every value of a record in record order: fields in declaration
    // order, each element of an array in storage order, a GROUP's members for each of its
    // elements in turn, overlays and GROUP entries themselves giving none. visit returns false
    // to stop the walk.
    template <class Visit> void forEachValue(Visit&& visit) const {
        walk(0, fields_.size(), 0, visit);
    }

private:
    template <class Visit>
    bool walk(std::size_t begin, std::size_t end, std::size_t shift, Visit& visit) const {
        for (std::size_t index = begin; index < end;) {
            const CsvField& field = fields_[index];
            const bool group = field.type == storage::FieldType::Group;
            const std::size_t next = index + 1 + (group ? field.members : 0);
            if (!field.overlay) {
                for (std::size_t element = 0; element < field.elements; ++element) {
                    const std::size_t elementShift = shift + element * field.elementSize;
                    if (group) {
                        if (!walk(index + 1, next, elementShift, visit))
                            return false;
                    } else if (!visit(CsvValueSlot{field.type, field.offset + elementShift,
                                                   field.elementSize, field.places})) {
                        return false;
                    }
                }
            }
            index = next;
        }
        return true;
    }

    std::vector<CsvField> fields_;
    std::size_t recordLength_ = 0;
};

// True for the field types a comma-delimited file writes and reads.
bool isCsvValueType(storage::FieldType type);

} // namespace shv::exchange
