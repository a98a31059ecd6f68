/*
 * Reads, walks and appends the records of a delimited text file by byte offset. Positions handed
 * in are offsets plus one, which leaves 0 free to mean no position. Sequential and direct reads
 * both end in readAt, which refreshes the file size, fetches bytes through bytesAt and has the
 * codec decode them into record_; of the two, only the sequential read moves nextPosition_, and
 * once it has run out or failed to read, a SET must come first. hasCurrent_ tells whether
 * currentOffset_ and currentLength_ describe a record. Appends go to fileSize_, so that value is
 * refreshed before the write.
 */
#include "exchange/CsvFile.h"

#include <algorithm>
#include <new>

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

namespace {
// Counts as the end of the data only where a record would start, and only with ctrlZIsEof on;
// readAt and eof both test for it.
constexpr std::uint8_t kCtrlZ = 26;
}

// Chooses how many bytes to ask for when a record is read: room for twice the record length plus
// two bytes per field and one delimiter, or the whole buffer size if that is too much. With a
// buffer of 1024, 37 fields and a two-byte end of record, a record length of 400 gives 800 < 872
// and a window of 876; a length of 450 gives 900, so the window is 1024. The sums are signed
// because the right side can fall below 0 for a small buffer.
std::size_t CsvFile::windowSize() const {
    const auto buffer = static_cast<std::int64_t>(options_.bufferSize);
    const auto longer = static_cast<std::int64_t>(
        std::max(options_.fieldDelimiter.size(), options_.endOfRecord.size()));
    const auto entries = static_cast<std::int64_t>(fields_.fields().size());
    const auto recordLength = static_cast<std::int64_t>(declaration_.table.recordLength);
    // record length < buffer / 2 - longer - 2 x entries, without rounding the half
    if (2 * recordLength < buffer - 2 * longer - 4 * entries)
        return static_cast<std::size_t>(longer + 2 * entries + 2 * recordLength);
    return options_.bufferSize;
}

int CsvFile::bytesAt(std::uint64_t offset, std::size_t length,
                     std::span<const std::uint8_t>& bytes) {
    if (!buffer_.buffered())
        return buffer_.load(offset, length, bytes);
    // Bytes already in the buffer serve only if they cover the whole request; a partial match is
    // loaded again from offset.
    bytes = buffer_.covered(offset, length);
    if (bytes.size() == length && length > 0)
        return 0;
    // Buffered reads fill the whole buffer, so that the records after this one are served
    // from it too.
    const std::uint64_t rest = fileSize_ > offset ? fileSize_ - offset : 0;
    const std::size_t fill =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), rest));
    // The load asks for at least length, even when that exceeds the buffer. With a buffer of 512
    // and a file of 1000 bytes, a request for 100 at offset 700 loads the remaining 300, and the
    // surplus is trimmed off below.
    if (const int failure = buffer_.load(offset, std::max(length, fill), bytes))
        return failure;
    bytes = bytes.first(std::min(length, bytes.size()));
    return 0;
}

// Only a shared open without quickScan measures the file again, since others may have extended it;
// otherwise fileSize_ stays as last known. If the file has 1000 bytes and a dirty buffer starts at
// 1000 with 40 valid, the size is 1040.
int CsvFile::refreshSize() {
    if (!shared_ || options_.quickScan)
        return 0;
    std::uint64_t length = 0;
    if (const int failure = file_->length(length))
        return failure;
    // Bytes still in the buffer count even before they reach the file.
    fileSize_ = std::max(length, buffer_.dirty() ? buffer_.start() + buffer_.valid() : 0);
    return 0;
}

int CsvFile::lineAt(std::uint64_t offset, std::uint64_t& line) {
    line = 1;
    const std::size_t chunk = std::max<std::size_t>(buffer_.size(), 1);
    for (std::uint64_t at = 0; at < offset;) {
        std::span<const std::uint8_t> bytes;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, offset - at));
        if (const int failure = bytesAt(at, length, bytes))
            return failure;
        // A read that brings nothing would leave `at` where it is, so the loop has to stop here.
        if (bytes.empty())
            break;
        line += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        at += bytes.size();
    }
    return 0;
}

Status CsvFile::leadingText(std::span<const std::uint8_t>& bytes) {
    bytes = {};
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (const int failure = refreshSize())
        return Status::failure(failure);
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(windowSize(), fileSize_));
    if (length == 0)
        return Status::success();
    return Status::failure(bytesAt(0, length, bytes));
}

Status CsvFile::readAt(std::uint64_t offset) {
    // Cleared before anything can fail, so a failed read never leaves the previous record looking
    // current.
    hasCurrent_ = false;
    misfit_.reset();
    if (const int failure = refreshSize())
        return Status::failure(failure);
    if (offset >= fileSize_)
        return Status::failure(error::kRecordNotAvailable);
    const std::size_t window = windowSize();
    std::span<const std::uint8_t> first;
    if (const int failure = bytesAt(
            offset, static_cast<std::size_t>(std::min<std::uint64_t>(window, fileSize_ - offset)),
            first))
        return Status::failure(failure);
    if (first.empty() || (options_.ctrlZIsEof && first[0] == kCtrlZ))
        return Status::failure(error::kRecordNotAvailable);

    // A record longer than the window is read on through further windows, so a long line is
    // never cut into several records.
    int readFailure = 0;
    // The callback can only hand back bytes, so a read error is kept in readFailure and shown to
    // the codec as the end of the text. Once set, it stops further reads.
    CsvTextReader text(first, offset, [&](std::uint64_t at, std::size_t atLeast) {
        std::span<const std::uint8_t> more;
        if (at >= fileSize_ || readFailure != 0)
            return more;
        const auto length = std::min<std::uint64_t>(std::max(window, atLeast), fileSize_ - at);
        if (const int failure = bytesAt(at, static_cast<std::size_t>(length), more)) {
            readFailure = failure;
            more = {};
        }
        return more;
    });
    std::optional<CsvMisfit> misfit;
    const std::uint64_t length = codec_.decode(text, record_, &misfit);
    // Tested before the misfit, because text cut short by a read error may itself look like bad
    // data.
    if (readFailure != 0)
        return Status::failure(readFailure);
    if (misfit) {
        Misfit where{0, misfit->column, std::move(misfit->text)};
        // The line number is worked out only for a misfit, as it means reading the file from its
        // start.
        if (const int failure = lineAt(misfit->position, where.line))
            return Status::failure(failure);
        misfit_ = std::move(where);
        return Status::failure(error::kInvalidDataFile);
    }
    currentOffset_ = offset;
    currentLength_ = length;
    hasCurrent_ = true;
    return Status::success();
}

Status CsvFile::set() {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    nextPosition_ = 1;
    return Status::success();
}

Status CsvFile::set(std::uint64_t pointer) {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    // Pointer 0 is taken as the start of the file, since a nextPosition_ of 0 would mean that the
    // sequence has ended.
    nextPosition_ = pointer == 0 ? 1 : pointer;
    return Status::success();
}

Status CsvFile::reset(std::array<std::uint8_t, 4> position) {
    std::uint64_t pointer = 0;
    // The highest byte comes first, as position writes it: 0, 0, 1, 44 gives 300, which is byte
    // offset 299.
    for (std::uint8_t byte : position)
        pointer = pointer << 8 | byte;
    return set(pointer);
}

Status CsvFile::next() {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (nextPosition_ == 0) {
        hasCurrent_ = false;
        return Status::failure(error::kRecordNotAvailable);
    }
    Status read;
    try {
        // nextPosition_ is one above the offset. A record at offset 0 with length 40 makes it 41,
        // so the following call reads at offset 40.
        read = readAt(nextPosition_ - 1);
    } catch (const std::bad_alloc&) {
        read = Status::failure(error::kInsufficientMemory);
    }
    // Running out of records (or failing to read) ends the sequence: SET starts a new one.
    nextPosition_ = read.ok() ? currentOffset_ + currentLength_ + 1 : 0;
    return read;
}

// Reads one record directly and leaves nextPosition_ alone, so a sequence under way goes on where
// it was.
Status CsvFile::get(std::uint64_t pointer) {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (pointer == 0)
        return Status::success(); // reads nothing
    try {
        return readAt(pointer - 1);
    } catch (const std::bad_alloc&) {
        return Status::failure(error::kInsufficientMemory);
    }
}

Status CsvFile::position(std::array<std::uint8_t, 4>& position) const {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    // Four bytes hold at most 4294967295; a record beyond that has no position to give and is
    // refused rather than cut short.
    if (!hasCurrent_ || pointer() > UINT32_MAX)
        return Status::failure(error::kRecordNotAvailable);
    const std::uint64_t value = pointer();
    for (std::size_t i = 0; i < 4; ++i)
        position[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
    return Status::success();
}

Status CsvFile::appendRecord() {
    if (!declarationStatus_.ok())
        return declarationStatus_;
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (readOnly_)
        return Status::failure(error::kAccessDenied);
    // In shared mode the first byte of the file is locked while the record is written.
    if (shared_ && lockCount_ == 0 && file_->tryLock(0, 1) != 0)
        return Status::failure(error::kAccessDenied);
    // Counted even when a lock was already held, so the decrement at the end gives the lock back
    // only if this append took it.
    ++lockCount_;

    Status written;
    // Done after the lock is taken, so that a shared open without quickScan writes behind what
    // others have added by then.
    if (const int failure = refreshSize()) {
        written = Status::failure(failure);
    } else {
        try {
            const std::string text = codec_.encode(record_);
            const auto bytes =
                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            if (buffer_.write(fileSize_, bytes) != 0) {
                // Cut off what a failed write may have left behind the last whole record;
                // unwritten buffered bytes (retried later) and other writers' bytes stay.
                if (!shared_ && !buffer_.dirty())
                    file_->setLength(fileSize_);
                written = Status::failure(error::kAccessDenied);
            } else {
                // The appended record becomes the current one, while nextPosition_ stays where it
                // was.
                currentOffset_ = fileSize_;
                currentLength_ = text.size();
                hasCurrent_ = true;
                fileSize_ += text.size();
            }
        } catch (const std::bad_alloc&) {
            written = Status::failure(error::kInsufficientMemory);
        }
    }

    if (--lockCount_ == 0 && shared_)
        file_->unlock(0, 1);
    return written;
}

Status CsvFile::flush() {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    // Buffered bytes must reach the file first, or flushing the file would miss them.
    if (const int failure = buffer_.writeOut())
        return Status::failure(failure);
    return Status::failure(file_->flush());
}

Status CsvFile::empty() {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (readOnly_)
        return Status::failure(error::kAccessDenied);
    if (!exclusive_)
        return Status::failure(error::kExclusiveAccessRequired);
    if (const int failure = file_->setLength(0))
        return Status::failure(failure);
    // The buffer is dropped only after the file was cut, and without being written out; its old
    // bytes would otherwise come back into the emptied file.
    buffer_.discard();
    fileSize_ = 0;
    hasCurrent_ = false;
    return Status::success();
}

// Tells whether the next sequential read would find no record, without moving nextPosition_. A
// sequence that has already ended is an error here, with atEnd left at 0.
Status CsvFile::eof(int& atEnd) {
    atEnd = 0;
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (nextPosition_ == 0)
        return Status::failure(error::kRecordNotAvailable);
    if (const int failure = refreshSize())
        return Status::failure(failure);
    const std::uint64_t offset = nextPosition_ - 1;
    if (offset >= fileSize_) {
        atEnd = 1;
        return Status::success();
    }
    if (options_.ctrlZIsEof) {
        std::span<const std::uint8_t> byte;
        if (const int failure = bytesAt(offset, 1, byte))
            return Status::failure(failure);
        atEnd = byte.empty() || byte[0] == kCtrlZ ? 1 : 0;
    }
    return Status::success();
}

Status CsvFile::bytes(std::uint64_t& count) const {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    // After a failed read there is no current record, so the answer is then the file size.
    count = hasCurrent_ ? currentLength_ : fileSize_;
    return Status::success();
}

} // namespace shv::exchange
