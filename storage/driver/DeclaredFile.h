#pragma once

#include "storage/driver/TableState.h"
#include "storage/table/TableDeclaration.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace shv::storage {

// What a driver keeps about an open table beyond the file interface's state bits.
class DriverTable {
public:
    virtual ~DriverTable() = default;
    // The layout the table is used with (the program's declaration, or the stored layout when
    // the program declared no record); none when the driver keeps no layout of its own.
    virtual const TableDeclaration* layout() const { return nullptr; }
};

// A declared file: the program's declaration of a table and everything the file interface and
// its driver keep about it. The program owns the record buffer; `record` spans exactly the
// declared record length. A program that declares no record (record length 0) gets a buffer
// of the stored layout's length from OPEN, held in `ownedRecord`.
struct DeclaredFile {
    std::string label;            // the declaration's label ("REELVARIUM"), for reports
    std::string name;             // the name variable: path, optionally \!table
    TableDeclaration declaration; // fields, keys, memos; create and OEM attributes
    std::span<std::uint8_t> record;
    std::vector<std::uint8_t> ownedRecord;
    // One buffer per declared memo: a MEMO's buffer has the memo's size, a BLOB's the length
    // of its data.
    std::vector<std::vector<std::uint8_t>> memos;
    std::string options;          // option text of the declaration
    std::string driver = "KEYED"; // the file driver by its registered name

    // Kept by the file interface and the driver.
    TableState state;
    std::string openName; // the full name while open
    std::unique_ptr<DriverTable> driverTable;

    DeclaredFile() = default;
    DeclaredFile(const DeclaredFile&) = delete;
    DeclaredFile& operator=(const DeclaredFile&) = delete;

    // Binds the program's record buffer and sizes the memo buffers from the declaration.
    void bind(std::span<std::uint8_t> buffer);
    // Sizes the memo buffers: a MEMO's to its declared size (blank filled), a BLOB's empty.
    void prepareMemos();
};

} // namespace shv::storage
