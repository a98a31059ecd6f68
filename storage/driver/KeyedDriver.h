#pragma once

#include "storage/driver/FileDriver.h"
#include "storage/driver/KeyedTable.h"
#include "storage/table/TableAddress.h"
#include "storage/tree/PhysicalFileRegistry.h"

#include <chrono>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace shv::storage {

// The mode whole-table operations (CREATE, REMOVE, a table-wise COPY or RENAME) open a file
// with: read and write, deny none, create allowed.
inline constexpr os::OpenMode kCreateMode =
    os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyNone);

// The storage engine's driver, registered as "KEYED": tables in catalogue files, reached
// through the process's physical files.
class KeyedDriver final : public FileDriver {
public:
    explicit KeyedDriver(PhysicalFileRegistry& registry);

    Status open(DeclaredFile& file, os::OpenMode mode) override;
    Status close(DeclaredFile& file) override;
    Status create(DeclaredFile& file) override;
    Status remove(DeclaredFile& file) override;
    Status copy(DeclaredFile& file, std::string_view newName) override;
    Status rename(DeclaredFile& file, std::string_view newName) override;
    Status build(DeclaredFile& file, const BuildRequest& request) override;
    Status pack(DeclaredFile& file) override;
    Status empty(DeclaredFile& file) override;
    Status logout(DeclaredFile& file) override;
    Status commit(DeclaredFile& file) override;
    Status rollback(DeclaredFile& file) override;
    Status stream(DeclaredFile& file) override;
    Status flush(DeclaredFile& file) override;
    Status send(DeclaredFile& file, std::string_view option, std::string& answer) override;
    Status getProperty(DeclaredFile& file, std::string_view property, int index,
                       std::string& value) override;
    Status setProperty(DeclaredFile& file, std::string_view property, int index,
                       std::string_view value) override;

    Status add(DeclaredFile& file) override;
    Status append(DeclaredFile& file) override;
    Status put(DeclaredFile& file) override;
    Status deleteRow(DeclaredFile& file) override;
    Status getByKey(DeclaredFile& file, int key) override;
    Status getByRecord(DeclaredFile& file, std::uint32_t recordId) override;
    Status getByKeyAndRecord(DeclaredFile& file, int key, std::uint32_t recordId) override;
    Status reget(DeclaredFile& file, int key, std::string_view position) override;
    Status set(DeclaredFile& file, const SetRequest& request) override;
    Status reset(DeclaredFile& file, int key, std::string_view position) override;
    Status next(DeclaredFile& file) override;
    Status previous(DeclaredFile& file) override;
    Status skip(DeclaredFile& file, std::int32_t count) override;
    Status bof(DeclaredFile& file, bool& atEnd) override;
    Status eof(DeclaredFile& file, bool& atEnd) override;
    Status position(DeclaredFile& file, int key, std::string& position) override;
    Status pointer(DeclaredFile& file, int key, std::uint32_t& recordId) override;
    Status records(DeclaredFile& file, int key, std::uint32_t& count) override;
    Status bytes(DeclaredFile& file, std::uint64_t& bytes) override;
    Status duplicate(DeclaredFile& file, int key, bool& duplicate) override;
    Status hold(DeclaredFile& file, std::optional<int> seconds) override;
    Status release(DeclaredFile& file) override;
    Status watch(DeclaredFile& file) override;
    Status noMemo(DeclaredFile& file) override;
    Status lock(DeclaredFile& file, std::optional<int> seconds) override;
    Status unlock(DeclaredFile& file) override;

    Status keyUsable(DeclaredFile& file, int key) override;
    Status settle(DeclaredFile& file, bool defer) override;
    bool writesStopped(const DeclaredFile& file) override;
    std::string fullName(const DeclaredFile& file) override;
    void fullNameInto(const DeclaredFile& file, std::string& name) override;
    os::FileSystem* fileSystem() override { return &registry_.fileSystem(); }

    PhysicalFileRegistry& registry() { return registry_; }
    // The collation new tables store and tables without a collation entry use.
    const Collation& collationInEffect() const { return collationInEffect_; }
    void setCollationInEffect(const Collation& collation) { collationInEffect_ = collation; }

    // Streaming commits once this many pages have changed, or after this many operations.
    static constexpr std::size_t kStreamPageLimit = 40;
    static constexpr std::uint32_t kStreamOperationLimit = 5000;

private:
    friend class KeyedRowAccess;

    KeyedTable* tableOf(DeclaredFile& file);
    TableAddressContext addressContext();
    Status parseName(std::string_view name, TableAddress& address);
    // Starts an operation on the table's physical file; internal failures mark it damaged.
    Status begin(KeyedTable& table, bool write);
    Status checked(KeyedTable& table, Status status);
    // Ends the write operation begin() started for a change of the whole table: a change that
    // failed with `status` (checked) drops what it wrote; the first failure is the result.
    Status finishOperation(KeyedTable& table, Status status);
    Status openTable(DeclaredFile& file, os::OpenMode mode);
    Status closeTable(DeclaredFile& file);
    Status transfer(DeclaredFile& file, std::string_view newName, bool move);

    // Rows. storedRow: a copy of the data row in the program's character set (36 when its length
    // is not the record length). rowExists: whether there is one, without a copy.
    Status storedRow(KeyedTable& table, std::uint32_t recordId,
                     std::optional<std::vector<std::uint8_t>>& row);
    Status rowExists(KeyedTable& table, std::uint32_t recordId, bool& exists);
    // Reads a row into the record buffer; `dataRow` is its entry when the caller has it already.
    Status readRow(DeclaredFile& file, KeyedTable& table, std::uint32_t recordId, bool& found,
                   const Entry* dataRow = nullptr);
    Status takeHold(DeclaredFile& file, KeyedTable& table, std::uint32_t recordId);
    void releaseHold(KeyedTable& table);
    Status rowMemoBlocks(KeyedTable& table, std::uint32_t recordId,
                         std::vector<std::vector<std::uint8_t>>& blocks);
    Status writeRow(DeclaredFile& file, bool append);
    // PUT and DELETE: the current row's record id (33 when there is none), with the write
    // operation begun.
    Status beginCurrentRowChange(KeyedTable& table, std::uint32_t& recordId);
    Status keyValueOf(KeyedTable& table, int key, std::span<const std::uint8_t> row,
                      std::vector<std::uint8_t>& value);

    // Sequences.
    Status step(DeclaredFile& file, bool forward, bool read, bool& found);
    // BOF (`forward` false) and EOF (true): whether a step that way would find no row; the
    // sequence stays where it is.
    Status atSequenceEnd(DeclaredFile& file, bool forward, bool& atEnd);

    // Lock bytes of holds and table locks (0x80000400 + id + 1). The tables of this process
    // share one OS handle per file, so a byte held by one of them is refused to the others at
    // once: waiting for it could never end, as only this thread can let go of it.
    int takeLockByte(KeyedTable& table, std::uint32_t id, bool& heldHere);
    void dropLockByte(KeyedTable& table, std::uint32_t id);
    // HOLD and LOCK: takes the lock byte of `id`, retrying every `retry` while another process
    // has it, for at most `seconds` (without a limit, until it is free). `busy` when the time is
    // up or a table of this process has the byte; another error of the lock call as it is.
    Status waitForLockByte(KeyedTable& table, std::uint32_t id, std::optional<int> seconds,
                           std::chrono::milliseconds retry, int busy);

    PhysicalFileRegistry& registry_;
    std::set<std::pair<const PhysicalFile*, std::uint32_t>> localLocks_;
    Collation collationInEffect_ = Collation::programDefault();
};

} // namespace shv::storage
