// The two-phase commit of a physical file.
//
// Protocol (E_old = logical end of the file as committed on disk; L = the log start, the
// larger of E_old and the logical end after placing the changed pages):
//
//   Phase 1
//   P1.1  take the all-readers lock (shared and deny-write modes); copy the committed header
//         (with the identifier counter as it is now). A file of 0 bytes first gets the header
//         it stands for (signature, everything else 0), flushed, so that no crash can leave
//         a file without one.
//   P1.2  give every changed page its zone slot (moved or resized pages go to a temporary
//         number, their slot is freed, a new slot is allocated; moved pages update their
//         parent's child number or the header's root), then compact the zones
//   P1.3  header: log start = log end = L, commit counter + 1
//   P1.4  write every changed page: below E_old into the log at log end (kept for phase 2),
//         at or above E_old at its own address
//   P1.5  write the new header into the log last; its log end already counts its 512 bytes
//   P1.6  flush; write the header copy of P1.1 with only the new log pointers at offset 0;
//         flush
//   Phase 2
//   P2.1  write the kept pages at their own addresses, then the new header at offset 0
//   P2.2  flush; read the header back; log start = log end = logical end, counter + 1;
//         write it at offset 0; flush
//   P2.3  release the all-readers lock
//
// What a crash leaves, and what the next open does (Recovery.cpp):
//   before the first flush of P1.6 completes: offset 0 still holds the old header (log start =
//         log end) or, at worst, the header copy whose log is incomplete; everything written
//         lies at or above E_old, outside the committed file. The old state stands (a
//         header copy with an incomplete log is rolled back: a short read, no logged header,
//         an item of stored size 0).
//   after P1.6: offset 0 points to a complete log that ends with the new header. The next
//         writer copies every logged item home and resets the pointers (roll forward); a
//         reader reads the logged pages through the log map meanwhile.
//   during P2.1 / P2.2 before the final write lands: the same complete log is replayed; the
//         copies it makes are the writes phase 2 was making.
//   after P2.2: the new state, log start = log end.
// Each flush is a barrier: nothing written after it is durable before what was written
// before it, so the power-loss model (unflushed writes land in any subset) gives the same
// outcomes.
//
// A failed or short write in phase 1 drops every change of the file (the header is read again
// at the next access) and returns the error. A failed write or flush in phase 2 leaves the
// complete log for recovery and drops the in-memory state, so that the next access reads
// through the log; the commit reports success, as its changes are durable. Either way the file
// then takes no more changes until it is closed (PhysicalFile.h); the first writer of the next
// open repairs a pending log.
#include "storage/container/PageImage.h"
#include "storage/tree/CommitCounter.h"
#include "storage/tree/PhysicalFile.h"
#include "storage/tree/TreeStatus.h"
#include "storage/tree/WriteRuns.h"

#include <algorithm>
#include <limits>
#include <set>

namespace shv::storage {

Status PhysicalFile::commit() {
    if (Status s = commitPhase1(); !s || state_ != FileState::kPhase1Done) {
        return s;
    }
    return commitPhase2();
}

Status PhysicalFile::placePages(PlacedImages& images) {
    // Placing a page can move others (and change their parents' child numbers); those are
    // written too, from their own encoding, which for a page another writer framed or packed
    // differently may need another zone. So rounds go on until every changed page has been
    // given the zone of its image.
    std::set<const Page*> placed;
    for (;;) {
        // Pages already placed first, in ascending number, then new pages in creation order.
        std::vector<Page*> work;
        for (Page* page : cache_.changedPages()) {
            if (placed.insert(page).second) {
                work.push_back(page);
            }
        }
        if (work.empty()) {
            return Status::success();
        }
        if (placed.size() == work.size()) {
            // Each zone moves about one page for every slot given below it: one per new page,
            // and a few for pages that changed size. A save places a few, a key build hundreds.
            constexpr std::size_t kResizedAllowance = 8;
            pagesToPlace_ = kResizedAllowance + static_cast<std::size_t>(std::count_if(
                                                    work.begin(), work.end(),
                                                    [](const Page* p) { return p->number < 0; }));
        }
        std::stable_partition(work.begin(), work.end(),
                              [](const Page* p) { return p->number >= 0; });
        std::reverse(
            std::find_if(work.begin(), work.end(), [](const Page* p) { return p->number < 0; }),
            work.end());
        if (Status s = placeRound(work, images); !s) {
            return s;
        }
        if (Status s = zones_.compact(*this); !s) {
            return s;
        }
    }
}

Status PhysicalFile::placeRound(const std::vector<Page*>& work, PlacedImages& images) {
    for (Page* page : work) {
        // Placing moves pages but changes no page's entries: an image stays good for the write
        // but for its own address and, on an index page, the child numbers of children that
        // moved, so it is encoded where the write takes it from.
        std::vector<std::uint8_t>& image = images[page];
        if (Status s = encodePage(*page, image); !s) {
            return s;
        }
        const auto units = static_cast<std::uint32_t>(image.size() / format::kUnitSize);
        if (page->number >= 0) {
            std::uint32_t current = 0;
            if (Status s = zones_.zoneOf(page->number, current); !s) {
                return s;
            }
            if (current == units) {
                continue;
            }
            // Out of its old zone: to a fresh temporary number, then its slot is freed.
            const std::int32_t slot = page->number;
            if (Status s = movePage(slot, nextTemporary_--); !s) {
                return s;
            }
            if (Status s = zones_.release(current, slot, *this); !s) {
                return s;
            }
        }
        std::int32_t slot = 0;
        if (Status s = zones_.allocate(units, *this, slot); !s) {
            return s;
        }
        if (Status s = movePage(page->number, slot); !s) {
            return s;
        }
    }
    return Status::success();
}

Status PhysicalFile::commitPhase1() {
    if (damaged()) {
        return damage_;
    }
    if (!changed_ && cache_.changedCount() == 0) {
        return Status::success();
    }
    if (!allows(FileStep::kPhase1)) {
        return refuseStep(); // a commit outside write mode, or one over a finished phase 1
    }
    if (writeError_ != 0) {
        failCommit(); // a write failed before: the file takes no more changes
        return Status::failure(writeError_);
    }
    if (Status s = setLockLevel(commitLevel(share_)); !s) {
        return s;
    }
    if (Status s = writeFirstHeader(); !s) {
        failCommit();
        return s;
    }
    FileHeader copy = committed_;
    copy.lastIdentifier = header_.lastIdentifier;
    const std::uint64_t oldEnd = committed_.logicalEnd();

    PlacedImages placedImages;
    placing_ = true;
    Status s = placePages(placedImages);
    placing_ = false;
    readAhead_.clear(); // the pages read ahead for the moves are not needed again
    std::uint64_t logStart = 0;
    if (s) {
        zones_.toHeader(header_);
        logStart = std::max(zones_.logicalEnd(), oldEnd);
        if (logStart > 0xFFFFFFFFu - format::kHeaderSize) {
            s = Status::corrupt(status::kPageOrFileTooLarge); // the log would lie beyond the file
        }
    }
    if (!s) {
        failCommit();
        return s;
    }
    header_.logStart = static_cast<std::uint32_t>(logStart);
    header_.logEnd = header_.logStart;
    header_.commitCounter = committed_.commitCounter + 1;
    pendingHome_.clear();
    writtenHome_.clear();

    // Below the old end a page goes to the log and is kept for phase 2; above it, home at once.
    // The writes go out together before the flush, neighbours joined (WriteRuns.h).
    PlannedWrites plan;
    auto writePage = [&](std::int32_t number, std::vector<std::uint8_t> image) {
        const std::uint64_t address = format::pageAddress(number);
        if (address >= oldEnd) {
            writtenHome_.emplace_back(number, std::move(image));
            plan.emplace_back(address, writtenHome_.back().second);
        } else {
            const std::uint32_t logAt = header_.logEnd;
            header_.logEnd += static_cast<std::uint32_t>(image.size());
            pendingHome_.emplace_back(address, std::move(image));
            plan.emplace_back(logAt, pendingHome_.back().second);
        }
    };
    // Pages and held images go out in one ascending order of page numbers. The held images
    // move to the writes: from here on nothing reads the tree until the commit is done or
    // failed, and either drops them.
    std::vector<std::uint8_t> image;
    auto held = changedImages_.begin();
    auto writeHeldBelow = [&](std::int64_t number) {
        for (; held != changedImages_.end() && held->first < number; ++held) {
            setOwnAddress(held->second, held->first);
            writePage(held->first, std::move(held->second));
        }
    };
    for (Page* page : cache_.changedPages()) {
        if (page->number < 0) {
            s = Status::corrupt(status::kPageInNoZone);
            break;
        }
        writeHeldBelow(page->number);
        if (auto placed = placedImages.find(page);
            placed != placedImages.end() &&
            (!page->isIndex() || setChildNumbers(placed->second, page->children))) {
            image = std::move(placed->second);
            setOwnAddress(image, page->number);
        } else if (s = encodePage(*page, image); !s) {
            break;
        }
        writePage(page->number, std::move(image));
    }
    if (s) {
        writeHeldBelow(std::numeric_limits<std::int64_t>::max());
    }
    changedImages_.clear();
    std::array<std::uint8_t, format::kHeaderSize> loggedHeader{};
    if (s) {
        const std::uint32_t headerAt = header_.logEnd;
        header_.logEnd += static_cast<std::uint32_t>(format::kHeaderSize);
        loggedHeader = header_.serialize();
        plan.emplace_back(headerAt, loggedHeader);
        s = writeInRuns(plan, [this](std::uint64_t offset, WritePieces pieces) {
            return writeGathered(offset, pieces);
        });
    }
    if (s) {
        s = flush();
    }
    bool pointed = false;
    if (s) {
        copy.logStart = header_.logStart;
        copy.logEnd = header_.logEnd;
        pointed = true;
        s = writeBytes(0, copy.serialize());
    }
    if (s) {
        s = flush();
    }
    if (!s) {
        if (pointed) {
            restoreCommittedHeader();
        }
        failCommit();
        return s;
    }
    return take(FileStep::kPhase1);
}

Status PhysicalFile::commitPhase2() {
    if (state_ != FileState::kPhase1Done) {
        return Status::success();
    }
    PlannedWrites plan;
    for (const auto& [address, image] : pendingHome_) {
        plan.emplace_back(address, image);
    }
    Status s = writeInRuns(plan, [this](std::uint64_t offset, WritePieces pieces) {
        return writeGathered(offset, pieces);
    });
    if (s) {
        s = writeBytes(0, header_.serialize());
    }
    if (s) {
        s = flush();
    }
    FileHeader done;
    if (s) {
        bool newFile = false;
        s = readHeaderFromDisk(done, newFile);
    }
    if (s) {
        done.logStart = static_cast<std::uint32_t>(done.logicalEnd());
        done.logEnd = done.logStart;
        done.commitCounter += 1;
        s = writeBytes(0, done.serialize());
    }
    if (s) {
        s = flush();
    }
    if (!s) {
        // Past the commit point the log on disk is complete and pointed at: readers read
        // through it and the first writer of the next open copies it home, so the changes are
        // durable and the commit has taken place. The in-memory state goes (the next access
        // reads through the log); a failed write or flush still sticks, but is no failure of
        // this commit. Anything else (the header not read back) is reported as it is.
        failCommit();
        return writeError_ != 0 ? Status::success() : s;
    }
    takeHeader(done);
    keepWrittenPages();
    cache_.markAllClean();
    changedImages_.clear();
    pendingHome_.clear();
    logMap_.clear();
    changed_ = false;
    treeCreated_ = false;
    recoveryPending_ = false;
    unlockAllReaders();
    return take(FileStep::kLeavePhase1);
}

// Every page the commit wrote now has that image in the committed file: kept for the next
// commit's placement, which would otherwise read many of them back.
void PhysicalFile::keepWrittenPages() {
    WrittenPages::Images images = std::move(writtenHome_);
    writtenHome_.clear();
    for (auto& [address, image] : pendingHome_) {
        const auto number =
            static_cast<std::int32_t>((address - format::kHeaderSize) / format::kUnitSize);
        images.emplace_back(number, std::move(image));
    }
    lastWritten_.keep(committed_.commitCounter, std::move(images));
}

// Phase 1 failed at or after pointing offset 0 at its log: part of that header may have
// landed, and a complete log would then be rolled forward although the commit reported a
// failure. Put the committed header back (with a new commit count), past the remembered error.
void PhysicalFile::restoreCommittedHeader() {
    const int remembered = writeError_;
    writeError_ = 0;
    FileHeader reset = committed_;
    reset.logStart = static_cast<std::uint32_t>(reset.logicalEnd());
    reset.logEnd = reset.logStart;
    reset.commitCounter = counterAfterRollback(committed_.commitCounter);
    if (writeBytes(0, reset.serialize())) {
        (void)flush();
    }
    writeError_ = remembered;
}

// An empty file is a new file, but its first commit writes page 0 at offset 512 before any
// header exists: a crash that kept that write and not the header would leave 512 zero bytes
// where the signature belongs, a file nobody can open. The header of an empty file (what an
// empty file stands for) is therefore made durable first.
Status PhysicalFile::writeFirstHeader() {
    std::uint64_t length = 0;
    if (int e = handle_->length(length); e != 0) {
        return Status::failure(e);
    }
    if (length != 0) {
        return Status::success();
    }
    if (Status s = writeBytes(0, FileHeader{}.serialize()); !s) {
        return s;
    }
    return flush();
}

void PhysicalFile::failCommit() {
    discardChanges();
    unlockAllReaders();
}

Status PhysicalFile::dropLog() {
    if (state_ != FileState::kPhase1Done) {
        discardChanges();
        return Status::success();
    }
    FileHeader reset = committed_;
    reset.lastIdentifier = header_.lastIdentifier;
    reset.logStart = static_cast<std::uint32_t>(reset.logicalEnd());
    reset.logEnd = reset.logStart;
    reset.commitCounter = counterAfterRollback(committed_.commitCounter);
    Status s = writeBytes(0, reset.serialize());
    if (s) {
        s = flush();
    }
    if (s) {
        takeHeader(reset);
    }
    failCommit();
    return s;
}

} // namespace shv::storage
