#pragma once

#include "catalogue/BookRecord.h"
#include "exchange/ConversionError.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"
#include "storage/os/OsFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace shv::exchange {

// The catalogue file an import makes, built under a name of its own beside the file it is to
// become, so that nothing of an existing file is touched until the new one is whole:
//
// 1. begin(): the names. The new file is "shv-import-PID-TAG-N.tmp" in the target's folder
//    (one file system, so the last step is a rename; the name is short, so it fits wherever the
//    target's name does). Files of that form left by processes that died are removed first.
//    An existing target is opened as the import opens its files (read and write, others may
//    only read) and held so until the end: a file nobody may write is refused now, as is one
//    another program is writing, and nobody can change it while the import runs. Tables the
//    file holds beside the book table are copied into the new file by the engine's copy (a
//    file without a book table is copied whole: it has no book table to leave out).
// 2. The import makes the table in madeName() and closes it (its commits are flushed).
// 3. takePlace(): the hold goes and the new file takes the target's name in one atomic step
//    (with the old file's permission bits), or by a rename when there was no target.
//    discard() instead (a cancel, any failure): the new file goes, the target stays as it was.
//
// A crash at any point leaves the old target whole; at worst a new file of the form above
// stays, which the next import into that folder removes.
class ReplacedCatalogue {
public:
    explicit ReplacedCatalogue(storage::FileInterface& files) : files_(files) {}
    ~ReplacedCatalogue() { discard(); }
    ReplacedCatalogue(const ReplacedCatalogue&) = delete;
    ReplacedCatalogue& operator=(const ReplacedCatalogue&) = delete;

    // Step 1 for the catalogue table named `target` (a file name, optionally with \! and a
    // table name). False with `error` set when the import must not go on.
    bool begin(const std::string& target, ConversionError& error);
    // The name the import makes its table under (with the target's table name, if any).
    const std::string& madeName() const { return madeName_; }
    // The new file's path (empty before begin()).
    const std::string& madePath() const { return madePath_; }
    // Step 3; false with `error` set when the new file could not take its place (then it is
    // discarded and the target is as it was).
    bool takePlace(ConversionError& error);
    void discard();

private:
    // Step 1 for a target that exists: holds it open and lists its tables other than
    // `bookTable`; `wholeCopy` when it has no book table (then nothing is held).
    bool holdTarget(const std::string& bookTable, std::vector<std::string>& otherTables,
                    bool& wholeCopy, ConversionError& error);
    // Copies a table (or a whole file) into the new file; on failure the new file goes.
    bool copyIntoMade(const std::string& from, const std::string& to, ConversionError& error);
    void releaseHold();
    ConversionError failure(std::string_view operation, int code) const;

    storage::FileInterface& files_;
    storage::os::FileSystem* fileSystem_ = nullptr;
    catalogue::BookRecord heldRecord_;
    storage::DeclaredFile held_;
    bool holding_ = false;
    bool targetExists_ = false;
    std::string targetPath_;
    std::string madePath_;
    std::string madeName_;
};

} // namespace shv::exchange
