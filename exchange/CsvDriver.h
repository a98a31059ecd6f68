#pragma once

#include "exchange/CsvFile.h"
#include "storage/driver/FileDriver.h"
#include "storage/os/OsFile.h"

#include <functional>
#include <memory>

namespace shv::exchange {

// The comma-delimited driver behind the file interface, registered as "BASIC" ("Basic (Comma
// Delimited)"). The file interface makes its state checks (37, 52, 56, 33, 5, 63 ...) and keeps
// the state bits; this adapter hands each operation to the CsvFile of the declared file, kept in
// the declared file's driver slot. The CsvFile is made anew from the declaration (fields,
// record length, create attribute, option text) whenever the file is not open, so a changed
// declaration takes effect at the next OPEN or CREATE.
//
// Pointers are byte positions: GET by record id and SET from a record id take a pointer, and
// POINTER answers the current record's. Operations the driver does not offer (BUILD, STREAM,
// RECORDS, DELETE, PREVIOUS, SKIP, HOLD, RELEASE, WATCH, PUT, key forms ...) answer 80.
class CsvDriver final : public storage::FileDriver {
public:
    explicit CsvDriver(storage::os::FileSystem& fileSystem = storage::os::realFileSystem());

    // How LOCK waits between attempts, for every file of this driver (one second by default).
    void setLockWait(std::function<void()> waitOneSecond) {
        waitOneSecond_ = std::move(waitOneSecond);
    }

    // The CsvFile behind a declared file (none before its first operation here).
    static CsvFile* csvFileOf(const storage::DeclaredFile& file);

    storage::Status open(storage::DeclaredFile& file, storage::os::OpenMode mode) override;
    storage::Status close(storage::DeclaredFile& file) override;
    storage::Status create(storage::DeclaredFile& file) override;
    storage::Status remove(storage::DeclaredFile& file) override;
    storage::Status copy(storage::DeclaredFile& file, std::string_view newName) override;
    storage::Status rename(storage::DeclaredFile& file, std::string_view newName) override;
    storage::Status empty(storage::DeclaredFile& file) override;
    storage::Status flush(storage::DeclaredFile& file) override;
    storage::Status send(storage::DeclaredFile& file, std::string_view option,
                         std::string& answer) override;

    storage::Status add(storage::DeclaredFile& file) override;
    storage::Status append(storage::DeclaredFile& file) override;
    storage::Status getByRecord(storage::DeclaredFile& file, std::uint32_t pointer) override;
    storage::Status reget(storage::DeclaredFile& file, int key, std::string_view position) override;
    storage::Status set(storage::DeclaredFile& file, const storage::SetRequest& request) override;
    storage::Status reset(storage::DeclaredFile& file, int key, std::string_view position) override;
    storage::Status next(storage::DeclaredFile& file) override;
    storage::Status eof(storage::DeclaredFile& file, bool& atEnd) override;
    storage::Status position(storage::DeclaredFile& file, int key, std::string& position) override;
    storage::Status pointer(storage::DeclaredFile& file, int key, std::uint32_t& pointer) override;
    storage::Status bytes(storage::DeclaredFile& file, std::uint64_t& bytes) override;
    storage::Status lock(storage::DeclaredFile& file, std::optional<int> seconds) override;
    storage::Status unlock(storage::DeclaredFile& file) override;

    std::string fullName(const storage::DeclaredFile& file) override;

private:
    // The declared file's CsvFile, made (again) from its declaration when it is not open, with
    // the name variable handed on.
    CsvFile& csvFile(storage::DeclaredFile& file);

    storage::os::FileSystem& fileSystem_;
    std::function<void()> waitOneSecond_;
};

} // namespace shv::exchange
