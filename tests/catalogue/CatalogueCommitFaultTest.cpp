// The open catalogue on a disk whose writes fail: every change that commits reopens a file
// whose writes are stopped, so the next change works without a reload, and a save that took
// place although its commit reported a failure is kept once, not stored a second time.
#include "OpenCatalogueFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

namespace shv::catalogue::test {
namespace {

using storage::os::FaultyCall;

constexpr int kNoSpace = 28;

class CatalogueCommitFaultTest : public CatalogueFixture {
protected:
    CatalogueCommitFaultTest() { catalogue.setObserver(&observer); }

    void open(const std::vector<BookRecord>& books) {
        writeCatalogue(books);
        catalogue.setFileName(kPath);
        ASSERT_TRUE(catalogue.OPENREELVARIUM().loaded());
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> texts;
        for (std::size_t row = 1; row <= catalogue.ACT().records(); ++row) {
            texts.push_back(catalogue.ACT().sortKeyAt(row)->text());
        }
        return texts;
    }
    bool writesStopped() { return faultySession.files().writesStopped(catalogue.REELVARIUM()); }
    // Every record as "title/deleted", the catalogue closed first.
    std::vector<std::string> storedAfterClose() {
        EXPECT_EQ(catalogue.closeTable().error, 0);
        std::vector<std::string> stored;
        for (const BookRecord& record : storedRecords()) {
            stored.push_back(record.TITLE.text() + "/" + std::to_string(record.DELETED));
        }
        return stored;
    }
    // Whether the record buffer holds exactly `record`.
    bool bufferHolds(const BookRecord& record) {
        return std::memcmp(&catalogue.MOV(), &record, sizeof record) == 0;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> found;
        for (const CheckedError& error : observer.errors) {
            found.push_back(error.caption);
        }
        return found;
    }

    storage::os::FaultyFileSystem faulty{fileSystem};
    storage::StorageSession faultySession{faulty};
    RecordingObserver observer;
    OpenCatalogue catalogue{faultySession.files()};
};

// Where the commit of the change fails: a full disk before the commit point (the change is
// lost and reported), or the first flush of phase 2 (the change is durable and not reported).
enum class Fault { BeforeCommitPoint, AfterCommitPoint };

struct ChangeCase {
    const char* name;
    std::function<void(OpenCatalogue&)> prepare; // before the fault
    std::function<void(OpenCatalogue&)> change;
    const char* caption;             // of a failed change
    std::vector<std::string> before; // listed before the change
    std::vector<std::string> after;  // listed after it
    // The file after the change and a save of the book then shown ("Dune" when it is new).
    std::vector<std::string> stored;
};

std::vector<ChangeCase> changeCases() {
    const std::vector<std::string> both{"Emma (Jane Austen)", "Odes (Keats)"};
    const std::vector<std::string> odes{"Odes (Keats)"};
    return {
        {"add",
         {},
         [](OpenCatalogue& c) { c.add(); },
         "Can't Add Book",
         both,
         {"Emma (Jane Austen)", "Odes (Keats)", ""},
         {"/0", "Emma/0", "Odes/0", "/1", "Dune/0"}},
        {"duplicate",
         {},
         [](OpenCatalogue& c) { c.duplicate(); },
         "Can't Add Book",
         both,
         {"Emma (Jane Austen)", "Odes (Keats)", ""},
         {"/0", "Emma/0", "Odes/0", "Emma/1", "Emma/0"}},
        {"delete",
         {},
         [](OpenCatalogue& c) { c.deleteBook(); },
         "Can't Delete Book",
         both,
         odes,
         {"/0", "Emma/1", "Odes/1", "Odes/0"}},
        {"undo of a save",
         [](OpenCatalogue& c) {
             c.beginEdit();
             c.MOV().TITLE = "Emma (annotated)";
             c.save();
         },
         [](OpenCatalogue& c) { c.undo(); },
         "Can't Put Undo Save Record",
         {"Emma (annotated) (Jane Austen)", "Odes (Keats)"},
         both,
         {"/0", "Emma/1", "Odes/0", "Emma (annotated)/1", "Emma/0"}},
        {"undo of a delete",
         [](OpenCatalogue& c) { c.deleteBook(); },
         [](OpenCatalogue& c) { c.undo(); },
         "Can't Put Undo Save Record",
         odes,
         both,
         {"/0", "Emma/1", "Odes/0", "Emma/0"}},
    };
}

class CatalogueChangeFaultTest : public CatalogueCommitFaultTest,
                                 public ::testing::WithParamInterface<std::tuple<int, Fault>> {
protected:
    ChangeCase test = changeCases()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    Fault fault = std::get<1>(GetParam());
};

TEST_P(CatalogueChangeFaultTest, WorksWithoutAReloadOnceTheDiskHasRoom) {
    open({book("Emma", "Jane Austen"), book("Odes", "Keats")});
    if (test.prepare) {
        test.prepare(catalogue);
    }
    ASSERT_EQ(listed(), test.before);
    ASSERT_TRUE(observer.errors.empty());
    const BookRecord shown = catalogue.MOV();
    const std::size_t selected = catalogue.selectedRow();
    const RecordPosition displayed = catalogue.CURRENTPOINTER();
    if (fault == Fault::BeforeCommitPoint) {
        faulty.failFrom(FaultyCall::kWrite, faulty.calls(FaultyCall::kWrite) + 1, kNoSpace);
    } else {
        faulty.failCall(FaultyCall::kFlush, faulty.calls(FaultyCall::kFlush) + 3, kNoSpace);
    }
    test.change(catalogue);
    if (fault == Fault::BeforeCommitPoint) {
        EXPECT_EQ(captions(), std::vector<std::string>{test.caption});
        EXPECT_EQ(listed(), test.before) << "a failed change changes nothing";
        EXPECT_TRUE(bufferHolds(shown)) << "the shown book's values stay";
        EXPECT_EQ(catalogue.selectedRow(), selected);
        EXPECT_EQ(catalogue.CURRENTPOINTER(), displayed);
        EXPECT_FALSE(writesStopped()) << "the file was opened again";
        faulty.clearFaults();
        observer.errors.clear();
        test.change(catalogue); // the retry, without a reload
    }
    faulty.clearFaults();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_TRUE(observer.warnings.empty());
    EXPECT_EQ(listed(), test.after);
    EXPECT_TRUE(catalogue.isOpen());
    EXPECT_FALSE(writesStopped()) << "the file was opened again";

    // The next change works as well.
    catalogue.beginEdit();
    if (catalogue.MOV().TITLE.isBlank()) {
        catalogue.MOV().TITLE = "Dune";
    }
    catalogue.save();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_TRUE(observer.warnings.empty());
    EXPECT_EQ(storedAfterClose(), test.stored) << "each change stored once";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CatalogueChangeFaultTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(changeCases().size())),
                       ::testing::Values(Fault::BeforeCommitPoint, Fault::AfterCommitPoint)),
    [](const ::testing::TestParamInfo<std::tuple<int, Fault>>& param) {
        std::string name = changeCases()[static_cast<std::size_t>(std::get<0>(param.param))].name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name + (std::get<1>(param.param) == Fault::BeforeCommitPoint ? "_DiskFull"
                                                                            : "_PhaseTwoFault");
    });

// A failed add leaves the shown book to work on: deleting it then marks that book, and the
// undo of the delete brings it back whole.
TEST_F(CatalogueCommitFaultTest, AFailedAddLeavesTheShownBookToWorkOn) {
    open({book("Emma", "Jane Austen"), book("Odes", "Keats")});
    const BookRecord shown = catalogue.MOV();
    faulty.failFrom(FaultyCall::kWrite, faulty.calls(FaultyCall::kWrite) + 1, kNoSpace);
    catalogue.add();
    faulty.clearFaults();
    EXPECT_EQ(captions(), std::vector<std::string>{"Can't Add Book"});
    EXPECT_TRUE(bufferHolds(shown));
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(catalogue.PENDINGADD(), 0);
    EXPECT_TRUE(catalogue.commands().NEW) << "Add can be tried again";

    observer.errors.clear();
    catalogue.deleteBook();
    EXPECT_EQ(listed(), std::vector<std::string>{"Odes (Keats)"});
    catalogue.undo();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Emma (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(catalogue.MOV().AUTHOR.text(), "Jane Austen");
    EXPECT_EQ(storedAfterClose(), (std::vector<std::string>{"/0", "Emma/0", "Odes/0"}));
}

// The window state of a successful save of "Emma" as "Emma (annotated)".
void expectSaved(const OpenCatalogue& catalogue, const std::vector<std::string>& listed,
                 RecordPosition displayed) {
    EXPECT_EQ(listed, (std::vector<std::string>{"Emma (annotated) (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_NE(catalogue.CURRENTPOINTER(), displayed);
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Emma (annotated)");
    EXPECT_EQ(catalogue.MOV().DELETED, 0);
    EXPECT_EQ(catalogue.CURRENTSORTKEY().text(), "Emma (annotated) (Jane Austen)");
    EXPECT_FALSE(catalogue.RECORDCHANGED());
    EXPECT_FALSE(catalogue.commands().SAVE);
    EXPECT_TRUE(catalogue.commands().UNDO);
    EXPECT_EQ(catalogue.lists().UNDOQUEUE.records(), 1u);
    EXPECT_EQ(catalogue.TOTALENTRIES(), 2);
}

TEST_F(CatalogueCommitFaultTest, ASaveFailingInPhaseTwoIsASuccessfulSave) {
    open({book("Emma", "Jane Austen"), book("Odes", "Keats")});
    const RecordPosition displayed = catalogue.CURRENTPOINTER();
    catalogue.beginEdit();
    catalogue.MOV().TITLE = "Emma (annotated)";
    faulty.failCall(FaultyCall::kFlush, faulty.calls(FaultyCall::kFlush) + 3, kNoSpace);
    catalogue.save();
    faulty.clearFaults();
    EXPECT_TRUE(observer.errors.empty());
    expectSaved(catalogue, listed(), displayed);
    EXPECT_FALSE(writesStopped());

    // Saved once: a save again adds one version, and only the last one is live.
    catalogue.beginEdit();
    catalogue.save();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(storedAfterClose(),
              (std::vector<std::string>{"/0", "Emma/1", "Odes/0", "Emma (annotated)/1",
                                        "Emma (annotated)/0"}));
}

// The flush right after the commit pointed the header at its log fails: the commit reports a
// failure, and puts the committed header back. Whether the save took place depends on whether
// that write lands: the file, read afresh, tells, and the save is either undone (the typed
// values stay for a retry) or kept as a successful save. Either way a retry or the next save
// leaves exactly one live version.
TEST_F(CatalogueCommitFaultTest, ASaveWhoseLogWasPointedAtIsKeptOnceWhenItLanded) {
    open({book("Emma", "Jane Austen"), book("Odes", "Keats")});
    const RecordPosition displayed = catalogue.CURRENTPOINTER();
    catalogue.beginEdit();
    catalogue.MOV().TITLE = "Emma (annotated)";

    // The header write lands and so does the committed header written back after it.
    const std::size_t writes = faulty.calls(FaultyCall::kWrite);
    faulty.failCall(FaultyCall::kFlush, faulty.calls(FaultyCall::kFlush) + 2, kNoSpace);
    catalogue.save();
    const std::size_t saveWrites = faulty.calls(FaultyCall::kWrite) - writes;
    EXPECT_EQ(captions(), std::vector<std::string>{"Can't Save Book"});
    EXPECT_EQ(listed(), (std::vector<std::string>{"Emma (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(catalogue.CURRENTPOINTER(), displayed);
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Emma (annotated)") << "the typed values stay";
    EXPECT_EQ(catalogue.lists().UNDOQUEUE.records(), 0u);
    EXPECT_FALSE(writesStopped());

    // The retry: the header write lands, the committed header written back after it (the
    // last write of the save above) fails, so the new state is on disk.
    observer.errors.clear();
    faulty.failCall(FaultyCall::kFlush, faulty.calls(FaultyCall::kFlush) + 2, kNoSpace);
    faulty.failFrom(FaultyCall::kWrite, faulty.calls(FaultyCall::kWrite) + saveWrites, kNoSpace);
    catalogue.save();
    faulty.clearFaults();
    EXPECT_TRUE(observer.errors.empty()) << "the save took place";
    expectSaved(catalogue, listed(), displayed);
    EXPECT_FALSE(writesStopped());

    catalogue.beginEdit();
    catalogue.save();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(storedAfterClose(),
              (std::vector<std::string>{"/0", "Emma/1", "Odes/0", "Emma (annotated)/1",
                                        "Emma (annotated)/0"}));
}

} // namespace
} // namespace shv::catalogue::test
