// Arbitrary bytes opened as a catalogue through the file interface: every table walked in
// record order and in the order of every key, forwards and backwards, then the book table
// exported to a comma-delimited file. A damaged file may end any walk with an error, but a walk
// must always make progress: a walk that takes more steps than the file can hold rows is a
// repeat or an endless loop, and aborts so that the fuzzer reports it.
#include "exchange/Conversions.h"
#include "exchange/CsvDeclaration.h"
#include "exchange/CsvDriver.h"
#include "storage/check/TableDirectory.h"
#include "storage/container/Format.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/table/TableAddress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace shv::storage;

namespace {

constexpr const char* kPath = "/fuzz.shv";

// No file of `size` bytes holds more rows than this: every page takes at least one 256-byte
// unit, and no page unpacks to more entries than its largest unpacked size has bytes.
std::uint64_t stepBound(std::size_t size) {
    return (size / format::kUnitSize + 1) * format::kMaxPageBytes;
}

void walk(FileInterface& files, DeclaredFile& table, const SetRequest& request, bool forward,
          std::uint64_t bound) {
    if (!files.set(table, request)) {
        return;
    }
    std::uint64_t steps = 0;
    std::uint32_t lastRecord = 0;
    for (;;) {
        const Status s = forward ? files.next(table) : files.previous(table);
        if (!s) {
            return; // the end, or damage reported as an error
        }
        if (++steps > bound) {
            std::fprintf(stderr, "walk of key %d did not end after %llu steps\n", request.key,
                         static_cast<unsigned long long>(steps));
            std::abort();
        }
        if (request.key == kFileOrder) {
            // Record order is the order of record ids: each step must move strictly beyond.
            std::uint32_t id = 0;
            if (!files.pointer(table, kFileOrder, id)) {
                return;
            }
            if (steps > 1 && (forward ? id <= lastRecord : id >= lastRecord)) {
                std::fprintf(stderr, "record order went from %u to %u\n", lastRecord, id);
                std::abort();
            }
            lastRecord = id;
        }
    }
}

void walkTable(FileInterface& files, const std::string& tableName, std::uint64_t bound) {
    DeclaredFile table;
    table.name = std::string(kPath);
    if (tableName != kUnnamedTable) {
        table.name += std::string(kTableSeparator) + tableName;
    }
    if (!files.open(table, os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone))) {
        return;
    }
    const TableDeclaration* layout =
        table.driverTable != nullptr ? table.driverTable->layout() : nullptr;
    const int keys = layout != nullptr ? static_cast<int>(layout->keys.size()) : 0;
    for (const bool forward : {true, false}) {
        walk(files, table, SetRequest{SetRequest::Form::File, kFileOrder, 0}, forward, bound);
        for (int key = 0; key < keys; ++key) {
            walk(files, table, SetRequest{SetRequest::Form::KeyOrder, key, 0}, forward, bound);
        }
    }
    (void)files.close(table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    os::MemoryFileSystem fs;
    if (fs.setFile(kPath, std::vector<std::uint8_t>(data, data + size)) != 0) {
        return 0;
    }
    const std::uint64_t bound = stepBound(size);
    StorageSession session(fs);
    FileInterface& files = session.files();

    std::vector<NamedTable> tables;
    PhysicalFile* file = nullptr;
    if (session.registry().acquire(
            kPath, os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone), false,
            file)) {
        if (file->beginOperation(false)) {
            (void)listTables(file->tree(), tables);
            (void)file->endOperation();
        }
        (void)session.registry().release(file);
    }
    if (tables.size() > 64) {
        tables.resize(64); // enough to reach every kind of table; keeps one run short
    }
    for (const NamedTable& table : tables) {
        walkTable(files, table.name, bound);
    }

    // The export reads the book table in record order; it must end, with or without an error.
    shv::exchange::CsvDriver csv(fs);
    files.registerDriver(shv::exchange::kCsvDriverName, csv);
    shv::exchange::ConversionEvents events;
    std::uint64_t records = 0;
    events.showCount = [&](std::uint32_t) {
        if (++records > bound) {
            std::fprintf(stderr, "export did not end after %llu records\n",
                         static_cast<unsigned long long>(records));
            std::abort();
        }
    };
    shv::exchange::TOCSV conversion(files, events);
    (void)conversion.run(kPath, "/fuzz.csv");
    return 0;
}
