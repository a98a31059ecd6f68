#include "catalogue/SettingsFile.h"

#include "catalogue/SettingsDocument.h"
#include "catalogue/SettingsLocation.h"
#include "catalogue/SettingsNames.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace shv::catalogue {

namespace {

// Attempts at a free temporary name before giving up.
constexpr int kTemporaryNameAttempts = 100;

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryOf(const std::string& path, const std::string& fallback) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return fallback;
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Writes `content` to a new temporary file in `directory` and renames it over `target`.
SettingsStatus replaceFile(const std::string& target, const std::string& directory,
                           std::string_view content, std::optional<unsigned> mode,
                           SettingsFileSystem& fileSystem) {
    static std::atomic<unsigned> counter = 0;
    const std::string prefix = (directory == "/" ? std::string() : directory) + "/." +
                               baseName(target) + ".tmp-" + std::to_string(::getpid()) + "-";
    std::string temporary;
    int result = EEXIST;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && result == EEXIST; ++attempt) {
        temporary = prefix + std::to_string(++counter);
        result = fileSystem.writeNewFile(temporary, content, mode);
    }
    if (result == 0) {
        result = fileSystem.rename(temporary, target);
    }
    if (result != 0) {
        if (result != EEXIST) {
            fileSystem.remove(temporary); // a partial temporary file must not linger
        }
        return SettingsStatus::failure(SettingsError::kWriteFailed, result);
    }
    // Some file systems cannot flush a folder; the new file itself is already on the disk, and
    // the rename has happened, so a failure here is not reported as a failed write.
    fileSystem.syncDirectory(directory);
    return SettingsStatus::success();
}

} // namespace

std::string readSetting(std::string_view section, std::string_view entry,
                        std::string_view defaultValue, std::string_view fileName,
                        SettingsFileSystem& fileSystem) {
    section = trimSettingsBlanks(section);
    entry = trimSettingsBlanks(entry);
    if (!isValidSectionName(section) || !isValidEntryName(entry)) {
        return std::string(defaultValue);
    }
    const std::optional<SettingsPath> location = resolveSettingsPath(fileName, fileSystem);
    if (!location) {
        return std::string(defaultValue);
    }
    std::string content;
    unsigned mode = 0;
    if (fileSystem.readFile(location->path, kMaxSettingsFileSize, content, mode) != 0) {
        return std::string(defaultValue);
    }
    // The value is a view into the document, which must outlive it.
    const SettingsDocument document = SettingsDocument::parse(content);
    const std::optional<std::string_view> value = document.value(section, entry);
    if (!value) {
        return std::string(defaultValue);
    }
    return std::string(value->substr(0, kMaxSettingsValueLength));
}

SettingsStatus writeSetting(std::string_view section, std::string_view entry,
                            std::string_view value, std::string_view fileName,
                            SettingsFileSystem& fileSystem) {
    section = trimSettingsBlanks(section);
    entry = trimSettingsBlanks(entry);
    value = trimSettingsBlanks(value);
    if (!isValidSectionName(section) || !isValidEntryName(entry)) {
        return SettingsStatus::failure(SettingsError::kInvalidName);
    }
    if (!isValidSettingsValue(value) || value.size() > kMaxSettingsValueLength) {
        return SettingsStatus::failure(SettingsError::kInvalidValue);
    }
    if (fileName.empty()) {
        return SettingsStatus::failure(SettingsError::kInvalidName);
    }
    const std::optional<SettingsPath> location = resolveSettingsPath(fileName, fileSystem);
    if (!location) {
        return SettingsStatus::failure(SettingsError::kNoSettingsDirectory);
    }
    if (location->createDirectory) {
        if (const int error = fileSystem.createDirectories(location->directory); error != 0) {
            return SettingsStatus::failure(SettingsError::kWriteFailed, error);
        }
    }
    const std::string target = fileSystem.finalPath(location->path);
    std::string content;
    unsigned mode = 0;
    std::optional<unsigned> keptMode;
    if (const int error = fileSystem.readFile(target, kMaxSettingsFileSize, content, mode);
        error == 0) {
        keptMode = mode;
    } else if (error != ENOENT) {
        return SettingsStatus::failure(SettingsError::kUnreadableFile, error);
    }
    // The rename would replace even a read-only file; refuse as a write in place would.
    if (keptMode) {
        if (const int error = fileSystem.checkWritable(target); error != 0) {
            return SettingsStatus::failure(SettingsError::kWriteFailed, error);
        }
    }
    SettingsDocument document = SettingsDocument::parse(content);
    document.setValue(section, entry, value);
    const std::string newContent = document.text();
    if (keptMode && newContent == content) {
        return SettingsStatus::success(); // nothing changes on disk
    }
    if (newContent.size() > kMaxSettingsFileSize) {
        // The file would no longer be read as a settings file.
        return SettingsStatus::failure(SettingsError::kWriteFailed, EFBIG);
    }
    return replaceFile(target, directoryOf(target, location->directory), newContent, keptMode,
                       fileSystem);
}

} // namespace shv::catalogue
