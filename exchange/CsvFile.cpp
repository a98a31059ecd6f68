/*
 * Carries a comma-delimited file through its life: checking the declaration, creating, opening and
 * closing the file, removing, copying or renaming it, and changing its options. The constructor
 * stores the result of the declaration check, and later calls answer with it instead of working on
 * a bad field table. File management calls pass whileClosed() first, then resolve the name
 * variable to a full path. open() fills the state that belongs to an open file and resetState()
 * empties it; a non-null file_ is what marks the file as open.
 */
#include "exchange/CsvFile.h"

#include "base/FolderOf.h"
#include "storage/table/Blanks.h"

#include <chrono>
#include <new>
#include <thread>

namespace shv::exchange {

using storage::Status;
using storage::os::OpenMode;
namespace error = storage::error;
using storage::withoutTrailingBlanks;

namespace {

constexpr std::size_t kMaxPathLength = 259;
constexpr int kPathNotFound = 3;

} // namespace

CsvFile::CsvFile(CsvDeclaration declaration, std::span<std::uint8_t> record,
                 storage::os::FileSystem& fileSystem)
    : declaration_(std::move(declaration)), record_(record), fileSystem_(fileSystem),
      waitOneSecond_([] { std::this_thread::sleep_for(std::chrono::seconds(1)); }) {
    // A constructor has no Status to return, so the failure is kept for later calls. A record
    // buffer longer than the declared length is accepted; a shorter one would let fields reach
    // past its end.
    declarationStatus_ = CsvFieldTable::build(declaration_.table, fields_);
    if (declarationStatus_.ok() && record_.size() < declaration_.table.recordLength)
        declarationStatus_ = Status::failure(error::kInvalidRecordDeclaration);
}

// Last attempt for a file that was not closed. Both results are dropped, so a caller who needs to
// know that the bytes arrived must call close() first.
CsvFile::~CsvFile() {
    if (file_) {
        buffer_.writeOut();
        file_->flush();
    }
}

Status CsvFile::fullName(std::string_view name, std::string& path) const {
    const std::string_view trimmed = withoutTrailingBlanks(name);
    if (trimmed.empty())
        return Status::failure(error::kInvalidFilename);
    path = fileSystem_.fullPath(std::string(trimmed));
    // An empty result counts as a malformed name. A full path of 259 characters passes, one of 260
    // does not; the limit applies after the name is expanded.
    if (path.empty() || path.size() > kMaxPathLength)
        return Status::failure(error::kInvalidFilename);
    return Status::success();
}

int CsvFile::withDirectory(int failure, const std::string& path) const {
    // Other codes pass through unchanged, 0 for success included, so callers can wrap a result
    // without testing it first.
    if (failure != error::kFileNotFound)
        return failure;
    return fileSystem_.isDirectory(base::folderOf(path)) ? failure : kPathNotFound;
}

// Discards whatever the buffer still holds, so writeOut() must have succeeded before this is
// called on an open file. The name variable, the declaration and options_ are kept.
void CsvFile::resetState() {
    file_.reset();
    path_.clear();
    buffer_ = CsvBuffer();
    fileSize_ = 0;
    nextPosition_ = 0;
    currentOffset_ = 0;
    currentLength_ = 0;
    hasCurrent_ = false;
    misfit_.reset();
    readOnly_ = false;
    shared_ = false;
    exclusive_ = false;
    lockCount_ = 0;
}

Status CsvFile::whileClosed() const {
    if (!declarationStatus_.ok())
        return declarationStatus_;
    if (file_)
        return Status::failure(error::kFileAlreadyOpen);
    return Status::success();
}

Status CsvFile::closedPath(std::string& path) const {
    if (Status closed = whileClosed(); !closed.ok())
        return closed;
    return fullName(nameVariable_, path);
}

Status CsvFile::create() {
    // Uses whileClosed() rather than closedPath() so that a missing create attribute is reported
    // ahead of a bad name.
    if (Status closed = whileClosed(); !closed.ok())
        return closed;
    if (!declaration_.table.createAllowed)
        return Status::failure(error::kNoCreateAttribute);
    std::string path;
    if (Status named = fullName(nameVariable_, path); !named.ok())
        return named;
    // Nobody else may have the file open while it is replaced.
    std::unique_ptr<storage::os::OsFile> created;
    const int failure =
        fileSystem_.create(path, OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyAll), created);
    // Also the way out on success, relying on a failure code of 0 making an ok Status. The handle
    // is local and file_ stays null, so the file still has to be opened afterwards.
    return Status::failure(withDirectory(failure, path));
}

Status CsvFile::open(OpenMode mode) {
    std::string path;
    if (Status closed = closedPath(path); !closed.ok())
        return closed;
    // Held locally until nothing more can fail: an early return drops the handle and leaves the
    // members as they were.
    std::unique_ptr<storage::os::OsFile> opened;
    if (const int failure = fileSystem_.open(path, mode, opened))
        return Status::failure(withDirectory(failure, path));
    std::uint64_t length = 0;
    if (const int failure = opened->length(length))
        return Status::failure(failure);

    const std::size_t recordLength = declaration_.table.recordLength;
    // The defaults depend on the open mode and record length; the declared option text is applied
    // second so that it overrides them.
    CsvOptions options = CsvOptions::defaults(mode, recordLength);
    applyCsvOptionText(options, declaration_.optionText, recordLength);

    resetState();
    file_ = std::move(opened);
    path_ = path;
    options_ = options;
    // The buffer gets a plain pointer while file_ keeps ownership, so the two must be replaced
    // together, as resetState() does.
    buffer_.attach(file_.get());
    buffer_.resize(options_.bufferSize); // nothing is unwritten yet
    buffer_.setBuffered(options_.quickScan);
    fileSize_ = length;
    readOnly_ = mode.access() == OpenMode::kReadOnly;
    // A share mode not named in these two lines sets neither flag, so one cannot be derived from
    // the other.
    shared_ = mode.share() == OpenMode::kDenyNone;
    exclusive_ = mode.share() == OpenMode::kDenyWrite || mode.share() == OpenMode::kDenyAll;
    return Status::success();
}

Status CsvFile::close() {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    // A failure keeps the file open with its unwritten bytes, so that CLOSE can be tried again.
    if (const int failure = buffer_.writeOut())
        return Status::failure(failure);
    // Must follow writeOut(): flushing the file does not cover bytes that are still in buffer_.
    if (const int failure = file_->flush())
        return Status::failure(failure);
    resetState();
    return Status::success();
}

Status CsvFile::remove() {
    std::string path;
    if (Status closed = closedPath(path); !closed.ok())
        return closed;
    return Status::failure(withDirectory(fileSystem_.remove(path), path));
}

Status CsvFile::copy(std::string_view newName) {
    return transfer(newName, false);
}

Status CsvFile::rename(std::string_view newName) {
    return transfer(newName, true);
}

Status CsvFile::transfer(std::string_view newName, bool move) {
    std::string from;
    if (Status closed = closedPath(from); !closed.ok())
        return closed;
    std::string to;
    if (Status named = fullName(newName, to); !named.ok())
        return named;
    const int result = move ? fileSystem_.rename(from, to) : fileSystem_.copy(from, to);
    // The directory test looks at the source path, so error 3 from it means the source's folder is
    // missing, not the target's.
    return Status::failure(withDirectory(result, from));
}

std::string CsvFile::name() const {
    // A name set while the file is open shows up here after it is closed.
    return file_ ? path_ : std::string(withoutTrailingBlanks(nameVariable_));
}

Status CsvFile::send(std::string_view optionText, std::string& answer) {
    answer.clear();
    if (!declarationStatus_.ok())
        return declarationStatus_;
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    // The option is tried on a copy because resizing the buffer can fail. answer was cleared above
    // and is filled at the end, so it stays empty on failure.
    CsvOptions changed = options_;
    std::string previous = applyCsvOption(changed, optionText, declaration_.table.recordLength);
    if (changed.bufferSize != options_.bufferSize)
        if (const int failure = buffer_.resize(changed.bufferSize))
            return Status::failure(failure); // the options stay as they were
    buffer_.setBuffered(changed.quickScan);
    options_ = changed;
    answer = std::move(previous);
    return Status::success();
}

Status CsvFile::clear() {
    if (!declarationStatus_.ok())
        return declarationStatus_;
    // Needs a usable declaration but no open file, since it works on the record buffer alone.
    codec_.clear(record_);
    return Status::success();
}

} // namespace shv::exchange
