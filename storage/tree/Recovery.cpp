// Recovery of an interrupted commit, run when a header with log start != log end is taken.
//
// The log is walked from log start to log end: at every item 512 bytes are read (its own
// address and stored size), and the walk advances by the rounded stored size. The commit is
// complete when every read was full, no item has stored size 0, the walk ends exactly at log
// end, a logged header (own address 0) was found, and the transaction check agrees: a logged
// tree with a marker entry (key 0xFF) belongs to a transaction over several files, which is
// complete only when its control file no longer holds the transaction id.
//
// Complete: roll forward. A reader (or a writer whose earlier write failed) keeps the logged
// header and reads pages through the log map; a writer copies every logged item home, flushes,
// then resets the log pointers with a new commit count and flushes again. Incomplete: roll
// back. The header at offset 0 stands; a writer resets its log pointers with a new commit
// count.
#include "storage/tree/Recovery.h"

#include "storage/container/ByteOrder.h"
#include "storage/tree/CommitCounter.h"
#include "storage/tree/Locks.h"
#include "storage/tree/PhysicalFile.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "storage/tree/TreeStatus.h"

#include <chrono>
#include <optional>
#include <thread>

namespace shv::storage {

namespace {

// Walks the log and runs the transaction check on behalf of one physical file.
class Recovery {
public:
    Recovery(PhysicalFile& file, RecoveryTarget& target) : file_(file), target_(target) {}

    Status run(const FileHeader& disk) {
        LogMap map;
        std::optional<FileHeader> logged;
        bool complete = walk(disk, map, logged);
        if (complete) {
            complete = transactionComplete(*logged, map);
        }
        target_.dropPages();
        if (complete) {
            return target_.repairs() ? rollForward(*logged, map) : readThrough(*logged, map);
        }
        target_.takeRecoveredHeader(disk, LogMap{});
        if (!target_.repairs()) {
            target_.setRecoveryPending(true);
            return Status::success();
        }
        FileHeader reset = disk;
        return finish(reset);
    }

private:
    bool walk(const FileHeader& disk, LogMap& map, std::optional<FileHeader>& logged) {
        std::uint64_t at = disk.logStart;
        const std::uint64_t end = disk.logEnd;
        std::vector<std::uint8_t> item;
        while (at < end) {
            std::size_t got = 0;
            if (Status s = file_.readBytes(at, item, format::kHeaderSize, true, &got);
                !s || got < format::kHeaderSize) {
                return false;
            }
            const std::uint32_t own = byteorder::loadLe32(item, 0);
            const std::uint16_t stored = byteorder::loadLe16(item, 4);
            if (stored == 0) {
                return false;
            }
            if (own == 0) {
                FileHeader header;
                if (!FileHeader::parse(item, header)) {
                    return false;
                }
                logged = header;
            } else if (own < format::kHeaderSize ||
                       (own - format::kHeaderSize) % format::kUnitSize != 0) {
                return false; // no page lives there: the log is not one this engine wrote
            }
            map.add(own, at); // a later copy of the same address wins
            at += format::roundedSize(stored);
        }
        return at == end && logged.has_value();
    }

    // Reads the logged tree through the log map (the header of the log in force meanwhile).
    bool transactionComplete(const FileHeader& logged, const LogMap& map) {
        target_.dropPages();
        target_.takeRecoveredHeader(logged, map);
        std::optional<Entry> marker;
        const std::uint8_t markerKey[] = {0xFF};
        if (!target_.findUnrefreshed(markerKey, marker)) {
            return false;
        }
        if (!marker) {
            return true;
        }
        const auto value = marker->value();
        if (value.size() < 4) {
            return false;
        }
        std::string stored;
        for (std::size_t i = 4; i < value.size() && value[i] != 0; ++i) {
            stored.push_back(static_cast<char>(value[i]));
        }
        const std::string control =
            stored == TransactionList::kDefaultStoredName
                ? besideFile(file_.path(), TransactionList::kDefaultFileName)
                : stored;
        return !controlFileHolds(control, value.subspan(0, 4));
    }

    // True when the control file still holds the id, or cannot be read (counts as holding).
    bool controlFileHolds(const std::string& control, std::span<const std::uint8_t> id) {
        PhysicalFileRegistry& registry = file_.registry();
        PhysicalFile* tcf = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + locks::patience();
        for (;;) {
            const Status s = registry.acquire(
                control, os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone), false,
                tcf);
            if (s) {
                break;
            }
            if (s.error != error::kAccessDenied || std::chrono::steady_clock::now() > deadline) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool holds = true;
        if (tcf->beginOperation(false)) {
            std::optional<Entry> entry;
            if (tcf->tree().find(id, entry)) {
                holds = entry.has_value();
            }
            (void)tcf->endOperation();
        }
        (void)registry.release(tcf);
        return holds;
    }

    Status readThrough(const FileHeader& logged, const LogMap& map) {
        target_.takeRecoveredHeader(logged, map);
        target_.setRecoveryPending(true);
        return Status::success();
    }

    Status rollForward(const FileHeader& logged, const LogMap& map) {
        // The copies are read from the log directly; nothing reads through the map now.
        target_.takeRecoveredHeader(logged, LogMap{});
        bool lockTaken = false;
        if (Status s = target_.holdWriterForRepair(lockTaken); !s) {
            return s;
        }
        Status s;
        std::vector<std::uint8_t> item;
        for (const auto& [own, at] : map) {
            if (own == 0) {
                continue;
            }
            if (s = file_.readBytes(at, item, format::kHeaderSize, false); !s) {
                break;
            }
            const std::size_t size = format::roundedSize(byteorder::loadLe16(item, 4));
            if (s = file_.readBytes(at, item, size, false); !s) {
                break;
            }
            if (s = file_.writeBytes(own, item); !s) {
                break;
            }
        }
        if (s) {
            s = file_.writeBytes(0, logged.serialize());
        }
        if (s) {
            s = file_.flush();
        }
        if (s) {
            FileHeader done = logged;
            s = finish(done);
        }
        target_.releaseWriterAfterRepair(lockTaken);
        return s;
    }

    // Log pointers to the logical end, a new commit count, written and flushed.
    Status finish(FileHeader& header) {
        bool lockTaken = false;
        if (Status s = target_.holdWriterForRepair(lockTaken); !s) {
            return s;
        }
        header.logStart = static_cast<std::uint32_t>(header.logicalEnd());
        header.logEnd = header.logStart;
        header.commitCounter = counterAfterRollback(header.commitCounter);
        Status s = file_.writeBytes(0, header.serialize());
        if (s) {
            s = file_.flush();
        }
        target_.releaseWriterAfterRepair(lockTaken);
        if (s) {
            target_.takeRecoveredHeader(header, LogMap{});
            target_.setRecoveryPending(false);
        }
        return s;
    }

    PhysicalFile& file_;
    RecoveryTarget& target_;
};

} // namespace

Status recoverLog(PhysicalFile& file, RecoveryTarget& target, const FileHeader& disk) {
    return Recovery(file, target).run(disk);
}

} // namespace shv::storage
