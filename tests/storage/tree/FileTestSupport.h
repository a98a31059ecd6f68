/*
 * Turns plain strings into entries and keys and runs whole operations on a PhysicalFile, so that a
 * test can describe a file's contents as a std::map and compare the two. Changes go in through
 * applyChanges and come back through readAll; each opens and ends its own operation.
 */
#pragma once

#include "storage/os/FaultyFileSystem.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/tree/IntegrityChecker.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "storage/tree/ShareMode.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace shv::storage::testing {

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Key and value lie in one byte string, and keyLength marks the border: "k" and "v" give the bytes
// "kv" with length 1.
inline Entry entryOf(const std::string& key, const std::string& value) {
    Entry entry;
    entry.bytes = bytesOf(key + value);
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    return entry;
}

inline std::string keyText(const Entry& e) {
    return {e.bytes.begin(), e.bytes.begin() + e.keyLength};
}
inline std::string valueText(const Entry& e) {
    return {e.bytes.begin() + e.keyLength, e.bytes.end()};
}

inline os::OpenMode denyWrite() {
    return os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite);
}
inline os::OpenMode denyNone() {
    return os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyNone);
}
inline os::OpenMode readOnlyShared() {
    return os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone);
}

using Model = std::map<std::string, std::string>;

// Every entry of the file except the empty one, read in one operation.
inline Model readAll(PhysicalFile& file) {
    Model model;
    EXPECT_TRUE(file.beginOperation(false).ok());
    const Status s = file.tree().forEach([&](const Entry& e) {
        if (e.length() > 0) {
            model[keyText(e)] = valueText(e);
        }
        // Returning true keeps the walk going to the last entry.
        return true;
    });
    EXPECT_TRUE(s.ok()) << s.error << "/" << s.status;
    (void)file.endOperation();
    return model;
}

// One modifying operation: puts and deletes, then the commit of endOperation.
inline Status applyChanges(PhysicalFile& file, const Model& puts,
                           const std::vector<std::string>& deletes = {}) {
    if (Status s = file.beginOperation(true); !s) {
        return s;
    }
    for (const auto& [key, value] : puts) {
        if (Status s = file.tree().put(entryOf(key, value)); !s) {
            // Must come before endOperation, which commits: otherwise the puts made before the
            // failing one would be written.
            file.discardChanges();
            (void)file.endOperation();
            return s;
        }
    }
    // Deletes follow the puts, so a key named in both ends up deleted.
    for (const std::string& key : deletes) {
        if (Status s = file.tree().remove(bytesOf(key)); !s) {
            file.discardChanges();
            (void)file.endOperation();
            return s;
        }
    }
    return file.endOperation();
}

inline void expectSoundFile(PhysicalFile& file) {
    const CheckReport report = checkFile(file);
    for (const std::string& problem : report.problems) {
        ADD_FAILURE() << problem;
    }
}

inline std::string numberedKey(int n) {
    char buffer[16];
    // Zero padding makes text order equal number order from 0 to 999999: 12 gives "key000012",
    // which sorts before "key000100".
    std::snprintf(buffer, sizeof buffer, "key%06d", n);
    return buffer;
}

} // namespace shv::storage::testing
