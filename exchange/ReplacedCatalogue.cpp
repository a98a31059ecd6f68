/*
 * Makes an import's new file stand in for the target until it is complete. begin() resolves the
 * target, holds an existing one open, picks a free name beside it and copies over what must
 * survive; the caller then fills the table and ends with takePlace() or discard(). Two members
 * carry the state between calls: holding_ says whether held_ is open, and a non-empty madePath_
 * says that a new file's name is still this object's to remove. The failure paths clear both, so
 * an import that could not begin leaves no hold behind.
 */
#include "exchange/ReplacedCatalogue.h"

#include "base/FolderOf.h"
#include "exchange/ExchangeDeclarations.h"
#include "storage/keys/RunFile.h"
#include "storage/table/TableAddress.h"

#include <vector>

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

namespace {

constexpr std::string_view kMadePrefix = "shv-import-";
constexpr std::string_view kMadeSuffix = ".tmp";
constexpr int kNameAttempts = 100;

} // namespace

ConversionError ReplacedCatalogue::failure(std::string_view operation, int code) const {
    ConversionError failed;
    failed.code = code;
    failed.text = storage::errorDescription(code);
    // Errors name the target, not the temporary file, which the user never chose.
    failed.file = targetPath_;
    failed.operation = operation;
    return failed;
}

bool ReplacedCatalogue::begin(const std::string& target, ConversionError& error) {
    // A second begin() drops the hold and file of the first; before the first, madePath_ is empty,
    // so the null fileSystem_ is not touched.
    discard();
    declareReelvarium1(held_, heldRecord_, target, false);
    fileSystem_ = files_.fileSystemOf(held_);
    if (fileSystem_ == nullptr) {
        error = failure("CREATE", error::kUnsupportedFunction);
        return false;
    }
    storage::os::FileSystem& fs = *fileSystem_;
    storage::TableAddressContext context;
    context.currentDirectory = fs.fullPath(".");
    context.isDirectory = [&fs](const std::string& path) { return fs.isDirectory(path); };
    storage::TableAddress address;
    if (const Status s = storage::parseTableAddress(target, context, address); !s) {
        error = failure("CREATE", s.error);
        // targetPath_ is not set from this target yet, so the name as given replaces it.
        error.file = target;
        return false;
    }
    targetPath_ = address.path;
    const std::string folder = base::folderOf(targetPath_);
    // What an import killed before its end left in this folder.
    (void)storage::removeLeftoverFiles(folder, kMadePrefix, kMadeSuffix);

    // Kept for takePlace(), which picks replace or rename by it.
    targetExists_ = fs.exists(targetPath_);
    std::vector<std::string> otherTables;
    bool wholeCopy = false;
    if (targetExists_ && !holdTarget(address.name, otherTables, wholeCopy, error)) {
        return false;
    }
    // Only a name is chosen here, no file is made. The loop stops at the first free one; after 100
    // taken names madePath_ is still empty, which is the failure below.
    for (int attempt = 0; attempt < kNameAttempts && madePath_.empty(); ++attempt) {
        const std::string path = folder + "/" + storage::processFileName(kMadePrefix, kMadeSuffix);
        if (!fs.exists(path)) {
            madePath_ = path;
        }
    }
    if (madePath_.empty()) {
        error = failure("CREATE", error::kFileSystemError);
        releaseHold();
        return false;
    }
    // The file's other tables go into the new file first, through the engine's own copy.
    if (wholeCopy && !copyIntoMade(targetPath_, madePath_, error)) {
        // copyIntoMade() has already discarded the hold and the partial file.
        return false;
    }
    const std::string separator(storage::kTableSeparator);
    for (const std::string& name : otherTables) {
        if (!copyIntoMade(targetPath_ + separator + name, madePath_ + separator + name, error)) {
            return false;
        }
    }
    madeName_ = madePath_;
    if (!address.unnamed()) {
        madeName_ += std::string(storage::kTableSeparator) + address.name;
    }
    return true;
}

bool ReplacedCatalogue::holdTarget(const std::string& bookTable,
                                   std::vector<std::string>& otherTables, bool& wholeCopy,
                                   ConversionError& error) {
    // Held open as the import's files are opened until the new file takes its place.
    if (!files_.open(held_, kConversionOpenMode).ok()) {
        if (files_.lastError().ERRORCODE() != error::kFileNotFound) {
            error = ConversionError::fromLastError(files_.lastError(), "OPEN");
            return false;
        }
        // The file is there, but not its book table: all it holds goes into the new file.
        wholeCopy = true;
        return true;
    }
    holding_ = true;
    // Each answer is the question for the next name, and an empty answer ends the list. With
    // tables A, B and C and B as the book table, "PNM=", "PNM=A", "PNM=B" and "PNM=C" are sent,
    // and A and C are collected.
    std::string after; // the table names in order, through the held table
    for (;;) {
        std::string next;
        if (!files_.send(held_, "PNM=" + after, next).ok()) {
            error = ConversionError::fromLastError(files_.lastError(), "OPEN");
            releaseHold();
            return false;
        }
        if (next.empty()) {
            return true;
        }
        if (next != bookTable) {
            otherTables.push_back(next);
        }
        after = next;
    }
}

bool ReplacedCatalogue::copyIntoMade(const std::string& from, const std::string& to,
                                     ConversionError& error) {
    storage::DeclaredFile source;
    source.driver = "KEYED";
    source.name = from;
    if (files_.copy(source, to).ok()) {
        return true;
    }
    // Read before discard(), whose close goes through files_ too and could change the last error.
    error = ConversionError::fromLastError(files_.lastError(), "CREATE");
    error.file = from;
    discard();
    return false;
}

bool ReplacedCatalogue::takePlace(ConversionError& error) {
    // The hold ends first, so held_ no longer has the target open when its name is taken over.
    releaseHold();
    const int e = targetExists_ ? fileSystem_->replace(madePath_, targetPath_)
                                : fileSystem_->rename(madePath_, targetPath_);
    if (e != 0) {
        error = failure("RENAME", e);
        discard();
        return false;
    }
    // The file now bears the target's name; with the path cleared, the destructor's discard() has
    // nothing to remove.
    madePath_.clear();
    madeName_.clear();
    return true;
}

void ReplacedCatalogue::releaseHold() {
    if (holding_) {
        (void)files_.close(held_); // only read: nothing of it can be lost
        holding_ = false;
    }
}

// Repeated calls do no harm: the first clears holding_ and madePath_, so later ones find nothing
// to do.
void ReplacedCatalogue::discard() {
    releaseHold();
    if (!madePath_.empty() && fileSystem_->exists(madePath_)) {
        // One that cannot go now is left to the sweep of an import after this process.
        (void)fileSystem_->remove(madePath_);
    }
    madePath_.clear();
    madeName_.clear();
}

} // namespace shv::exchange
