/*
 * Keeps a set of directory paths and a map from path to inode in a State guarded by one mutex.
 * Methods first bring a path to its normalised form, so that different spellings reach the same
 * entry. Opening a file registers a sharing claim in its inode, and remove and rename refuse while
 * claims exist. Writes made through handles wait in the inode's queue until a flush. A crash
 * replays a chosen subset of the queues onto the durable images, makes those the visible ones and
 * advances the epoch, which kills the open handles.
 */
#include "storage/os/MemoryFileSystem.h"

#include "storage/Status.h"
#include "storage/os/CopyContents.h"
#include "storage/os/MemoryFile.h"
#include "storage/os/MemoryState.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace shv::storage::os {

namespace {

// The longest name of one path component, as on common file systems.
constexpr std::size_t kMaxComponent = 255;

} // namespace

// Works on whichever image it is given: record() passes the visible one, crashWithSurvivors() the
// durable one. A write past the end grows the image and resize fills the gap with zeros: 2 bytes
// written at offset 5 of a 3-byte image make it 7 bytes long, with bytes 3 and 4 zero.
void MemoryInode::apply(const MemoryPending& operation, std::vector<std::uint8_t>& image) const {
    if (operation.setsLength) {
        image.resize(static_cast<std::size_t>(operation.offset));
        return;
    }
    const auto offset = static_cast<std::size_t>(operation.offset);
    if (image.size() < offset + operation.bytes.size()) {
        image.resize(offset + operation.bytes.size());
    }
    std::copy(operation.bytes.begin(), operation.bytes.end(),
              image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Works on the text alone and looks nothing up, so /missing/../a gives /a whether or not /missing
// exists. With /a/b as current directory, ../x gives /a/x.
std::string MemoryFileSystem::State::normalise(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return {};
    }
    std::filesystem::path full(path);
    if (full.is_relative()) {
        full = std::filesystem::path(currentDirectory) / full;
    }
    full = full.lexically_normal();
    // Checked after normalising, so an overlong component cancelled by a following .. does no
    // harm. A component of 255 bytes passes, one of 256 fails.
    for (const auto& component : full) {
        if (component.native().size() > kMaxComponent) {
            return {};
        }
    }
    std::string text = full.string();
    // lexically_normal keeps a trailing slash, so /a/b/ and /a/b would otherwise be two different
    // keys. The size test keeps the root as /.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// Expects a normalised, non-empty path: /a/b gives /a, /a gives /, and / is its own parent.
std::string MemoryFileSystem::State::parentOf(const std::string& normalised) {
    std::string parent = std::filesystem::path(normalised).parent_path().string();
    return parent.empty() ? std::string("/") : parent;
}

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}

MemoryFileSystem::~MemoryFileSystem() = default;

// Shared body of open, create and openOrCreate, told apart by creation. On failure no claim is
// registered and file is left as it was.
int MemoryFileSystem::openFile(const std::string& path, OpenMode mode, Creation creation,
                               std::unique_ptr<OsFile>& file) {
    std::lock_guard guard(state_->mutex);
    const std::string name = state_->normalise(path);
    if (name.empty()) {
        return error::kInvalidFilename;
    }
    ShareClaim claim;
    if (int invalid = shareClaimFor(mode, creation != Creation::kNone, claim)) {
        return invalid;
    }
    if (state_->directories.count(name) != 0) {
        return error::kAccessDenied;
    }
    auto found = state_->files.find(name);
    if (found == state_->files.end()) {
        if (creation == Creation::kNone || state_->directories.count(State::parentOf(name)) == 0) {
            return error::kFileNotFound;
        }
        // A fresh inode has no opens and is not read-only, so neither check below can refuse it
        // and leave an unwanted empty file behind.
        found = state_->files.emplace(name, std::make_shared<MemoryInode>()).first;
    }
    MemoryInode& inode = *found->second;
    if (inode.readOnly && claim.write) {
        return error::kAccessDenied;
    }
    for (const auto& [handle, other] : inode.opens) {
        if (claim.conflictsWith(other)) {
            return error::kAccessDenied;
        }
    }
    if (creation == Creation::kEmpty) {
        // Emptied and flushed, like the real create.
        inode.data.clear();
        // With the durable image cleared too, a crash cannot bring the old bytes back, and without
        // the queue no old write can be replayed onto the emptied file.
        inode.durable.clear();
        inode.pending.clear();
    }
    // Ids are not reused, not even after a crash, so a claim or lock entry belongs to one open
    // only.
    const std::uint64_t handle = state_->nextHandle++;
    inode.opens.emplace(handle, claim);
    file = std::make_unique<MemoryFile>(state_, found->second, handle, claim.write);
    return 0;
}

int MemoryFileSystem::open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kNone, file);
}

int MemoryFileSystem::create(const std::string& path, OpenMode mode,
                             std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kEmpty, file);
}

int MemoryFileSystem::openOrCreate(const std::string& path, OpenMode mode,
                                   std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kIfMissing, file);
}

int MemoryFileSystem::remove(const std::string& path) {
    std::lock_guard guard(state_->mutex);
    const std::string name = state_->normalise(path);
    if (name.empty()) {
        return error::kInvalidFilename;
    }
    if (state_->directories.count(name) != 0) {
        return error::kAccessDenied;
    }
    auto found = state_->files.find(name);
    if (found == state_->files.end()) {
        return error::kFileNotFound;
    }
    if (!found->second->opens.empty()) {
        return error::kAccessDenied;
    }
    state_->files.erase(found);
    return 0;
}

// The inode moves as a whole, so its contents and read-only flag follow the file to the new name.
// Renaming a file onto itself gives EEXIST, because the target check finds the source.
int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    std::lock_guard guard(state_->mutex);
    const std::string source = state_->normalise(from);
    const std::string target = state_->normalise(to);
    if (source.empty() || target.empty()) {
        return error::kInvalidFilename;
    }
    if (state_->directories.count(source) != 0) {
        return error::kAccessDenied;
    }
    auto found = state_->files.find(source);
    if (found == state_->files.end() || state_->directories.count(State::parentOf(target)) == 0) {
        return error::kFileNotFound;
    }
    if (state_->files.count(target) != 0 || state_->directories.count(target) != 0) {
        return EEXIST;
    }
    if (!found->second->opens.empty()) {
        return error::kAccessDenied;
    }
    // This copy of the pointer keeps the inode alive across the erase, which invalidates found.
    std::shared_ptr<MemoryInode> inode = found->second;
    state_->files.erase(found);
    state_->files.emplace(target, std::move(inode));
    return 0;
}

int MemoryFileSystem::replace(const std::string& from, const std::string& to) {
    std::lock_guard guard(state_->mutex);
    const std::string source = state_->normalise(from);
    const std::string target = state_->normalise(to);
    if (source.empty() || target.empty()) {
        return error::kInvalidFilename;
    }
    auto found = state_->files.find(source);
    auto replaced = state_->files.find(target);
    if (found == state_->files.end() || replaced == state_->files.end()) {
        return error::kFileNotFound;
    }
    if (source == target) {
        return 0;
    }
    if (!found->second->opens.empty() || !replaced->second->opens.empty()) {
        return error::kAccessDenied;
    }
    std::shared_ptr<MemoryInode> inode = found->second;
    // Unlike in rename, the flag of the replaced file wins, as the new file takes over its
    // permissions.
    inode->readOnly = replaced->second->readOnly;
    state_->files.erase(found);
    state_->files[target] = std::move(inode);
    return 0;
}

int MemoryFileSystem::copy(const std::string& from, const std::string& to) {
    {
        // The lock must end with this block: copyFile is handed this object, whose methods take
        // the same mutex, and std::mutex is not recursive.
        std::lock_guard guard(state_->mutex);
        const std::string source = state_->normalise(from);
        const std::string target = state_->normalise(to);
        if (source.empty() || target.empty()) {
            return error::kInvalidFilename;
        }
        if (source == target && state_->files.count(source) != 0) {
            return 0; // a file copied onto itself is already there
        }
    }
    return copyFile(*this, from, to);
}

bool MemoryFileSystem::exists(const std::string& path) {
    std::lock_guard guard(state_->mutex);
    const std::string name = state_->normalise(path);
    return !name.empty() &&
           (state_->files.count(name) != 0 || state_->directories.count(name) != 0);
}

bool MemoryFileSystem::isDirectory(const std::string& path) {
    std::lock_guard guard(state_->mutex);
    const std::string name = state_->normalise(path);
    return !name.empty() && state_->directories.count(name) != 0;
}

std::string MemoryFileSystem::fullPath(const std::string& path) {
    std::lock_guard guard(state_->mutex);
    return state_->normalise(path);
}

// A relative directory is resolved against the present one, and an invalid name changes nothing.
// The directory is not required to exist.
void MemoryFileSystem::setCurrentDirectory(const std::string& directory) {
    std::lock_guard guard(state_->mutex);
    std::string name = state_->normalise(directory);
    if (!name.empty()) {
        state_->currentDirectory = std::move(name);
    }
}

int MemoryFileSystem::makeDirectory(const std::string& path) {
    std::lock_guard guard(state_->mutex);
    const std::string name = state_->normalise(path);
    if (name.empty()) {
        return error::kInvalidFilename;
    }
    if (state_->files.count(name) != 0 || state_->directories.count(name) != 0) {
        return EEXIST;
    }
    if (state_->directories.count(State::parentOf(name)) == 0) {
        return error::kFileNotFound;
    }
    state_->directories.insert(name);
    return 0;
}

int MemoryFileSystem::setFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard guard(state_->mutex);
    const std::string name = state_->normalise(path);
    if (name.empty()) {
        return error::kInvalidFilename;
    }
    if (state_->directories.count(name) != 0) {
        return error::kAccessDenied;
    }
    if (state_->directories.count(State::parentOf(name)) == 0) {
        return error::kFileNotFound;
    }
    // A new name yields a null pointer here. An existing inode is reused, so its open handles stay
    // valid and see the new bytes at once.
    std::shared_ptr<MemoryInode>& inode = state_->files[name];
    if (!inode) {
        inode = std::make_shared<MemoryInode>();
    }
    inode->data = bytes;
    inode->durable = bytes;
    inode->pending.clear();
    return 0;
}

int MemoryFileSystem::setReadOnly(const std::string& path, bool readOnly) {
    std::lock_guard guard(state_->mutex);
    // An invalid path normalises to the empty string, which is never a key of files, so it ends as
    // file not found. The lookups below rely on this too.
    auto found = state_->files.find(state_->normalise(path));
    if (found == state_->files.end()) {
        return error::kFileNotFound;
    }
    found->second->readOnly = readOnly;
    return 0;
}

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::contents(const std::string& path) const {
    std::lock_guard guard(state_->mutex);
    auto found = state_->files.find(state_->normalise(path));
    if (found == state_->files.end()) {
        return std::nullopt;
    }
    return found->second->data;
}

std::optional<std::vector<std::uint8_t>>
MemoryFileSystem::durableContents(const std::string& path) const {
    std::lock_guard guard(state_->mutex);
    auto found = state_->files.find(state_->normalise(path));
    if (found == state_->files.end()) {
        return std::nullopt;
    }
    return found->second->durable;
}

// Counts claims, so handles killed by a crash are left out even while their objects still exist.
std::size_t MemoryFileSystem::openCount(const std::string& path) const {
    std::lock_guard guard(state_->mutex);
    auto found = state_->files.find(state_->normalise(path));
    return found == state_->files.end() ? 0 : found->second->opens.size();
}

namespace {

// The pending operations of every file, in issue order, with the file each belongs to.
struct PendingRef {
    const std::string* path;
    MemoryInode* inode;
    const MemoryPending* operation;
};

// Sequence numbers are unique over all files, so an unstable sort gives one definite order. The
// results point into the map and the pending queues: use them only while holding the mutex and
// before changing either.
std::vector<PendingRef>
pendingInOrder(const std::map<std::string, std::shared_ptr<MemoryInode>>& files) {
    std::vector<PendingRef> all;
    for (const auto& [path, inode] : files) {
        for (const MemoryPending& operation : inode->pending) {
            all.push_back({&path, inode.get(), &operation});
        }
    }
    std::sort(all.begin(), all.end(), [](const PendingRef& a, const PendingRef& b) {
        return a.operation->sequence < b.operation->sequence;
    });
    return all;
}

} // namespace

// Shares its ordering helper with crashWithSurvivors, so an index names the same operation in both
// as long as the queues do not change in between.
std::vector<MemoryFileSystem::PendingOperation> MemoryFileSystem::pendingOperations() const {
    std::lock_guard guard(state_->mutex);
    std::vector<PendingOperation> result;
    for (const PendingRef& ref : pendingInOrder(state_->files)) {
        result.push_back({*ref.path, ref.operation->setsLength, ref.operation->offset,
                          ref.operation->bytes.size()});
    }
    return result;
}

void MemoryFileSystem::crash() {
    crashWithSurvivors([](std::size_t) { return false; });
}

void MemoryFileSystem::crashWithSurvivors(const std::function<bool(std::size_t index)>& survives) {
    std::lock_guard guard(state_->mutex);
    std::vector<PendingRef> order = pendingInOrder(state_->files);
    // A survivor lands without its lost predecessors, which can leave holes. Take a 2-byte durable
    // image, a pending 2-byte write at offset 2 and a 1-byte write at offset 4: if only index 1
    // survives, the image becomes 5 bytes long with bytes 2 and 3 zero.
    for (std::size_t index = 0; index < order.size(); ++index) {
        if (survives(index)) {
            order[index].inode->apply(*order[index].operation, order[index].inode->durable);
        }
    }
    // The queues may be cleared only after the replay, as order points into them. Claims left
    // behind would keep blocking new opens, remove and rename.
    for (auto& [path, inode] : state_->files) {
        inode->pending.clear();
        inode->data = inode->durable;
        inode->opens.clear();
        inode->locks.clear();
    }
    // Dead handles still share these inodes. The changed epoch makes their calls fail and their
    // destructors leave the inode alone.
    ++state_->epoch;
}

} // namespace shv::storage::os
