/*
 * Shares one PhysicalFile among the users of a path, keyed by what fullPath returns for it. A
 * first acquire opens and stores the file, later ones raise its user count, and release settles
 * pending changes, lowers the count and destroys the file at zero. Each successful acquire needs
 * one release; the pointer stays owned here and dangles after the last.
 */
#include "storage/tree/PhysicalFileRegistry.h"

namespace shv::storage {

PhysicalFileRegistry::PhysicalFileRegistry(os::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

PhysicalFileRegistry::~PhysicalFileRegistry() {
    for (auto& [path, holder] : files_) {
        holder.file->abandon();
    }
}

Status PhysicalFileRegistry::acquire(const std::string& path, os::OpenMode mode, bool createAllowed,
                                     PhysicalFile*& file) {
    file = nullptr;
    const std::string full = fileSystem_.fullPath(path);
    if (auto it = files_.find(full); it != files_.end()) {
        // The first open's mode stays in force: a later writer on a read-only file is refused, a
        // later reader on a writable one shares it.
        if (mode.writable() && !it->second.file->writable()) {
            return Status::failure(error::kAccessDenied);
        }
        ++it->second.users;
        file = it->second.file.get();
        return Status::success();
    }
    std::unique_ptr<os::OsFile> handle;
    const int e = createAllowed ? fileSystem_.openOrCreate(full, mode, handle)
                                : fileSystem_.open(full, mode, handle);
    if (e != 0) {
        return Status::failure(e);
    }
    auto opened = std::make_unique<PhysicalFile>(*this, full, std::move(handle), mode);
    if (Status s = opened->open(); !s) {
        return s;
    }
    // Stored only after open succeeded, so a failure leaves no entry with a null file.
    Holder& holder = files_[full];
    holder.file = std::move(opened);
    holder.users = 1;
    file = holder.file.get();
    return Status::success();
}

Status PhysicalFileRegistry::release(PhysicalFile* file) {
    if (file == nullptr) {
        return Status::success();
    }
    auto it = files_.find(file->path());
    if (it == files_.end() || it->second.file.get() != file) {
        return Status::failure(error::kFileNotOpen);
    }
    Status result;
    if (file->damaged()) {
        file->abandon();
    } else if (!file->inTransaction()) {
        if (file->changed()) {
            if (Status s = file->beginOperation(true); !s) {
                result = s;
            } else {
                result = file->endOperation();
            }
        }
        // Runs even after a failed commit, but its status counts only when no earlier error
        // stands.
        if (Status s = file->setLengthToLogicalEnd(); result.ok()) {
            result = s;
        }
    }
    // The count drops even when result is a failure, so a failed release must not be repeated.
    if (--it->second.users == 0) {
        // The list must not keep a file that goes away (a damaged one left it already).
        transactions_.forget(*file);
        files_.erase(it);
    }
    return result;
}

std::size_t PhysicalFileRegistry::users(const std::string& path) {
    auto it = files_.find(fileSystem_.fullPath(path));
    return it == files_.end() ? 0 : it->second.users;
}

} // namespace shv::storage
