/*
 * Writes small catalogues into an in-memory file system, loads them with loadCatalogue and checks
 * both results: the lists in memory and the records left in the file. A test first calls
 * writeCatalogue, which leaves the table closed, and then load, which declares the table again and
 * leaves it open. The table, its record buffer MOV and the lists are shared by the steps of a
 * test, so reading or adding a record changes MOV. After a purge the tests close the table and
 * read the file through a second session.
 */
#include "catalogue/CatalogueLoad.h"

#include "CatalogueFixture.h"

namespace shv::catalogue::test {
namespace {

class CatalogueLoadTest : public CatalogueFixture {
protected:
    // Redeclares the table on the default path, so the table must be closed when this is called.
    // Tests that load another path or reload an open table call loadCatalogue themselves.
    LoadOutcome load() {
        declare();
        return loadCatalogue(files(), REELVARIUM, MOV, lists, active);
    }

    std::vector<std::string> listed() {
        std::vector<std::string> texts;
        // Rows count from 1, and records() is the last valid row. The loop never asks for a row
        // outside the list, so the pointer from sortKeyAt can be dereferenced.
        for (std::size_t i = 1; i <= active.records(); ++i) {
            texts.push_back(active.sortKeyAt(i)->text());
        }
        return texts;
    }
    // The field is passed as a pointer to member, so the same loop reads CATEGORY from the
    // category queue and AUTHOR from the author queue. Queue positions also start at 1.
    template <class Entry, class Field>
    static std::vector<std::string> column(const Queue<Entry>& queue, Field field) {
        std::vector<std::string> texts;
        for (std::size_t i = 1; i <= queue.records(); ++i) {
            texts.push_back((queue.peek(i)->*field).text());
        }
        return texts;
    }

    CatalogueLists lists;
    // Refers to the lists above and must stay declared after them, because members are initialised
    // in the order of their declaration.
    ActiveList active{lists};
};

TEST_F(CatalogueLoadTest, OnlyTheHeaderRecordListsNothing) {
    // The file is not empty: writeCatalogue still stores the header record. Its blank title must
    // not show up as a book or as a category.
    writeCatalogue({});
    const LoadOutcome outcome = load();
    EXPECT_TRUE(outcome.loaded());
    EXPECT_TRUE(outcome.walk.ok());
    EXPECT_EQ(outcome.TOTALENTRIES, 0);
    EXPECT_EQ(lists.ALLQUEUE.records(), 0u);
    EXPECT_EQ(lists.CATEGORYQUEUE.records(), 0u);
    EXPECT_TRUE(REELVARIUM.state.has(storage::statebit::kOpen));
    EXPECT_EQ(storedRecords().size(), 1u) << "others may read while the table is open";
}

TEST_F(CatalogueLoadTest, PurgesSupersededDeletedAndUntitledRecordsFromTheFile) {
    // Live but without a title, so only the blank title can be the reason for its purge.
    BookRecord untitledLive = book("", "Anon", "Verse");
    writeCatalogue({book("Dune", "Frank Herbert", "SF", 1), book("Dune", "Frank Herbert", "SF"),
                    book("Withdrawn", "Nobody", "Gone", 1), untitledLive,
                    book("Emma", "Jane Austen", "Classics")});
    const LoadOutcome outcome = load();
    EXPECT_TRUE(outcome.walk.ok());
    // Of the five books, the deleted Dune, Withdrawn and the untitled one go, which makes 3. The
    // live Dune and Emma stay, which makes 2.
    EXPECT_EQ(outcome.walk.purged, 3u);
    EXPECT_EQ(outcome.walk.books, 2u);
    EXPECT_EQ(outcome.TOTALENTRIES, 2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Frank Herbert)", "Emma (Jane Austen)"}));
    // Categories and authors of purged records are not offered.
    EXPECT_EQ(column(lists.CATEGORYQUEUE, &CategoryEntry::CATEGORY),
              (std::vector<std::string>{"Classics", "SF"}));
    EXPECT_EQ(column(lists.AUTHORQUEUE, &AuthorEntry::AUTHOR),
              (std::vector<std::string>{"Frank Herbert", "Jane Austen"}));
    files().close(REELVARIUM);

    const std::vector<BookRecord> records = storedRecords();
    // The header plus the two books kept. The header has a blank title too, yet the purge must
    // spare it.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].TITLE.isBlank()) << "the header record survives";
    EXPECT_EQ(records[1].TITLE.text(), "Dune");
    EXPECT_EQ(records[1].DELETED, 0);
    EXPECT_EQ(records[2].TITLE.text(), "Emma");
}

TEST_F(CatalogueLoadTest, ListsHoldRecordPositionsInTitleOrder) {
    writeCatalogue({book("Zebra"), book("apple"), book("Mango", "Ann")});
    load();
    // A book without an author keeps the empty brackets in its key. The first bytes decide here: M
    // is 0x4D, Z is 0x5A and a is 0x61.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Mango (Ann)", "Zebra ()", "apple ()"}))
        << "exact byte order: capitals first";
    // Each entry's position reads back its own record.
    const std::vector<std::string> expected{"Mango", "Zebra", "apple"};
    for (std::size_t row = 1; row <= 3; ++row) {
        const auto position = static_cast<std::uint32_t>(active.pointerAt(row));
        // The get fills MOV from the file, so the title compared next comes from the stored record
        // and not from the list.
        ASSERT_EQ(files().get(REELVARIUM, position).error, 0);
        EXPECT_EQ(MOV.TITLE.text(), expected[row - 1]);
    }
    // Row 2 is Zebra, written first, and row 3 is apple, written second, so the positions rise
    // although the title order is unrelated to them.
    EXPECT_LT(active.pointerAt(2), active.pointerAt(3)) << "record ids follow the order written";
    EXPECT_TRUE(active.isAll());
    EXPECT_EQ(active.displayField(), ActiveList::DisplayField::TITLEKEY);
}

TEST_F(CatalogueLoadTest, EqualTitlesKeepRecordOrderAndLaterInsertsFindTheirPlace) {
    writeCatalogue({book("Emma", "Jane Austen"), book("Dune"), book("Emma", "Jane Austen"),
                    book("Aesop"), book("Emma", "Jane Austen")});
    const LoadOutcome outcome = load();
    EXPECT_TRUE(outcome.errors.empty());
    ASSERT_EQ(listed(), (std::vector<std::string>{"Aesop ()", "Dune ()", "Emma (Jane Austen)",
                                                  "Emma (Jane Austen)", "Emma (Jane Austen)"}));
    // Rows 3 to 5 have the same key, so only their positions show that the sort kept them in the
    // order they were written.
    EXPECT_LT(active.pointerAt(3), active.pointerAt(4));
    EXPECT_LT(active.pointerAt(4), active.pointerAt(5));
    // A book saved afterwards goes in title order, after the equal ones.
    MOV = book("Emma", "Jane Austen");
    ASSERT_EQ(INSERTQUEUE(lists, MOV, 999, false), QueueStatus::Ok);
    // The five loaded entries end with three equal keys in rows 3 to 5. The new equal one goes
    // behind them to row 6, and pointer() tells where it went.
    EXPECT_EQ(lists.ALLQUEUE.pointer(), 6u);
    MOV = book("Beowulf");
    ASSERT_EQ(INSERTQUEUE(lists, MOV, 1000, false), QueueStatus::Ok);
    // Beowulf belongs after Aesop in row 1 and before Dune, so it takes row 2 and moves the others
    // down.
    EXPECT_EQ(lists.ALLQUEUE.pointer(), 2u);
}

TEST_F(CatalogueLoadTest, CategoriesDifferingOnlyInCaseAreTwoEntries) {
    // A and C share one entry, B gets its own because of the small p, and the blank category of D
    // gives none.
    writeCatalogue({book("A", "", "Poetry"), book("B", "", "poetry"), book("C", "", "Poetry"),
                    book("D", "", "  ")});
    load();
    EXPECT_EQ(column(lists.CATEGORYQUEUE, &CategoryEntry::CATEGORY),
              (std::vector<std::string>{"Poetry", "poetry"}));
}

TEST_F(CatalogueLoadTest, AMissingFileLeavesTheListsEmptyAndTheTableClosed) {
    // The first load fills the lists, so that the empty lists checked below prove that a failed
    // load clears the old entries.
    writeCatalogue({book("Old")});
    load();
    ASSERT_EQ(lists.ALLQUEUE.records(), 1u);
    files().close(REELVARIUM);
    // No file is ever written under this name. The table had to be closed before it could be
    // declared on another path.
    declare("/books/Moved.shv");
    const LoadOutcome outcome = loadCatalogue(files(), REELVARIUM, MOV, lists, active);
    EXPECT_FALSE(outcome.loaded());
    EXPECT_EQ(outcome.opened.error, storage::error::kFileNotFound);
    EXPECT_EQ(lists.ALLQUEUE.records(), 0u);
    EXPECT_EQ(lists.CATEGORYQUEUE.records(), 0u);
    EXPECT_EQ(outcome.TOTALENTRIES, 0);
    // A missing file is reported in `opened` alone and does not add to the error list.
    EXPECT_TRUE(outcome.errors.empty());
}

TEST_F(CatalogueLoadTest, ReloadOfAnOpenTableRebuildsTheLists) {
    writeCatalogue({book("One", "", "X"), book("Two", "", "Y")});
    load();
    MOV = book("Three", "", "Z");
    // Added straight to the file, past the lists, so the book can only appear in them if the load
    // reads the file again.
    ASSERT_EQ(files().add(REELVARIUM).error, 0);
    const LoadOutcome outcome = loadCatalogue(files(), REELVARIUM, MOV, lists, active);
    // An open that finds the table already open still counts as loaded, and the walk goes ahead.
    EXPECT_EQ(outcome.opened.error, storage::error::kFileAlreadyOpen);
    EXPECT_TRUE(outcome.loaded());
    EXPECT_EQ(outcome.TOTALENTRIES, 3);
    // X, Y and Z give 3. Had the old entries been kept and the new ones appended, there would be
    // more.
    EXPECT_EQ(lists.CATEGORYQUEUE.records(), 3u);
}

TEST_F(CatalogueLoadTest, VersionsWrittenInTransactionsArePurgedInOne) {
    // Saves write their versions inside transactions; the next load purges them inside one.
    for (const int versions : {2, 5, 6, 13, 30}) {
        SCOPED_TRACE(versions);
        writeCatalogue({});
        declare();
        ASSERT_EQ(files().open(REELVARIUM, kCatalogueOpenMode).error, 0);
        storage::DeclaredFile* const tables[] = {&REELVARIUM};
        // Starts the transaction that the commit below ends, with this one table taking part. The
        // adds between them belong to it.
        ASSERT_EQ(files().logout(1, tables).error, 0);
        MOV = book("Often saved", "", "", 1);
        // MOV is not changed in the loop, so every add stores another deleted version with the
        // same content. Only the version added after the loop is live.
        for (int i = 0; i < versions; ++i) {
            ASSERT_EQ(files().add(REELVARIUM).error, 0);
        }
        MOV = book("Often saved");
        ASSERT_EQ(files().add(REELVARIUM).error, 0);
        ASSERT_EQ(files().commit().error, 0);
        ASSERT_EQ(files().close(REELVARIUM).error, 0);

        const LoadOutcome outcome = load();
        EXPECT_TRUE(outcome.walk.ok()) << outcome.walk.committed.error;
        EXPECT_EQ(outcome.walk.purged, static_cast<std::uint32_t>(versions));
        EXPECT_EQ(outcome.TOTALENTRIES, 1);
        files().close(REELVARIUM);
        // The header and the one live version, whatever the number of versions purged.
        EXPECT_EQ(storedRecords().size(), 2u);
    }
}

} // namespace
} // namespace shv::catalogue::test
