#pragma once

#include "exchange/CsvBuffer.h"
#include "exchange/CsvDeclaration.h"
#include "exchange/CsvFieldTable.h"
#include "exchange/CsvOptions.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/Status.h"
#include "storage/os/OsFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::exchange {

// A declared comma-delimited file and the operations of the comma-delimited driver on it: the
// records of the declaration stored as lines of text, one value per field.
//
// Every operation answers a Status whose error is a file-interface code. The file interface
// makes its state checks before calling a driver; this class makes the ones it needs to stay
// sound on its own: 37 when the file is not open, 52 for OPEN, CREATE, REMOVE, COPY and RENAME
// of an open file, 5 for writing through a read-only open, 63 for EMPTY without exclusive use,
// 33 for NEXT or EOF before SET and for POSITION without a current record. A declaration that
// cannot be used (47, 75, 79) fails every operation except NAME.
//
// Positions ("pointers") are 1-based byte positions: a record's pointer is the offset of its
// first character plus 1.
//
// Choices made where the format leaves room:
// - A record whose text runs past the read window is read on through further windows, so a
//   long line is one record however long it is (and never read beyond the file's end).
// - With QUICKSCAN a buffer load reads as much of the file as the buffer holds (at least the
//   window), so that the records after the one asked for are served from the buffer.
// - An append in shared mode tries the lock on the first byte once: while another holds it the
//   append fails with 5 (LOCK is the way to wait for it).
// - A failed direct write cuts the file back to its last whole record (not in shared mode,
//   where others may have appended since); buffered bytes that could not be written stay in
//   the buffer and are written again by the next FLUSH, CLOSE or buffer change. A CLOSE that
//   cannot write them leaves the file open.
// - SET with a pointer of 0 starts at the beginning, like SET without one.
// - SEND on a closed file is 37 (a file's options exist only while it is open).
// - PUT is not offered (80): a rewritten record of another length would overlap the records
//   after it.
// - A number that does not fit its field (too large for it, or negative in an unsigned one)
//   fails NEXT and GET with 36 rather than being stored as another value; misfit() then says
//   where it stands. The sequence ends there, as after any failed read.
class CsvFile {
public:
    // `record` is the declaration's record buffer; it must hold the record length (else 47).
    CsvFile(CsvDeclaration declaration, std::span<std::uint8_t> record,
            storage::os::FileSystem& fileSystem = storage::os::realFileSystem());
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // The name variable: the file's path (trailing blanks are ignored; no extension is added).
    void setName(std::string_view name) { nameVariable_ = name; }
    // How LOCK waits between attempts (one second by default).
    void setLockWait(std::function<void()> waitOneSecond) {
        waitOneSecond_ = std::move(waitOneSecond);
    }

    storage::Status create();
    storage::Status open(storage::os::OpenMode mode);
    storage::Status share(storage::os::OpenMode mode) { return open(mode); }
    storage::Status close();

    storage::Status set();
    storage::Status set(std::uint64_t pointer);
    storage::Status reset(std::array<std::uint8_t, 4> position);
    storage::Status next();
    storage::Status get(std::uint64_t pointer);
    storage::Status reget(std::uint64_t pointer) { return get(pointer); }
    // The current record's pointer as 4 bytes, most significant first (as RESET takes it).
    storage::Status position(std::array<std::uint8_t, 4>& position) const;
    // The current record's pointer, 0 when there is no current record.
    std::uint64_t pointer() const { return hasCurrent_ ? currentOffset_ + 1 : 0; }

    storage::Status add() { return appendRecord(); }
    storage::Status add(std::size_t length) { return length == 0 ? storage::Status{} : add(); }
    storage::Status append() { return appendRecord(); }
    storage::Status append(std::size_t length) { return add(length); }
    storage::Status flush();
    storage::Status empty();

    // 1 when the next read position is at or beyond the end of the file or at a Ctrl-Z (with
    // CTRLZISEOF on), else 0.
    storage::Status eof(int& atEnd);
    // The current record's text length while a record is current, else the file size.
    storage::Status bytes(std::uint64_t& count) const;

    storage::Status remove();
    storage::Status copy(std::string_view newName);
    storage::Status rename(std::string_view newName);

    storage::Status lock();
    storage::Status lock(unsigned seconds);
    storage::Status unlock();

    // The full path while open, else the name variable.
    std::string name() const;
    storage::Status send(std::string_view optionText, std::string& answer);
    storage::Status clear();

    // Not offered by this driver: 80.
    storage::Status build() const { return unsupported(); }
    storage::Status stream() const { return unsupported(); }
    storage::Status records() const { return unsupported(); }
    storage::Status deleteRecord() const { return unsupported(); }
    storage::Status previous() const { return unsupported(); }
    storage::Status skip(int) const { return unsupported(); }
    storage::Status hold() const { return unsupported(); }
    storage::Status release() const { return unsupported(); }
    storage::Status watch() const { return unsupported(); }
    // Rewriting a record in place would overwrite the following records whenever its text
    // length changed, so it is not offered either.
    storage::Status put() const { return unsupported(); }

    // Where the value stands that failed the last NEXT or GET with 36.
    struct Misfit {
        std::uint64_t line = 0; // from 1: the line feeds before the value, plus one
        std::size_t column = 0; // the value's place in its record, from 1
        std::string text;       // the value as written (its first characters)
    };
    const std::optional<Misfit>& misfit() const { return misfit_; }

    // The first bytes of the file (as many as one read window holds), for a caller that looks
    // at how the text is laid out before reading it.
    storage::Status leadingText(std::span<const std::uint8_t>& bytes);

    bool isOpen() const { return file_ != nullptr; }
    const CsvOptions& options() const { return options_; }
    const CsvBuffer& buffer() const { return buffer_; }
    std::uint64_t fileSize() const { return fileSize_; }

private:
    static storage::Status unsupported() {
        return storage::Status::failure(storage::error::kUnsupportedFunction);
    }
    // What a call on the closed file needs first: a valid declaration, and the file not open
    // (52).
    storage::Status whileClosed() const;
    // whileClosed(), then the full path of the name variable.
    storage::Status closedPath(std::string& path) const;
    // The full path of a name (45 when blank, malformed or longer than 259 characters).
    storage::Status fullName(std::string_view name, std::string& path) const;
    // A missing file in a missing directory is error 3.
    int withDirectory(int error, const std::string& path) const;
    // COPY (`move` false) and RENAME (`move` true) of the closed file to another name.
    storage::Status transfer(std::string_view newName, bool move);
    storage::Status lockWith(std::optional<unsigned> seconds);
    storage::Status appendRecord();
    storage::Status readAt(std::uint64_t offset);
    // The window a read loads: the buffer, or less for a record much shorter than it.
    std::size_t windowSize() const;
    // The bytes [offset, offset + length) of the file, from the buffer when QUICKSCAN allows.
    int bytesAt(std::uint64_t offset, std::size_t length, std::span<const std::uint8_t>& bytes);
    int refreshSize();
    // The line of the byte at `offset`: the line feeds before it, plus one.
    int lineAt(std::uint64_t offset, std::uint64_t& line);
    void resetState();

    CsvDeclaration declaration_;
    std::span<std::uint8_t> record_;
    storage::os::FileSystem& fileSystem_;
    CsvFieldTable fields_;
    storage::Status declarationStatus_;
    std::function<void()> waitOneSecond_;
    std::string nameVariable_;

    // While open.
    std::unique_ptr<storage::os::OsFile> file_;
    std::string path_;
    CsvOptions options_;
    CsvRecordCodec codec_{fields_, options_};
    CsvBuffer buffer_;
    std::uint64_t fileSize_ = 0;
    std::uint64_t nextPosition_ = 0; // 1-based; 0 = not set
    std::uint64_t currentOffset_ = 0;
    std::uint64_t currentLength_ = 0;
    bool hasCurrent_ = false;
    std::optional<Misfit> misfit_;
    bool readOnly_ = false;
    bool shared_ = false;
    bool exclusive_ = false;
    unsigned lockCount_ = 0;
};

} // namespace shv::exchange
