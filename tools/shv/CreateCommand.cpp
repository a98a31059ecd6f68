// shv create FILE [--force]: a new catalogue, made by the create steps of program start.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "storage/Status.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace shv::tool {

namespace {

using storage::Status;

// The create steps of a new catalogue (CREATE, OPEN in mode 22h, ADD the header record, CLOSE),
// shared with the window. The first failed step names what could not be done.
Status createCatalogue(Engine& engine, const std::string& path, std::string& step) {
    catalogue::BookRecord MOV;
    storage::DeclaredFile REELVARIUM;
    catalogue::declareReelvarium(REELVARIUM, MOV, path);
    const catalogue::CreateOutcome outcome =
        catalogue::createCatalogueFile(engine.files(), REELVARIUM, MOV);
    if (!outcome.errors.empty()) {
        const catalogue::CheckedError& first = outcome.errors.front();
        if (first.caption == catalogue::kCantCreateFile) {
            step = "cannot create";
        } else if (first.caption == catalogue::kCantOpenNewFile) {
            step = "cannot open the new file";
        } else {
            step = "cannot add the header record to";
        }
        return Status{first.error.code, first.error.fileErrorCode};
    }
    step = "cannot close";
    return outcome.closed;
}

// Makes the directory entry of a rename or link durable.
void flushDirectory(const std::filesystem::path& file) {
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int handle = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        (void)::fsync(handle);
        (void)::close(handle);
    }
}

} // namespace

int runCreate(const ParsedArguments& arguments, const Console& console) {
    const std::string& name = arguments.positional().front();
    Engine engine;
    std::string path;
    if (Status s = engine.catalogueFilePath(name, path); !s) {
        return fileError(console, "cannot create " + name, s);
    }
    const bool force = arguments.has("force");
    std::error_code ignored;
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        console.message(path + " already exists; give --force to replace it");
        return kExitUsage;
    }

    // The catalogue is made beside its place under a temporary name and moved there whole, so
    // that a failure leaves neither a half-made file nor a damaged old one.
    const std::filesystem::path target(path);
    const std::filesystem::path temporary =
        target.parent_path() /
        ("." + target.filename().string() + ".new-" + std::to_string(::getpid()));
    std::filesystem::remove(temporary, ignored);
    std::string step;
    if (Status s = createCatalogue(engine, temporary.string(), step); !s) {
        std::filesystem::remove(temporary, ignored);
        return fileError(console, step + " " + path, s);
    }
    // Without --force the file is put in place only if the name is still free.
    int moved = force ? ::rename(temporary.c_str(), target.c_str())
                      : ::link(temporary.c_str(), target.c_str());
    int moveError = errno;
    if (moved != 0 && !force && (moveError == EPERM || moveError == ENOTSUP)) {
        // A file system without hard links: the name was free a moment ago.
        if (!std::filesystem::exists(std::filesystem::symlink_status(target, ignored))) {
            moved = ::rename(temporary.c_str(), target.c_str());
            moveError = errno;
        } else {
            moveError = EEXIST;
        }
    }
    if (!force) {
        ::unlink(temporary.c_str());
    }
    if (moved != 0) {
        std::filesystem::remove(temporary, ignored);
        if (moveError == EEXIST) {
            console.message(path + " already exists; give --force to replace it");
        } else {
            console.message("cannot create " + path + ": " + storage::systemErrorText(moveError) +
                            " (" + std::to_string(moveError) + ")");
        }
        return kExitUsage;
    }
    flushDirectory(target);
    return kExitOk;
}

} // namespace shv::tool
