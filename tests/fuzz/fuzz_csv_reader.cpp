// Reads arbitrary bytes as a comma-delimited file, record by record, through a record that
// mixes every field type the driver holds, with an option text and an open mode taken from the
// input. Every record read is then written and read again with fixed options through a record
// of the exactly representable types, which must give back the same bytes.
#include "exchange/CsvFile.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/os/MemoryFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace shv;
using storage::FieldDeclaration;
using storage::FieldType;

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "failed: %s\n", what);
        __builtin_trap();
    }
}
#define require(condition) check(condition, #condition)

FieldDeclaration field(FieldType type, std::uint16_t offset, std::uint16_t size,
                       std::uint16_t nesting = 0, std::uint16_t elements = 1,
                       std::uint8_t places = 0) {
    FieldDeclaration declared;
    declared.type = type;
    declared.offset = offset;
    declared.elementSize = size;
    declared.elements = elements;
    declared.totalSize = static_cast<std::uint16_t>(size * elements);
    declared.nesting = nesting;
    declared.places = places;
    return declared;
}

storage::TableDeclaration mixedRecord() {
    storage::TableDeclaration table;
    table.recordLength = 92;
    table.createAllowed = true;
    table.fields = {
        field(FieldType::String, 0, 12),
        field(FieldType::Long, 12, 4),
        field(FieldType::String, 12, 4), // an overlay
        field(FieldType::Decimal, 16, 3, 0, 1, 2),
        field(FieldType::Byte, 19, 1),
        field(FieldType::CString, 20, 6),
        field(FieldType::PString, 26, 6),
        field(FieldType::Short, 32, 2, 0, 2),
        field(FieldType::Group, 36, 14, 0, 2), // two elements of 7 bytes
        field(FieldType::UShort, 36, 2, 1),
        field(FieldType::PDecimal, 38, 5, 1, 1, 3),
        field(FieldType::ULong, 64, 4),
        field(FieldType::Date, 68, 4),
        field(FieldType::Time, 72, 4),
        field(FieldType::SReal, 76, 4),
        field(FieldType::Real, 80, 8),
        field(FieldType::BFloat4, 88, 4),
    };
    return table;
}

// Types whose text reads back exactly (a PSTRING or CSTRING loses trailing blanks).
storage::TableDeclaration exactRecord() {
    storage::TableDeclaration table;
    table.recordLength = 45;
    table.fields = {
        field(FieldType::String, 0, 12),
        field(FieldType::Long, 12, 4),
        field(FieldType::Decimal, 16, 3, 0, 1, 2),
        field(FieldType::Byte, 19, 1),
        field(FieldType::String, 20, 6),
        field(FieldType::Short, 26, 2, 0, 2),
        field(FieldType::UShort, 30, 2),
        field(FieldType::ULong, 32, 4),
        field(FieldType::Real, 36, 8),
        field(FieldType::Byte, 44, 1),
    };
    return table;
}

constexpr std::uint8_t kModes[] = {0x22, 0x42, 0x40, 0x12, 0x02};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t optionLength = std::min<std::size_t>(data[0] % 48, size - 2);
    const storage::os::OpenMode mode{kModes[data[1] % sizeof(kModes)]};
    const std::string optionText(reinterpret_cast<const char*>(data + 2), optionLength);
    const std::vector<std::uint8_t> text(data + 2 + optionLength, data + size);

    storage::os::MemoryFileSystem fileSystem;
    require(fileSystem.setFile("/fuzz.csv", text) == 0);
    std::vector<std::uint8_t> record(92);
    exchange::CsvFile file(exchange::CsvDeclaration{mixedRecord(), optionText}, record, fileSystem);
    file.setName("/fuzz.csv");
    require(file.open(mode).ok());

    exchange::CsvFieldTable exact;
    require(exchange::CsvFieldTable::build(exactRecord(), exact).ok());
    exchange::CsvOptions fixed;
    fixed.ctrlZIsEof = false;
    const exchange::CsvRecordCodec readAsExact(exact, file.options());
    const exchange::CsvRecordCodec exactCodec(exact, fixed);
    std::vector<std::uint8_t> exactRecordBytes(45);
    std::vector<std::uint8_t> again(45);

    require(file.set().ok());
    std::uint64_t previous = 0;
    for (;;) {
        int atEnd = 0;
        require(file.eof(atEnd).ok());
        const auto read = file.next();
        if (!read.ok()) {
            // The end of the file, or a value that does not fit its field: that ends the
            // read with the misfit's place named, and nothing is stored in its stead.
            require(read.error == storage::error::kRecordNotAvailable ||
                    (read.error == storage::error::kInvalidDataFile && file.misfit()));
            break;
        }
        std::uint64_t length = 0;
        require(file.bytes(length).ok());
        require(length > 0 && file.pointer() > previous);
        require(file.pointer() - 1 + length <= text.size());
        previous = file.pointer();

        // The same text read as the exact record, written and read again.
        std::vector<std::uint8_t> line(text.begin() + static_cast<std::ptrdiff_t>(previous - 1),
                                       text.begin() +
                                           static_cast<std::ptrdiff_t>(previous - 1 + length));
        readAsExact.decode(
            std::string_view(reinterpret_cast<const char*>(line.data()), line.size()),
            exactRecordBytes);
        const std::string encoded = exactCodec.encode(exactRecordBytes);
        require(exactCodec.decode(encoded, again) == encoded.size());
        require(again == exactRecordBytes);
    }
    // Pointers the input chooses, and writing what was read last.
    for (std::size_t i = 0; i + 1 < std::min<std::size_t>(optionLength, 8); i += 2)
        file.get(std::uint64_t{data[2 + i]} << 8 | data[3 + i]);
    if (mode.writable())
        require(file.append().ok());
    require(file.close().ok());
    return 0;
}
