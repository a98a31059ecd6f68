/*
 * Walks a small catalogue through a BookView and compares the titles it delivers. The fixture
 * writes five books, opens the table and binds the MOV record buffer to a scope; a view is then
 * given an order and a filter, opened, and stepped with next(), which leaves the current book in
 * MOV. The failing cases check that a view whose setup or opening failed delivers no record.
 */
#include "reports/view/BookView.h"

#include "tests/catalogue/CatalogueFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

class BookViewTest : public catalogue::test::CatalogueFixture {
protected:
    void SetUp() override {
        writeCatalogue({book("Persuasion", "Austen", "Novel"), book("Emma", "Austen", "Novel"),
                        book("Beowulf", "", "Poetry"), book("Old Emma", "Austen", "Novel", 1),
                        book("Aeneid", "Virgil", "")});
        declare();
        ASSERT_EQ(files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
        scope.bindRecord(catalogue::kReelvarium, catalogue::recordBytes(MOV));
    }

    std::vector<std::string> walk(BookView& view) {
        std::vector<std::string> titles;
        EXPECT_TRUE(view.open().ok());
        storage::Status read;
        // The status is kept outside the loop so that the check after it can tell the normal end,
        // kRecordNotAvailable, from a read that failed in another way.
        while ((read = view.next()).ok()) {
            titles.push_back(MOV.TITLE.text());
        }
        EXPECT_EQ(read.error, storage::error::kRecordNotAvailable);
        return titles;
    }

    BindingScope scope;
};

TEST_F(BookViewTest, WalksOneKeyUnderTheFilterWithoutTheHeaderRecord) {
    BookView view(files(), REELVARIUM);
    ASSERT_TRUE(view.setOrder("MOV:TITLEKEYKEY").ok());
    ASSERT_TRUE(view.setFilter("MOV:Deleted = 0", scope).ok());
    EXPECT_EQ(walk(view), (std::vector<std::string>{"Aeneid", "Beowulf", "Emma", "Persuasion"}));

    BookView byCategory(files(), REELVARIUM);
    ASSERT_TRUE(byCategory.setOrder("mov:categorykey").ok());
    // Aeneid has no category and Old Emma is marked deleted, so both drop out. The two novels come
    // before the poem, and Emma before Persuasion although it was written later.
    ASSERT_TRUE(byCategory.setFilter("MOV:Deleted = 0 AND MOV:CATEGORY <> ''", scope).ok());
    EXPECT_EQ(walk(byCategory), (std::vector<std::string>{"Emma", "Persuasion", "Beowulf"}));
}

TEST_F(BookViewTest, WithoutAKeyTheWalkIsInRecordOrder) {
    BookView view(files(), REELVARIUM);
    ASSERT_TRUE(view.setOrder("").ok());
    ASSERT_TRUE(view.setFilter("", scope).ok());
    EXPECT_EQ(walk(view),
              (std::vector<std::string>{"Persuasion", "Emma", "Beowulf", "Old Emma", "Aeneid"}));
    // Walked twice, the view starts from the beginning again.
    EXPECT_EQ(walk(view).size(), 5u);
}

TEST_F(BookViewTest, AViewThatCannotBeSetUpDeliversNothing) {
    BookView badFilter(files(), REELVARIUM);
    ASSERT_TRUE(badFilter.setOrder("MOV:TITLEKEYKEY").ok());
    EXPECT_FALSE(badFilter.setFilter("MOV:Deleted = = 0", scope).ok());
    EXPECT_FALSE(badFilter.open().ok());
    EXPECT_EQ(badFilter.next().error, storage::error::kRecordNotAvailable);

    BookView badKey(files(), REELVARIUM);
    // No filter is set here: the failed order alone must keep open() from succeeding.
    EXPECT_FALSE(badKey.setOrder("MOV:NOSUCHKEY").ok());
    EXPECT_FALSE(badKey.open().ok());
    EXPECT_EQ(badKey.next().error, storage::error::kRecordNotAvailable);
}

TEST_F(BookViewTest, AClosedTableCannotBeOpenedAsAView) {
    ASSERT_EQ(files().close(REELVARIUM).error, 0);
    BookView view(files(), REELVARIUM);
    ASSERT_TRUE(view.setOrder("MOV:TITLEKEYKEY").ok());
    // Order and filter are accepted while the table is closed; open() is the step that reports it.
    ASSERT_TRUE(view.setFilter("MOV:Deleted = 0", scope).ok());
    EXPECT_EQ(view.open().error, storage::error::kFileNotOpen);
    EXPECT_EQ(view.next().error, storage::error::kRecordNotAvailable);
}

} // namespace
} // namespace shv::reports
