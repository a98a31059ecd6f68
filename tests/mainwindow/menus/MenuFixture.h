#pragma once

// The File and Book menu commands on a real catalogue in a folder of their own: the current
// directory and the settings folder are fresh temporary folders, file dialogs and message boxes
// are answered by recorders, and the window's load step is the catalogue's load with the title
// and the settings entry, as the main window makes it.
#include "catalogue/OpenCatalogue.h"
#include "catalogue/SettingsSetup.h"
#include "mainwindow/menus/MenuContext.h"
#include "platform/FileDialogs.h"
#include "platform/RecordingMessagePresenter.h"
#include "storage/driver/StorageSession.h"
#include "tests/mainwindow/CatalogueFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::mainwindow::menus::test {

using mainwindow::test::book;

// Records what the catalogue reports to the window.
class ReportedErrors : public catalogue::CatalogueObserver {
public:
    void errorReported(const catalogue::CheckedError& error) override { errors.push_back(error); }
    void noticeRequested(catalogue::Notice notice) override { notices.push_back(notice); }
    std::vector<catalogue::CheckedError> errors;
    std::vector<catalogue::Notice> notices;
};

class MenuFixture : public ::testing::Test, protected mainwindow::test::CatalogueFiles {
protected:
    MenuFixture() {
        previousDirectory_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        qputenv("SHELVARIUM_SETTINGS_DIR", settingsFolder_.path().toLocal8Bit());
        catalogue.setObserver(&reported);
        catalogue.setClock([] { return catalogue::LocalStamp{82100, 360001}; });
    }
    ~MenuFixture() override {
        catalogue.setObserver(nullptr);
        (void)catalogue.closeTable();
        QDir::setCurrent(previousDirectory_);
        qunsetenv("SHELVARIUM_SETTINGS_DIR");
    }

    // The window's load step on the catalogue the settings name.
    void load() {
        ++loads;
        if (catalogue.REELVARIUMFILE() != settings.REELVARIUMFILE.text()) {
            catalogue.setFileName(settings.REELVARIUMFILE.text());
        }
        (void)catalogue.OPENREELVARIUM();
        (void)catalogue::writeCatalogueFileSetting(settings);
        window.setWindowTitle(QString::fromStdString(catalogue.windowTitle()));
    }

    MenuContext context() {
        return MenuContext{catalogue, settings, session.files(), &window, {}, [this] { load(); }};
    }

    // Opens the catalogue at `path` as the start-up does.
    void openCatalogue(const std::string& path) {
        settings.REELVARIUMFILE.assign(path);
        load();
    }

    static std::vector<std::string> titles(const std::vector<catalogue::BookRecord>& records) {
        std::vector<std::string> texts;
        for (const catalogue::BookRecord& record : records) {
            texts.push_back(record.TITLE.text());
        }
        return texts;
    }

    // The titles of the records a load keeps (the header record and the live books).
    static std::vector<std::string> liveTitles(const std::vector<catalogue::BookRecord>& records) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i == 0 || (records[i].DELETED == 0 && !records[i].TITLE.isBlank())) {
                texts.push_back(records[i].TITLE.text());
            }
        }
        return texts;
    }

    // The titles the list shows, in its order.
    std::vector<std::string> listed() const {
        std::vector<std::string> texts;
        for (std::size_t row = 1; row <= catalogue.ACT().records(); ++row) {
            texts.push_back(catalogue.ACT().sortKeyAt(row)->text());
        }
        return texts;
    }

    std::string inWork(const std::string& name) const {
        return QDir(work_.path()).filePath(QString::fromStdString(name)).toStdString();
    }
    QString inWorkQ(const std::string& name) const { return QString::fromStdString(inWork(name)); }

    QTemporaryDir work_;
    QTemporaryDir settingsFolder_;
    QString previousDirectory_;

protected:
    storage::StorageSession session{storage::os::realFileSystem()};
    catalogue::OpenCatalogue catalogue{session.files()};
    catalogue::SettingsVariables settings;
    ReportedErrors reported;
    QWidget window;
    platform::RecordingFileDialogPresenter dialogs;
    platform::RecordingMessagePresenter boxes;
    int loads = 0;
};

} // namespace shv::mainwindow::menus::test
