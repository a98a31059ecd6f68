#pragma once

// A first start of the program in a folder of its own: the current directory is a fresh
// temporary folder, the settings file lives in another one, message boxes are answered by a
// recorder, and the splash, the new-file notice and the exclamation beep are counted.
#include "catalogue/BookRecord.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/SettingsSetup.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/Cinevarium.h"
#include "platform/RecordingMessagePresenter.h"
#include "storage/driver/StorageSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace shv::mainwindow::test {

// A book as a save writes it: live unless `deleted`, its display texts built.
inline catalogue::BookRecord book(const std::string& title, const std::string& author = {},
                                  const std::string& category = {}, std::uint8_t deleted = 0) {
    catalogue::BookRecord MOV;
    MOV.TITLE = title;
    MOV.AUTHOR = author;
    MOV.CATEGORY = category;
    MOV.DELETED = deleted;
    MOV.CREATEDDATE() = 82001;
    MOV.CREATEDTIME() = 100;
    MOV.CHANGED = MOV.CREATED;
    catalogue::BUILDKEYS(MOV);
    return MOV;
}

class StartupFixture : public ::testing::Test {
protected:
    StartupFixture() {
        previousDirectory_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        qputenv("SHELVARIUM_SETTINGS_DIR", settingsFolder_.path().toLocal8Bit());
    }
    ~StartupFixture() override {
        procedure_.reset();
        QDir::setCurrent(previousDirectory_);
        qunsetenv("SHELVARIUM_SETTINGS_DIR");
    }

    StartHooks countingHooks() {
        StartHooks hooks;
        hooks.splash = [this](QWidget* parent) {
            ++splashes;
            windowShownAtSplash = parent != nullptr && parent->isVisible();
        };
        hooks.newFileNotice = [this](QWidget* parent) {
            ++notices;
            windowShownAtNotice = parent != nullptr && parent->isVisible();
        };
        hooks.exclamation = [this] { ++beeps; };
        return hooks;
    }

    // Starts the program as a user would, the window `widthUnits` wide.
    Cinevarium& start(int widthUnits = 500, const QString& catalogueFile = {}) {
        procedure_ = std::make_unique<Cinevarium>(
            countingHooks(), fileSystem != nullptr ? *fileSystem : storage::os::realFileSystem());
        StartOptions options;
        options.windowWidthUnits = widthUnits;
        options.catalogueFile = catalogueFile;
        procedure_->start(options);
        return *procedure_;
    }
    // Ends the run: the window closes and the table with it.
    void finish() {
        if (procedure_) {
            procedure_->window().close();
            procedure_.reset();
        }
    }

    // A catalogue at `path`: the header record, then `books` in record order.
    static void writeCatalogue(const std::string& path,
                               const std::vector<catalogue::BookRecord>& books) {
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord MOV;
        storage::DeclaredFile table;
        catalogue::declareReelvarium(table, MOV, path);
        ASSERT_TRUE(catalogue::createCatalogueFile(session.files(), table, MOV).ok());
        ASSERT_EQ(session.files().open(table, catalogue::kCatalogueOpenMode).error, 0);
        for (const catalogue::BookRecord& record : books) {
            MOV = record;
            ASSERT_EQ(session.files().add(table).error, 0);
        }
        ASSERT_EQ(session.files().close(table).error, 0);
    }

    // Every record of the catalogue at `path` in record order (the header record first).
    static std::vector<catalogue::BookRecord> storedRecords(const std::string& path) {
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord record;
        storage::DeclaredFile table;
        catalogue::declareReelvarium(table, record, path);
        std::vector<catalogue::BookRecord> records;
        const auto readOnly = storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                        storage::os::OpenMode::kDenyNone);
        EXPECT_EQ(session.files().open(table, readOnly).error, 0) << path;
        EXPECT_EQ(session.files().set(table).error, 0);
        while (session.files().next(table).ok()) {
            records.push_back(record);
        }
        (void)session.files().close(table);
        return records;
    }

    // The catalogue the settings file remembers.
    static std::string rememberedCatalogue() {
        catalogue::SettingsVariables variables;
        catalogue::readCatalogueFileSetting(variables);
        return variables.REELVARIUMFILE.text();
    }
    static void rememberCatalogue(const std::string& path) {
        catalogue::SettingsVariables variables;
        variables.REELVARIUMFILE.assign(path);
        ASSERT_TRUE(catalogue::writeCatalogueFileSetting(variables).ok());
    }

    std::string inWork(const std::string& name) const {
        return QDir(work_.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    // Where the program finds its files: the real file system unless a test puts another.
    storage::os::FileSystem* fileSystem = nullptr;
    int splashes = 0;
    int notices = 0;
    int beeps = 0;
    bool windowShownAtSplash = false;
    bool windowShownAtNotice = false;
    platform::RecordingMessagePresenter boxes;

private:
    QTemporaryDir work_;
    QTemporaryDir settingsFolder_;
    QString previousDirectory_;
    std::unique_ptr<Cinevarium> procedure_;
};

} // namespace shv::mainwindow::test
