#pragma once

// A first start of the program in a folder of its own: the current directory is a fresh
// temporary folder, the settings file lives in another one, message boxes are answered by a
// recorder, and the splash, the new-file notice and the exclamation beep are counted.
#include "catalogue/SettingsSetup.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/Cinevarium.h"
#include "platform/RecordingMessagePresenter.h"
#include "tests/mainwindow/CatalogueFiles.h"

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

class StartupFixture : public ::testing::Test, protected CatalogueFiles {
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
