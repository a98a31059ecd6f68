// The physical file: operations, header refresh, reading pages through the zone table and the
// log map, and the page store and page mover that the tree and the zones work through. The
// commit is in Commit.cpp, the recovery of an interrupted commit in Recovery.cpp.
#include "storage/tree/PhysicalFile.h"

#include "storage/container/PageImage.h"
#include "storage/tree/Locks.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>
#include <chrono>

namespace shv::storage {

namespace {

constexpr std::size_t kCacheLine = 64;

std::uint32_t clockSlot() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) % locks::kReaderSlots);
}

} // namespace

PhysicalFile::PhysicalFile(PhysicalFileRegistry& registry, std::string path,
                           std::unique_ptr<os::OsFile> handle, os::OpenMode mode)
    : registry_(registry), path_(std::move(path)), handle_(std::move(handle)), mode_(mode),
      share_(shareModeOf(mode)), readerSlot_(clockSlot()) {}

PhysicalFile::~PhysicalFile() {
    abandon();
}

// The header is read for the open as a reading operation would read it.
Status PhysicalFile::open() {
    if (Status s = beginOperation(false); !s) {
        return s;
    }
    const Status s = refresh();
    const Status ended = endOperation();
    return s.ok() ? ended : s;
}

Status PhysicalFile::beginOperation(bool write) {
    if (damaged()) {
        return damage_;
    }
    if (write && !writable()) {
        return Status::failure(error::kAccessDenied);
    }
    if (write && writeError_ != 0) {
        return Status::failure(writeError_); // no more changes until the file is closed
    }
    return enterOperation(write);
}

Status PhysicalFile::enterOperation(bool write) {
    if (!write || inWriteMode()) {
        return take(write ? FileStep::kBeginWriting : FileStep::kBeginReading);
    }
    if (!allows(FileStep::kBeginWriting)) {
        return refuseStep();
    }
    if (share_ == ShareMode::kShared) {
        // The header read under the reader lock is not good enough for a writer.
        if (Status s = setLockLevel(LockLevel::kNone); !s) {
            return s;
        }
        leaveFresh();
        if (Status s = setLockLevel(operationLevel(share_, true)); !s) {
            (void)take(FileStep::kEnd);
            return s;
        }
    }
    if (Status s = take(FileStep::kBeginWriting); !s) {
        return s;
    }
    if (recoveryPending_) {
        leaveFresh(); // a writer repairs the pending log before it changes anything
    }
    return Status::success();
}

Status PhysicalFile::endOperation() {
    if (inTransaction_) {
        return take(FileStep::kEndListed);
    }
    if (!allows(FileStep::kEnd)) {
        return refuseStep();
    }
    Status result;
    if (inWriteMode() && (changed_ || cache_.changedCount() > 0) && !damaged()) {
        result = commit();
    }
    if (Status s = take(FileStep::kEnd); !s) {
        return s;
    }
    (void)setLockLevel(LockLevel::kNone);
    leaveFresh();
    return result;
}

void PhysicalFile::setInTransaction(bool listed) {
    inTransaction_ = listed;
}

Status PhysicalFile::take(FileStep step) {
    const std::optional<FileState> next = stateAfter(state_, step);
    if (!next) {
        return refuseStep();
    }
    state_ = *next;
    return Status::success();
}

Status PhysicalFile::refuseStep() {
    markDamaged(Status::corrupt(status::kStepNotAllowed));
    return damage_;
}

void PhysicalFile::leaveFresh() {
    if (headerState_ == HeaderState::kFresh) {
        headerState_ = HeaderState::kKept;
    }
}

// The locks of a level (Locks.h): a reader slot, the writer byte, the range of every reader
// slot. Leaving a level lets go of what the next one does not hold (the range first, then the
// reader slot, then the writer byte); an allowed step takes at most one lock, so a lock that
// is not granted leaves the level as it was.
Status PhysicalFile::setLockLevel(LockLevel to) {
    const LockLevel from = lockLevel_;
    if (from == to) {
        return Status::success();
    }
    if (!lockStepAllowed(share_, from, to)) {
        return refuseStep();
    }
    auto holdsReader = [](LockLevel level) { return level == LockLevel::kReaderSlot; };
    auto holdsWriter = [this](LockLevel level) {
        return level == LockLevel::kWriter ||
               (level == LockLevel::kAllReaders && share_ == ShareMode::kShared);
    };
    auto holdsAll = [](LockLevel level) { return level == LockLevel::kAllReaders; };
    if (holdsAll(from) && !holdsAll(to)) {
        handle_->unlock(locks::kAllReadersOffset, locks::kAllReadersLength);
    }
    if (holdsReader(from) && !holdsReader(to)) {
        handle_->unlock(locks::readerByte(readerSlot_), 1);
    }
    if (holdsWriter(from) && !holdsWriter(to)) {
        handle_->unlock(locks::kWriterByte, 1);
    }
    int e = 0;
    if (holdsWriter(to) && !holdsWriter(from)) {
        e = locks::lockWaiting(*handle_, locks::kWriterByte, 1);
    } else if (holdsReader(to) && !holdsReader(from)) {
        e = locks::lockReaderSlot(*handle_, readerSlot_);
    } else if (holdsAll(to) && !holdsAll(from)) {
        e = locks::lockWaiting(*handle_, locks::kAllReadersOffset, locks::kAllReadersLength);
    }
    if (e != 0) {
        return Status::failure(e);
    }
    lockLevel_ = to;
    return Status::success();
}

// A commit that is done or dropped goes back to the locks of the modifying operation.
void PhysicalFile::unlockAllReaders() {
    if (lockLevel_ == LockLevel::kAllReaders) {
        (void)setLockLevel(operationLevel(share_, true));
    }
}

void PhysicalFile::abandon() {
    discardChanges();
    (void)setLockLevel(LockLevel::kNone);
    (void)take(FileStep::kAbandon);
    inTransaction_ = false;
}

void PhysicalFile::markDamaged(Status status) {
    if (!status.ok() && !damaged()) {
        damage_ = status;
    }
}

Status PhysicalFile::refresh() {
    if (damaged()) {
        return damage_;
    }
    if (state_ == FileState::kIdle) {
        return refuseStep(); // pages are read inside an operation, which takes and leaves the locks
    }
    cache_.trim();
    if (headerState_ == HeaderState::kFresh) {
        return Status::success();
    }
    if (lockLevel_ == LockLevel::kNone) {
        if (Status s = setLockLevel(operationLevel(share_, inWriteMode())); !s) {
            return s;
        }
    }
    // In the deny-write and exclusive modes nobody else writes: a header once read stays.
    const bool mustRead = headerState_ == HeaderState::kUnread || share_ == ShareMode::kShared ||
                          (recoveryPending_ && inWriteMode());
    if (mustRead) {
        if (Status s = refreshFromDisk(); !s) {
            return s;
        }
    }
    headerState_ = HeaderState::kFresh;
    return Status::success();
}

Status PhysicalFile::readHeaderFromDisk(FileHeader& header, bool& newFile) {
    std::vector<std::uint8_t> bytes;
    std::size_t got = 0;
    if (Status s = readBytes(0, bytes, format::kHeaderSize, true, &got); !s) {
        return s;
    }
    bytes.resize(got);
    // A file of 0 bytes is a new file; so is one holding only the start of the header that a
    // new file's first commit writes, which is all an interrupted first write can leave.
    const auto fresh = FileHeader{}.serialize();
    newFile = got < format::kHeaderSize && std::equal(bytes.begin(), bytes.end(), fresh.begin());
    if (newFile) {
        bytes.clear();
    }
    return FileHeader::parse(bytes, header);
}

void PhysicalFile::takeHeader(const FileHeader& header) {
    header_ = header;
    committed_ = header;
    zones_ = ZoneTable::fromHeader(header);
    committedZones_ = zones_;
    committedEnd_ = committedZones_.logicalEnd();
}

Status PhysicalFile::refreshFromDisk() {
    FileHeader disk;
    bool newFile = false;
    if (Status s = readHeaderFromDisk(disk, newFile); !s) {
        return s;
    }
    const bool repair = recoveryPending_ && inWriteMode();
    if (headerState_ != HeaderState::kUnread && !repair &&
        disk.commitCounter <= committed_.commitCounter) {
        return Status::success(); // nobody committed since: the cache stays valid
    }
    cache_.clear();
    logMap_.clear();
    lastWritten_.clear();
    takeHeader(disk);
    headerState_ = HeaderState::kKept;
    recoveryPending_ = false;
    changed_ = false;
    treeCreated_ = false;
    if (disk.logPending()) {
        if (Status s = recover(disk); !s) {
            cache_.clear();
            logMap_.clear();
            headerState_ = HeaderState::kUnread;
            return s;
        }
    }
    return Status::success();
}

Status PhysicalFile::recover(const FileHeader& disk) {
    return recoverLog(*this, *this, disk);
}

void PhysicalFile::dropPages() {
    cache_.clear();
}

void PhysicalFile::takeRecoveredHeader(const FileHeader& header, const LogMap& map) {
    takeHeader(header);
    logMap_ = map;
}

Status PhysicalFile::findUnrefreshed(std::span<const std::uint8_t> key,
                                     std::optional<Entry>& entry) {
    const HeaderState was = headerState_;
    headerState_ =
        HeaderState::kFresh; // the tree must not refresh the header from inside the refresh
    const Status found = tree_.find(key, entry);
    headerState_ = was;
    return found;
}

Status PhysicalFile::holdWriterForRepair(bool& taken) {
    taken = false;
    if (share_ != ShareMode::kDenyWrite || lockLevel_ == LockLevel::kWriter) {
        return Status::success();
    }
    if (Status s = setLockLevel(LockLevel::kWriter); !s) {
        return s;
    }
    taken = true;
    return Status::success();
}

void PhysicalFile::releaseWriterAfterRepair(bool taken) {
    if (taken) {
        (void)setLockLevel(LockLevel::kNone);
    }
}

bool PhysicalFile::hasTree() const {
    return committed_.commitCounter != 0 || treeCreated_;
}

Status PhysicalFile::createTree() {
    Page& root = createPage(0);
    root.entries.push_back(Entry{});
    root.sizeEstimate = static_cast<std::uint16_t>(root.computeSizeEstimate());
    header_.rootPage = root.number;
    treeCreated_ = true;
    return Status::success();
}

void PhysicalFile::setRootNumber(std::int32_t number) {
    header_.rootPage = number;
    changed_ = true;
}

std::uint64_t PhysicalFile::sourceAddress(std::uint64_t address) const {
    return logMap_.sourceOf(address);
}

Status PhysicalFile::readImage(std::int32_t number, bool mayMap,
                               std::span<const std::uint8_t>& image, bool& mapped) {
    mapped = false;
    std::uint32_t units = 0;
    if (Status s = committedZones_.zoneOf(number, units); !s) {
        return s;
    }
    // A page is decoded where it lies in the mapping of the file, without a system call or a
    // copy, and only the pages asked for are touched. Without the mapping, a page right after
    // the one read before in its zone is a walk, so it is read on ahead, in a few large reads;
    // a page among those read ahead comes from there.
    const bool walking = readAhead_.walking(units, number);
    const std::uint64_t length = units * format::kUnitSize;
    if (mayMap &&
        !readAhead_.holds(units, format::pageAddress(number), length, committed_.commitCounter) &&
        mappedCommitted(number, units, image)) {
        mapped = true;
        readAhead_.noteRead(units, number);
        // Asked for all at once, the image's cache lines arrive together instead of one
        // after another as the decoding reaches them.
        for (std::size_t at = 0; at < image.size(); at += kCacheLine) {
            __builtin_prefetch(image.data() + at);
        }
        return Status::success();
    }
    constexpr std::uint64_t kWalkBytesAhead = std::uint64_t{32} << 10;
    const std::uint64_t pagesAhead = walking ? kWalkBytesAhead / length : 1;
    if (Status s = readCommitted(number, units, pagesAhead, pageImage_); !s) {
        return s;
    }
    image = pageImage_;
    return Status::success();
}

// An image from the mapping that does not decode, or some of whose bytes were found past the
// file's end while it was decoded (the file was cut underneath; they read as zeros), is read
// and decoded once more without the mapping: the read says what is wrong (a short read, or
// the damage that the decoding finds), as it would have without a mapping.
template <typename Decode>
Status PhysicalFile::decodeCommitted(std::int32_t number, Decode decode) {
    std::span<const std::uint8_t> image;
    bool mapped = false;
    if (Status s = readImage(number, true, image, mapped); !s) {
        return s;
    }
    const Status decoded = decode(image);
    if (!mapped || (handle_->mappingIntact() && decoded.ok())) {
        return decoded;
    }
    if (Status s = readImage(number, false, image, mapped); !s) {
        return s;
    }
    return decode(image);
}

// Only committed pages come from the mapping, never bytes at or past the committed logical
// end (the log area of a commit lies there), and none while a pending log is read through:
// its pages are read one by one through the log map.
bool PhysicalFile::mappedCommitted(std::int32_t number, std::uint32_t units,
                                   std::span<const std::uint8_t>& image) {
    return logMap_.empty() && handle_->mappedAt(format::pageAddress(number),
                                                units * format::kUnitSize, committedEnd_, image);
}

Status PhysicalFile::loadPage(std::int32_t number, Page*& page) {
    if ((page = cache_.find(number)) != nullptr) {
        return Status::success();
    }
    // A page this commit holds as an image (moved, or a parent with a child number changed)
    // comes back as a changed page, to be written where it is.
    const auto moved = changedImages_.find(number);
    const bool wasMoved = moved != changedImages_.end();
    Page decoded;
    auto decode = [&decoded](std::span<const std::uint8_t> image) {
        decoded = Page();
        return decodePage(image, decoded);
    };
    if (Status s = wasMoved ? decode(moved->second) : decodeCommitted(number, decode); !s) {
        return s;
    }
    decoded.number = number;
    if (wasMoved) {
        changedImages_.erase(moved);
        page = &cache_.insertChanged(std::move(decoded));
    } else {
        page = &cache_.insertClean(std::move(decoded));
    }
    return Status::success();
}

Status PhysicalFile::readPage(std::int32_t number, PageView& view) {
    if (cache_.view(number, view)) {
        return Status::success();
    }
    if (changedImages_.contains(number)) {
        // A page this commit holds as an image is held only as a changed page from now on.
        Page* page = nullptr;
        if (Status s = loadPage(number, page); !s) {
            return s;
        }
        view = PageView(*page);
        return Status::success();
    }
    FlatPage decoded;
    auto decode = [&decoded](std::span<const std::uint8_t> image) {
        decoded = FlatPage();
        return decodeFlatPage(image, decoded);
    };
    if (Status s = decodeCommitted(number, decode); !s) {
        return s;
    }
    decoded.number = number;
    view = PageView(cache_.insertFlat(std::move(decoded)));
    return Status::success();
}

void PhysicalFile::markChanged(Page& page) {
    cache_.markChanged(page);
    changed_ = true;
}

Page& PhysicalFile::createPage(std::uint8_t level) {
    Page page;
    page.number = nextTemporary_--;
    page.level = level;
    page.sizeEstimate = static_cast<std::uint16_t>(format::kPageHeaderSize);
    changed_ = true;
    return cache_.insertChanged(std::move(page));
}

Status PhysicalFile::freePage(Page& page) {
    const std::int32_t number = page.number;
    cache_.erase(number);
    changed_ = true;
    if (number < 0) {
        return Status::success(); // never placed: no slot to free
    }
    std::uint32_t units = 0;
    if (Status s = zones_.zoneOf(number, units); !s) {
        return s;
    }
    return zones_.release(units, number, *this);
}

Status PhysicalFile::movePage(std::int32_t from, std::int32_t to) {
    if (from >= 0 && to >= 0 && cache_.find(from) == nullptr) {
        return moveUnheldPage(from, to);
    }
    Page* page = nullptr;
    if (Status s = loadPage(from, page); !s) {
        return s;
    }
    if (!cache_.renumber(from, to)) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    markChanged(*page);
    return tree_.updateReference(*page, from, to);
}

// Zone placement moves many pages that nothing else changes (the first page of each zone
// above a growing one, for instance). Such a page keeps its image: it is read once, written
// again with its new own address, and decoded only far enough to find its parent.
Status PhysicalFile::moveUnheldPage(std::int32_t from, std::int32_t to) {
    std::vector<std::uint8_t> image;
    if (auto moved = changedImages_.find(from); moved != changedImages_.end()) {
        image = std::move(moved->second);
        changedImages_.erase(moved);
    } else {
        std::uint32_t units = 0;
        if (Status s = committedZones_.zoneOf(from, units); !s) {
            return s;
        }
        // Without the mapping: a zone moves about one page for each page placed below it, so
        // a commit of few pages reads few ahead.
        constexpr std::uint64_t kMoveBytesAhead = std::uint64_t{256} << 10;
        const std::uint64_t pagesAhead =
            placing_ ? std::min<std::uint64_t>(kMoveBytesAhead / (units * format::kUnitSize),
                                               pagesToPlace_)
                     : 1;
        if (Status s = readCommitted(from, units, pagesAhead, image, CopySource::MappingFirst);
            !s) {
            return s;
        }
    }
    std::uint8_t level = 0;
    std::size_t count = 0;
    std::vector<std::uint8_t>& firstKey = movedKey_;
    if (Status s = decodeFirstKey(image, level, count, firstKey); !s) {
        return s;
    }
    // Padded as this engine pads, whoever wrote the page.
    std::fill(image.begin() + storedSizeOf(image), image.end(), format::kPadding);
    changedImages_[to] = std::move(image);
    changed_ = true;
    if (count == 0) {
        Page empty; // the root, or status 1891
        empty.level = level;
        return tree_.updateReference(empty, from, to);
    }
    return tree_.updateReference(level, firstKey, from, to);
}

// While a commit places pages, the parent of a moved page usually changes in that one child
// number only: its image is changed where it lies (child numbers are never packed) instead of
// the page being decoded now and framed and packed again for the write.
Status PhysicalFile::updateChild(std::int32_t number, std::uint8_t level,
                                 std::span<const std::uint8_t> key, std::int32_t from,
                                 std::int32_t to, bool& updated) {
    if (!placing_ || number < 0 || cache_.isChanged(number)) {
        return PageStore::updateChild(number, level, key, from, to, updated);
    }
    updated = false;
    const auto held = changedImages_.find(number);
    std::vector<std::uint8_t> read;
    if (held == changedImages_.end()) {
        std::uint32_t units = 0;
        if (Status s = committedZones_.zoneOf(number, units); !s) {
            return s;
        }
        if (Status s = readCommitted(number, units, 1, read, CopySource::MappingFirst); !s) {
            return s;
        }
    }
    std::vector<std::uint8_t>& image = held == changedImages_.end() ? read : held->second;
    // The search down to this page chose it for the key; the moved page is the child it names.
    const std::optional<std::size_t> position = childPosition(image, level, from);
    if (!position || !setChildNumber(image, *position, from, to)) {
        return Status::success();
    }
    updated = true;
    if (held == changedImages_.end()) {
        // Padded as this engine pads, whoever wrote the page.
        std::fill(read.begin() + storedSizeOf(read), read.end(), format::kPadding);
        cache_.erase(number); // a clean copy held is stale now
        changedImages_.emplace(number, std::move(read));
        changed_ = true;
    }
    return Status::success();
}

Status PhysicalFile::readCommitted(std::int32_t number, std::uint32_t units,
                                   std::uint64_t pagesAhead, std::vector<std::uint8_t>& image,
                                   CopySource source) {
    const std::uint64_t address = format::pageAddress(number);
    const std::uint64_t length = units * format::kUnitSize;
    if (!logMap_.empty()) {
        // Pages of a pending log are read one by one through its map.
        return readBytes(sourceAddress(address), image, length, false);
    }
    if (lastWritten_.take(number, length, committed_.commitCounter, image)) {
        return Status::success();
    }
    if (readAhead_.take(units, number, address, length, committed_.commitCounter, image)) {
        return Status::success();
    }
    // A copy from the mapping touches the page's own bytes only; one that met a cut file is
    // read again, which gives the short read.
    std::span<const std::uint8_t> mapped;
    if (source == CopySource::MappingFirst && mappedCommitted(number, units, mapped)) {
        image.assign(mapped.begin(), mapped.end());
        if (handle_->mappingIntact()) {
            return Status::success();
        }
    }
    const std::uint64_t zoneEnd =
        std::uint64_t{committedZones_.end[units]} * format::kUnitSize + format::kHeaderSize;
    const std::uint64_t pages =
        zoneEnd <= address ? 1
                           : std::clamp<std::uint64_t>((zoneEnd - address) / length, 1,
                                                       std::max<std::uint64_t>(pagesAhead, 1));
    if (pages == 1) {
        return readBytes(address, image, length, false);
    }
    // What lies ahead may be missing in a damaged file: only this page must be there.
    std::vector<std::uint8_t>& ahead = readAhead_.refill(units, address, committed_.commitCounter);
    std::size_t got = 0;
    if (Status s = readBytes(address, ahead, pages * length, true, &got); !s) {
        ahead.clear();
        return s;
    }
    ahead.resize(got);
    if (got < length) {
        return Status::corrupt(status::kShortRead);
    }
    image.assign(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(length));
    return Status::success();
}

Status PhysicalFile::issueIdentifier(std::array<std::uint8_t, 4>& identifier) {
    if (!inWriteMode()) {
        return Status::corrupt(status::kIdentifierNotWriteMode);
    }
    if (Status s = refresh(); !s) {
        return s.error == error::kFileSystemError
                   ? s
                   : Status::corrupt(status::kIdentifierNotRefreshed);
    }
    const std::uint32_t next = header_.lastIdentifier + 1;
    if ((next >> 24) > 253) {
        return Status::corrupt(status::kIdentifiersExhausted);
    }
    header_.lastIdentifier = next;
    changed_ = true;
    for (std::size_t i = 0; i < 4; ++i) {
        identifier[i] = static_cast<std::uint8_t>(next >> (8 * (3 - i)));
    }
    return Status::success();
}

Status PhysicalFile::setLastIdentifier(std::uint32_t value) {
    if (!inWriteMode()) {
        return Status::corrupt(status::kIdentifierNotWriteMode);
    }
    if (Status s = refresh(); !s) {
        return s;
    }
    header_.lastIdentifier = value;
    changed_ = true;
    return Status::success();
}

Status PhysicalFile::setLengthToLogicalEnd() {
    if (inTransaction_ || !writable() || damaged() || !written_) {
        return Status::success();
    }
    // Also after a failed write: cutting the file to its committed end only gives back what
    // the failed commit appended.
    const bool own = !inOperation();
    if (own) {
        if (Status s = enterOperation(true); !s) {
            return s;
        }
    }
    Status result;
    if (Status s = refresh(); !s) {
        result = Status::corrupt(status::kLengthNotRefreshed);
    } else if (!changed_ && !header_.logPending() && committed_.commitCounter != 0) {
        // (A new file that was never committed stays empty: 512 zero bytes would be no
        // catalogue file at all.)
        if (int e = handle_->setLength(committed_.logicalEnd()); e != 0) {
            result = Status::failure(e);
        }
    }
    if (own) {
        const Status ended = endOperation();
        if (result.ok()) {
            result = ended;
        }
    }
    return result;
}

Status PhysicalFile::readBytes(std::uint64_t offset, std::vector<std::uint8_t>& buffer,
                               std::size_t length, bool allowShort, std::size_t* got) {
    if (length % format::kIoGranule != 0) {
        return Status::corrupt(status::kReadLengthNotGranule);
    }
    // Only the bytes read are looked at (a short read says how many), so a buffer that is
    // reused for the next page is not cleared first.
    buffer.resize(length);
    const os::IoResult result = handle_->readAt(offset, buffer.data(), length);
    if (!result.ok()) {
        return Status::corrupt(status::kReadFailed, result.error);
    }
    if (got != nullptr) {
        *got = result.bytes;
    }
    if (result.bytes < length && !allowShort) {
        return Status::corrupt(status::kShortRead);
    }
    return Status::success();
}

Status PhysicalFile::writeBytes(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    return writeGathered(offset, std::span<const std::span<const std::uint8_t>>(&bytes, 1));
}

Status PhysicalFile::writeGathered(std::uint64_t offset,
                                   std::span<const std::span<const std::uint8_t>> pieces) {
    if (writeError_ != 0) {
        return Status::failure(writeError_); // a write failed already: skip the rest
    }
    std::size_t length = 0;
    for (const std::span<const std::uint8_t> piece : pieces) {
        length += piece.size();
    }
    if (length % format::kIoGranule != 0) {
        return Status::corrupt(status::kWriteLengthNotGranule);
    }
    written_ = true;
    const os::IoResult result = pieces.size() == 1
                                    ? handle_->writeAt(offset, pieces[0].data(), length)
                                    : handle_->writeGathered(offset, pieces);
    if (!result.ok()) {
        writeError_ = result.error;
    } else if (result.bytes < length) {
        writeError_ = error::kAccessDenied; // a short write counts as error 5
    }
    return writeError_ == 0 ? Status::success() : Status::failure(writeError_);
}

Status PhysicalFile::flush() {
    if (writeError_ != 0) {
        return Status::failure(writeError_);
    }
    if (int e = handle_->flush(); e != 0) {
        writeError_ = e;
        return Status::failure(e);
    }
    return Status::success();
}

void PhysicalFile::discardChanges() {
    cache_.clear();
    changedImages_.clear();
    readAhead_.clear();
    logMap_.clear();
    header_ = committed_;
    zones_ = committedZones_;
    pendingHome_.clear();
    writtenHome_.clear();
    lastWritten_.clear();
    changed_ = false;
    treeCreated_ = false;
    if (state_ == FileState::kPhase1Done) {
        (void)take(FileStep::kLeavePhase1); // the all-readers lock goes with the commit's end
    }
    headerState_ = HeaderState::kUnread;
}

} // namespace shv::storage
