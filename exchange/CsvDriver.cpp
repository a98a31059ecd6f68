/*
 * Turns calls of the storage driver interface into calls on a CsvFile object and hands its Status
 * back. Operations reach that object through csvFile(), which finds it in the declared file's
 * driver slot and makes a fresh one when none is open. What is added here is translation: 4-byte
 * position texts to numbers, signed arguments to unsigned ones, 64-bit pointers to 32-bit record
 * ids, and a refusal of keys. The driver itself keeps no state per file, just the file system and
 * the lock wait.
 */
#include "exchange/CsvDriver.h"

#include <algorithm>
#include <array>

namespace shv::exchange {

using storage::DeclaredFile;
using storage::Status;
namespace error = storage::error;

namespace {

// What the driver keeps in a declared file's driver slot.
class CsvDriverTable final : public storage::DriverTable {
public:
    // Null until the first operation and again after a failed close; csvFile() then makes a new
    // one.
    std::unique_ptr<CsvFile> csv;
};

Status unsupported() {
    return Status::failure(error::kUnsupportedFunction);
}

// A position text is the 4 bytes POSITION gives; anything else names no record.
bool positionBytes(std::string_view text, std::array<std::uint8_t, 4>& bytes) {
    // Four spaces are a blank string, not a position. On refusal bytes is left untouched.
    if (text.size() != bytes.size() ||
        std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) {
        return false;
    }
    std::copy(text.begin(), text.end(), bytes.begin());
    return true;
}

} // namespace

CsvDriver::CsvDriver(storage::os::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

CsvFile* CsvDriver::csvFileOf(const DeclaredFile& file) {
    const auto* table = dynamic_cast<const CsvDriverTable*>(file.driverTable.get());
    return table != nullptr ? table->csv.get() : nullptr;
}

CsvFile& CsvDriver::csvFile(DeclaredFile& file) {
    // The cast gives null both for an empty slot and for one holding another type of table; in
    // either case the slot gets a new table.
    auto* table = dynamic_cast<CsvDriverTable*>(file.driverTable.get());
    if (table == nullptr) {
        auto made = std::make_unique<CsvDriverTable>();
        table = made.get();
        file.driverTable = std::move(made);
    }
    // An object that is not open is replaced at the next operation, so a pointer from csvFileOf()
    // must not be kept across calls on a closed file.
    if (!table->csv || !table->csv->isOpen()) {
        table->csv = std::make_unique<CsvFile>(CsvDeclaration{file.declaration, file.options},
                                               file.record, fileSystem_);
        // Handed over when the object is made: a wait set later does not reach a file that is
        // already open.
        if (waitOneSecond_) {
            table->csv->setLockWait(waitOneSecond_);
        }
        table->csv->setName(file.name);
    }
    return *table->csv;
}

Status CsvDriver::open(DeclaredFile& file, storage::os::OpenMode mode) {
    CsvFile& csv = csvFile(file);
    const Status s = csv.open(mode);
    file.openName = s.ok() ? csv.name() : std::string();
    return s;
}

Status CsvDriver::close(DeclaredFile& file) {
    CsvFile& csv = csvFile(file);
    const Status s = csv.close();
    if (!s.ok()) {
        // The file interface counts the file closed whatever CLOSE answers, so nothing could
        // close it later: give the unwritten bytes their last try and let the handle go.
        auto* table = dynamic_cast<CsvDriverTable*>(file.driverTable.get());
        // The destructor makes that last try. The reference csv is dangling from here on, while s
        // is a copy taken before.
        table->csv.reset();
    }
    file.openName.clear();
    return s;
}

Status CsvDriver::create(DeclaredFile& file) {
    return csvFile(file).create();
}

Status CsvDriver::remove(DeclaredFile& file) {
    return csvFile(file).remove();
}

Status CsvDriver::copy(DeclaredFile& file, std::string_view newName) {
    return csvFile(file).copy(newName);
}

Status CsvDriver::rename(DeclaredFile& file, std::string_view newName) {
    return csvFile(file).rename(newName);
}

Status CsvDriver::empty(DeclaredFile& file) {
    return csvFile(file).empty();
}

Status CsvDriver::flush(DeclaredFile& file) {
    return csvFile(file).flush();
}

Status CsvDriver::send(DeclaredFile& file, std::string_view option, std::string& answer) {
    return csvFile(file).send(option, answer);
}

Status CsvDriver::add(DeclaredFile& file) {
    return csvFile(file).add();
}

Status CsvDriver::append(DeclaredFile& file) {
    return csvFile(file).append();
}

Status CsvDriver::getByRecord(DeclaredFile& file, std::uint32_t pointer) {
    return csvFile(file).get(pointer);
}

Status CsvDriver::reget(DeclaredFile& file, int key, std::string_view position) {
    if (key != storage::kFileOrder) {
        return unsupported();
    }
    std::array<std::uint8_t, 4> bytes{};
    if (!positionBytes(position, bytes)) {
        return Status::failure(error::kRecordNotFound);
    }
    std::uint64_t pointer = 0;
    // The first byte weighs most: 00 00 01 2C gives 1, then 1 * 256 + 44 = 300, the record
    // starting at offset 299.
    for (std::uint8_t byte : bytes) {
        pointer = pointer << 8 | byte;
    }
    return csvFile(file).reget(pointer);
}

Status CsvDriver::set(DeclaredFile& file, const storage::SetRequest& request) {
    using Form = storage::SetRequest::Form;
    switch (request.form) {
    case Form::File:
        return csvFile(file).set();
    case Form::FileFromRecord:
        // Tested before the cast, which would turn -1 into 18446744073709551615.
        if (request.recordId < 0) {
            return Status::failure(error::kRecordNotFound);
        }
        return csvFile(file).set(static_cast<std::uint64_t>(request.recordId));
    default:
        return unsupported(); // a comma-delimited file has no keys
    }
}

Status CsvDriver::reset(DeclaredFile& file, int key, std::string_view position) {
    if (key != storage::kFileOrder) {
        return unsupported();
    }
    std::array<std::uint8_t, 4> bytes{};
    if (!positionBytes(position, bytes)) {
        return Status::failure(error::kRecordNotFound);
    }
    // The bytes go on undecoded, since CsvFile::reset takes the same 4-byte form that position()
    // gives.
    return csvFile(file).reset(bytes);
}

Status CsvDriver::next(DeclaredFile& file) {
    return csvFile(file).next();
}

Status CsvDriver::eof(DeclaredFile& file, bool& atEnd) {
    int answer = 0;
    const Status s = csvFile(file).eof(answer);
    // Written even when the call failed, so the caller must look at the status before trusting
    // atEnd.
    atEnd = answer != 0;
    return s;
}

Status CsvDriver::position(DeclaredFile& file, int key, std::string& position) {
    if (key != storage::kFileOrder) {
        return unsupported();
    }
    std::array<std::uint8_t, 4> bytes{};
    const Status s = csvFile(file).position(bytes);
    if (s.ok()) {
        // The text can contain zero bytes (pointer 300 begins with two), so it must be handled by
        // its size. On failure the caller's string keeps its old content.
        position.assign(bytes.begin(), bytes.end());
    }
    return s;
}

Status CsvDriver::pointer(DeclaredFile& file, int key, std::uint32_t& pointer) {
    if (key != storage::kFileOrder) {
        return unsupported();
    }
    // This is 0 without a current record, and that 0 is answered as a success. The highest pointer
    // that fits is 4294967295, for a record at offset 4294967294.
    const std::uint64_t value = csvFile(file).pointer();
    // A record id is 32 bits: a record starting beyond that has no pointer to give.
    if (value > UINT32_MAX) {
        return Status::failure(error::kRecordNotAvailable);
    }
    pointer = static_cast<std::uint32_t>(value);
    return Status::success();
}

Status CsvDriver::bytes(DeclaredFile& file, std::uint64_t& bytes) {
    return csvFile(file).bytes(bytes);
}

Status CsvDriver::lock(DeclaredFile& file, std::optional<int> seconds) {
    CsvFile& csv = csvFile(file);
    if (!seconds) {
        return csv.lock();
    }
    // A negative wait counts as 0 seconds; cast directly, -1 would become 4294967295.
    return csv.lock(static_cast<unsigned>(std::max(*seconds, 0)));
}

Status CsvDriver::unlock(DeclaredFile& file) {
    return csvFile(file).unlock();
}

std::string CsvDriver::fullName(const DeclaredFile& file) {
    // Looks the object up without csvFile(), so asking for a name never makes or replaces one.
    if (const CsvFile* csv = csvFileOf(file); csv != nullptr && csv->isOpen()) {
        return csv->name();
    }
    const std::size_t end = file.name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : file.name.substr(0, end + 1);
}

} // namespace shv::exchange
