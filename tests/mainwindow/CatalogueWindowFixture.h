#pragma once

// The program started on a catalogue of the test's books, its window active as a user has it,
// and the file read back once the program has ended.
#include "tests/mainwindow/StartupFixture.h"
#include "tests/mainwindow/WindowDriver.h"

#include <QTest>
#include <string>
#include <vector>

namespace shv::mainwindow::test {

class CatalogueWindowFixture : public StartupFixture {
protected:
    // Starts the program on a catalogue holding `books`.
    WindowDriver open(const std::vector<catalogue::BookRecord>& books) {
        writeCatalogue(inWork("Home.shv"), books);
        rememberCatalogue(inWork("Home.shv"));
        return reopen();
    }
    // Starts the program again on the catalogue it remembers.
    WindowDriver reopen() {
        Cinevarium& procedure = start();
        procedure_ = &procedure;
        procedure.window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&procedure.window()));
        return WindowDriver(procedure.window());
    }
    MainWindow& window() { return procedure_->window(); }
    Cinevarium& procedure() { return *procedure_; }
    std::vector<catalogue::BookRecord> recordsAfterEnd() {
        finish();
        return storedRecords(inWork("Home.shv"));
    }
    // The records of the file as "TITLE/DELETED".
    static std::vector<std::string> summary(const std::vector<catalogue::BookRecord>& records) {
        std::vector<std::string> texts;
        for (const catalogue::BookRecord& record : records) {
            texts.push_back(record.TITLE.text() + "/" + std::to_string(record.DELETED));
        }
        return texts;
    }

private:
    Cinevarium* procedure_ = nullptr;
};

} // namespace shv::mainwindow::test
