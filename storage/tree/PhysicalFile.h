#pragma once

#include "storage/Status.h"
#include "storage/container/FileHeader.h"
#include "storage/container/ZoneTable.h"
#include "storage/os/OsFile.h"
#include "storage/tree/EntryTree.h"
#include "storage/tree/FileState.h"
#include "storage/tree/LogMap.h"
#include "storage/tree/PageCache.h"
#include "storage/tree/PageStore.h"
#include "storage/tree/ReadAhead.h"
#include "storage/tree/Recovery.h"
#include "storage/tree/ShareMode.h"
#include "storage/tree/WrittenPages.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace shv::storage {

class PhysicalFileRegistry;

// One catalogue file as this process holds it: the OS handle, the header copy, the pages in
// memory, the zone placement, the log map of a pending commit log, the locks and the
// transaction membership. Every table opened on the same path shares it (see
// PhysicalFileRegistry). One operation at a time runs on it, and its state (FileState.h)
// moves only by these steps (the table in FileState.cpp); any other step is an internal fault
// that damages the file and is not taken:
//
//      idle ----begin(read)----> reading      (more reading operations while streaming)
//        |                          |
//        | begin(write)             | begin(write)
//        |                          |
//        +-------> writing <--------+
//                  ^  |  ^
//       phase 2,   |  |  | begin(read or write)
//       dropLog(), |  |  |
//       a failure  |  |  +------------ listed <---- end, in a transaction (from writing)
//                  |  |
//                  |  v commitPhase1() (from listed too)
//               phase 1 done
//
//      back to idle: end (from reading, writing and listed), abandon() (from any state)
//
//   from           step                                              to
//   idle           begin(read) / begin(write)                        reading / writing
//   reading        begin(read) (streaming) / begin(write)            reading / writing
//   reading        end; a begin(write) whose writer lock is refused  idle
//   writing        begin(read or write)                              writing
//   writing        end: commit when something changed                idle
//   writing        end inside a transaction                          listed
//   listed         begin(read or write)                              writing
//   listed         end inside the transaction / once it let go       listed / idle
//   writing, listed  commitPhase1() done                             phase 1 done
//   phase 1 done   commitPhase2() done, dropLog(), a failed phase 2  writing
//   any            abandon()                                         idle
//   idle           end (of an operation whose begin failed)          idle
//
// Pages are read only inside an operation: a page access while idle is refused too.
// A transaction keeps the file in write mode from its logout to its end (listed between its
// operations) and runs the two phases itself (Transaction.h).
//
// The header copy (HeaderState) is read at the first page access of an operation, then fresh
// for the rest of it: always again in shared mode (where only the commit count is compared),
// only when it was never read or was dropped with the changes otherwise (nobody else writes);
// and again before a writer changes anything while a pending log awaits its repair.
//
// Locks (LockLevel), taken with the header and left at the end of the operation: shared opens
// hold a reader slot while reading and the writer byte while writing, and a commit holds every
// reader slot over the writer byte; deny-write opens hold nothing for an operation, every
// reader slot for a commit and the writer byte to repair a pending log; exclusive opens hold
// nothing at all. The lock level changes only along the steps FileState.cpp allows.
//
// Damage (markDamaged) ends the diagram: every later call reports it until the file is closed.
//
// A failed write or flush sticks (writeError()): from then on until the physical file is
// closed, which is when its last table lets go of it (PhysicalFileRegistry), the file takes
// no more changes.
//   - Every later write and flush is skipped with that error, so the commit that failed stops
//     at its first failing write and drops all changes of the file; the log protocol keeps the
//     file on disk as it was, or complete for recovery.
//   - What the commit answers depends on where it failed. Before its commit point (phase 1 up
//     to the flush after the header at offset 0 was pointed at the complete log) it reports
//     the error and the file on disk is as it was. After it, in phase 2 (the pages home, the
//     header reset, their flushes), it reports success: the changes are durable, since
//     readers read through the log and the first writer of the next open completes it; only
//     the write error stays.
//   - One case stays open: the flush right after phase 1 wrote that header fails. The disk
//     may or may not hold the header (the commit then writes the committed header back, past
//     the error, which may fail as well). The commit reports the failure, and after the
//     reopen its changes may be there or not: a caller that must know reads the file again.
//   - Every modifying operation is refused with that error when it begins, and a commit is
//     refused with it (dropping its changes) however it was started.
//   - Reading still works: the committed state is read again from disk (through a pending log
//     when the failure came after the commit point). Closing still gives back the bytes that
//     the failed commit appended beyond the committed end.
// Nothing forgets the error: the disk that failed once is not trusted again by this open, and
// a retry starts from a new open, which reads what is really on disk (and repairs a pending
// log with its first modifying operation).
class PhysicalFile final : public PageStore, public PageMover, private RecoveryTarget {
public:
    PhysicalFile(PhysicalFileRegistry& registry, std::string path,
                 std::unique_ptr<os::OsFile> handle, os::OpenMode mode);
    ~PhysicalFile() override;
    PhysicalFile(const PhysicalFile&) = delete;
    PhysicalFile& operator=(const PhysicalFile&) = delete;

    const std::string& path() const { return path_; }
    os::OpenMode openMode() const { return mode_; }
    ShareMode shareMode() const { return share_; }
    bool writable() const { return mode_.writable(); }
    EntryTree& tree() { return tree_; }
    PhysicalFileRegistry& registry() { return registry_; }

    // Reads the header for the open: error 36 when it is short or lacks the signature. A
    // pending commit log is recovered as a reader (read through the log map).
    Status open();

    // An operation begins: a modifying one enters write mode (error 5 without write access,
    // the remembered error after a failed write; in shared mode the reader lock is left and
    // the writer lock taken).
    Status beginOperation(bool write);
    // The operation ends: commit when something changed (unless a transaction is open), leave
    // write mode, release the locks of the operation. The header is no longer fresh.
    Status endOperation();
    // Inside an operation, or the commit of one (not between the operations of a transaction).
    bool inOperation() const {
        return state_ == FileState::kReading || state_ == FileState::kWriting ||
               state_ == FileState::kPhase1Done;
    }
    FileState state() const { return state_; }
    LockLevel lockLevel() const { return lockLevel_; }

    // Both phases of the commit; nothing happens without a change.
    Status commit();
    // The phases on their own, for transactions over several files. After phase 1 the file
    // holds the all-readers lock until phase 2 or dropLog.
    Status commitPhase1();
    Status commitPhase2();
    bool phase1Done() const { return state_ == FileState::kPhase1Done; }
    // Undoes a finished phase 1: the header gets log start = log end = logical end and a new
    // commit count; the changes are dropped.
    Status dropLog();
    // Drops every change since the last commit; the header is read again at the next access.
    void discardChanges();

    // A new identifier from the header counter, in its stored big-endian form (1163 outside
    // write mode, 1164 when the header cannot be refreshed, 1173 when exhausted).
    Status issueIdentifier(std::array<std::uint8_t, 4>& identifier);
    // Sets the identifier counter (a table copy records the largest identifier it used).
    Status setLastIdentifier(std::uint32_t value);
    // Sets the physical length to the logical end (1143 when the header cannot be refreshed);
    // skipped while the file is in a transaction or opened without write access, and unless
    // this process has written to the file since it opened it: the length of a file that was
    // only read stays as it is, since a damaged header must not cut off or add a single byte.
    Status setLengthToLogicalEnd();
    // Whether this process has written (or tried to write) to the file since it opened it.
    bool written() const { return written_; }

    // Damage: an internal failure inside an operation. Every later use reports it until the
    // file is closed; closing drops the changes and releases the locks.
    void markDamaged(Status status);
    Status damage() const { return damage_; }
    bool damaged() const { return !damage_.ok(); }
    // Leaves every lock and drops the changes (close of a damaged file, end of a process).
    void abandon();

    // Transactions (see Transaction.h).
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool listed);
    // The control file name set with the TCF option (empty: the default beside the file).
    const std::string& controlFileName() const { return controlFileName_; }
    void setControlFileName(std::string name) { controlFileName_ = std::move(name); }

    // State, for the layers above and for tests.
    bool changed() const { return changed_; }
    // Pages changed since the last commit: those held as pages and those held as images.
    std::size_t changedPageCount() const { return cache_.changedCount() + changedImages_.size(); }
    std::size_t cachedPageCount() const { return cache_.size(); }
    const FileHeader& header() const { return header_; }
    const FileHeader& committedHeader() const { return committed_; }
    bool logMapActive() const { return !logMap_.empty(); }
    // A pending log was judged (read through it, or rolled back) but not yet repaired on disk.
    bool recoveryPending() const { return recoveryPending_; }
    std::uint32_t readerSlot() const { return readerSlot_; }
    void setReaderSlot(std::uint32_t slot) { readerSlot_ = slot; }
    int writeError() const { return writeError_; }
    os::OsFile& handle() { return *handle_; }

    // PageStore
    Status refresh() override;
    bool inWriteMode() const override {
        return state_ == FileState::kWriting || state_ == FileState::kListed ||
               state_ == FileState::kPhase1Done;
    }
    bool hasTree() const override;
    Status createTree() override;
    std::int32_t rootNumber() const override { return header_.rootPage; }
    void setRootNumber(std::int32_t number) override;
    Status loadPage(std::int32_t number, Page*& page) override;
    Status readPage(std::int32_t number, PageView& view) override;
    bool heldPage(std::int32_t number, PageView& view) override {
        return cache_.view(number, view);
    }
    void markChanged(Page& page) override;
    Status updateChild(std::int32_t number, std::uint8_t level, std::span<const std::uint8_t> key,
                       std::int32_t from, std::int32_t to, bool& updated) override;
    Page& createPage(std::uint8_t level) override;
    Status freePage(Page& page) override;

    // PageMover
    Status movePage(std::int32_t from, std::int32_t to) override;

    // Raw access used by the commit, the recovery and the integrity check.
    Status readBytes(std::uint64_t offset, std::vector<std::uint8_t>& buffer, std::size_t length,
                     bool allowShort, std::size_t* got = nullptr);
    Status writeBytes(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Several images that lie one after another, in one write (a fault or a short write is
    // remembered as for writeBytes).
    Status writeGathered(std::uint64_t offset,
                         std::span<const std::span<const std::uint8_t>> pieces);
    Status flush();
    // The address a page is read from: its own, or its copy in a pending log.
    std::uint64_t sourceAddress(std::uint64_t address) const;
    const ZoneTable& zones() const { return zones_; }

private:
    // RecoveryTarget: what the recovery of a pending log changes here (Recovery.h).
    bool repairs() const override { return inWriteMode() && writeError_ == 0; }
    void dropPages() override;
    void takeRecoveredHeader(const FileHeader& header, const LogMap& map) override;
    void setRecoveryPending(bool pending) override { recoveryPending_ = pending; }
    Status findUnrefreshed(std::span<const std::uint8_t> key, std::optional<Entry>& entry) override;
    Status holdWriterForRepair(bool& taken) override;
    void releaseWriterAfterRepair(bool taken) override;

    // beginOperation without its checks of damage, access and an earlier failed write.
    Status enterOperation(bool write);
    Status readHeaderFromDisk(FileHeader& header, bool& newFile);
    Status refreshFromDisk();
    Status recover(const FileHeader& disk);
    // The committed image of a page that is not held: where it lies in the mapping of the
    // file (`mapped`, when `mayMap`), or read into pageImage_. Good until the next read.
    Status readImage(std::int32_t number, bool mayMap, std::span<const std::uint8_t>& image,
                     bool& mapped);
    // The committed image of page `number` (of `units` units) in the mapping of the file, when
    // the system maps it and no pending log is read through.
    bool mappedCommitted(std::int32_t number, std::uint32_t units,
                         std::span<const std::uint8_t>& image);
    // The committed image of page `number` given to `decode` (a Status of a span of bytes).
    template <typename Decode> Status decodeCommitted(std::int32_t number, Decode decode);
    // The encoded images of the pages placed, kept for the write that follows.
    using PlacedImages = std::unordered_map<const Page*, std::vector<std::uint8_t>>;
    Status placePages(PlacedImages& images);
    // One round of placePages over the pages not yet placed.
    Status placeRound(const std::vector<Page*>& work, PlacedImages& images);
    Status writeChangedPages();
    // A move of a page that is not held in memory: its image moves as it is.
    Status moveUnheldPage(std::int32_t from, std::int32_t to);
    // Whether a committed image is copied out of the mapping of the file (where the system
    // maps it), or read with a system call.
    enum class CopySource { MappingFirst, ReadOnly };
    // The committed image of page `number` (of `units` units). Read, it comes with up to
    // `pagesAhead` pages of its zone read at once and kept for the next reads.
    Status readCommitted(std::int32_t number, std::uint32_t units, std::uint64_t pagesAhead,
                         std::vector<std::uint8_t>& image,
                         CopySource source = CopySource::ReadOnly);
    void takeHeader(const FileHeader& header);
    // The only ways the state and the lock level change: a step that FileState.cpp does not
    // allow damages the file (and is not taken).
    Status take(FileStep step);
    bool allows(FileStep step) const { return stateAfter(state_, step).has_value(); }
    Status setLockLevel(LockLevel to);
    Status refuseStep();
    // The header is no longer fresh: the next page access checks it again.
    void leaveFresh();
    void unlockAllReaders();
    void failCommit();
    void keepWrittenPages();
    void restoreCommittedHeader();
    Status writeFirstHeader();

    PhysicalFileRegistry& registry_;
    std::string path_;
    std::unique_ptr<os::OsFile> handle_;
    os::OpenMode mode_;
    ShareMode share_;
    EntryTree tree_{*this};

    FileHeader header_;    // the header as this process sees it, changes included
    FileHeader committed_; // the header of the state on disk (pages not in memory follow it)
    ZoneTable zones_;      // the placement of pages in memory
    ZoneTable committedZones_;
    std::uint64_t committedEnd_ = format::kHeaderSize; // the logical end of committedZones_
    PageCache cache_;
    LogMap logMap_; // where a pending log holds the pages a reader reads through it
    std::vector<std::uint8_t> pageImage_; // the last page image read, its buffer reused
    std::int32_t nextTemporary_ = -1;
    std::uint32_t readerSlot_ = 0;

    FileState state_ = FileState::kIdle;
    LockLevel lockLevel_ = LockLevel::kNone;
    HeaderState headerState_ = HeaderState::kUnread;
    // Flags beside the state, each about something else than the operation: what is on disk
    // (a pending log), what is in memory (changes, a tree made in memory), the transaction
    // list's membership (which the list sets) and this process's history with the file.
    bool recoveryPending_ = false; // a log was recovered as a reader; a writer must repair
    bool changed_ = false;
    bool treeCreated_ = false;
    bool inTransaction_ = false;
    int writeError_ = 0;
    bool written_ = false; // a write was attempted since the open
    Status damage_;
    std::string controlFileName_;

    // Pages that zone placement changed without their being held in memory, by their (new)
    // number: the image as read, to be written again with only its own address changed (a
    // moved page) or with only child numbers changed (the parent of a moved page). Each
    // leaves this map for the cache when the tree needs it as a page.
    std::map<std::int32_t, std::vector<std::uint8_t>> changedImages_;
    ReadAhead readAhead_;  // committed pages read ahead, per zone
    bool placing_ = false; // phase 1 is placing pages: moves read ahead for the pages to come
    std::size_t pagesToPlace_ = 0;       // about how many slots the placing commit gives
    std::vector<std::uint8_t> movedKey_; // the first key of the page moveUnheldPage moves

    // Phase 1 leaves these for phase 2: the images for the log, to be written home, by
    // address, and those written home at once, by page number.
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> pendingHome_;
    WrittenPages::Images writtenHome_;
    WrittenPages lastWritten_; // what the last commit wrote, while nobody committed since
};

} // namespace shv::storage
