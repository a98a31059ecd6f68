#pragma once

// The open catalogue on a file system held in memory (optionally behind one that fails chosen
// calls), with an observer that records what the window would be told.
#include "CatalogueFixture.h"
#include "catalogue/OpenCatalogue.h"
#include "storage/os/FaultyFileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace shv::catalogue::test {

class RecordingObserver : public CatalogueObserver {
public:
    void errorReported(const CheckedError& error) override { errors.push_back(error); }
    void warningRequested(long number, const std::string& T1, const std::string&,
                          const OperationError&) override {
        warnings.push_back(std::to_string(number) + " " + T1);
    }
    void noticeRequested(Notice notice) override { notices.push_back(notice); }
    void tabChangePosted() override { ++postedTabChanges; }

    std::vector<CheckedError> errors;
    std::vector<std::string> warnings;
    std::vector<Notice> notices;
    int postedTabChanges = 0;
};

class OpenCatalogueFixture : public CatalogueFixture {
protected:
    OpenCatalogueFixture() {
        catalogue.setObserver(&observer);
        catalogue.setClock([this] { return LocalStamp{82100, ++clockTime}; });
    }

    // Writes `books` after the header record and loads the file.
    void open(const std::vector<BookRecord>& books) {
        writeCatalogue(books);
        catalogue.setFileName(kPath);
        const LoadOutcome outcome = catalogue.OPENREELVARIUM();
        ASSERT_TRUE(outcome.loaded());
        ASSERT_TRUE(outcome.walk.ok());
    }

    // What the window does with a posted tab change once the current event is done.
    void deliverPostedEvents() {
        while (observer.postedTabChanges > 0) {
            --observer.postedTabChanges;
            catalogue.tabChange(catalogue.SHEET());
        }
    }

    // The active list's display texts, as the list control shows them.
    std::vector<std::string> listed() const {
        std::vector<std::string> texts;
        for (std::size_t row = 1; row <= catalogue.ACT().records(); ++row) {
            texts.push_back(catalogue.ACT().sortKeyAt(row)->text());
        }
        return texts;
    }
    std::vector<std::string> tabs() const {
        std::vector<std::string> captions;
        for (std::size_t i = 1; i <= catalogue.tabCount(); ++i) {
            captions.push_back(catalogue.tabCaption(i));
        }
        return captions;
    }
    std::string displayedTitle() const { return catalogue.MOV().TITLE.text(); }
    std::size_t rowOf(const std::string& text) const {
        return catalogue.ACT().findSortKey(FixedString<180>(text));
    }
    // The user types into the entry fields: the edit begins, the fields fill the buffer.
    void type(const std::string& title, const std::string& author = {},
              const std::string& category = {}) {
        catalogue.beginEdit();
        catalogue.MOV().TITLE = title;
        catalogue.MOV().AUTHOR = author;
        catalogue.MOV().CATEGORY = category;
    }
    // The records of the file (the catalogue is closed to read them).
    std::vector<BookRecord> recordsAfterClose() {
        catalogue.closeTable();
        return storedRecords();
    }

    RecordingObserver observer;
    std::int32_t clockTime = 1000;
    OpenCatalogue catalogue{files()};
};

} // namespace shv::catalogue::test
