/*
 * Checks a list that can be pointed at either of two queues and at one of their text fields. The
 * rows live in the queues of CatalogueLists, so a test fills those first, then refers the list to
 * a queue and a field, and only then reads rows, which are numbered from 1.
 */
#include "catalogue/ActiveList.h"

#include <gtest/gtest.h>

namespace shv::catalogue {
namespace {

// Resets the shared entry first so that nothing of the previous book carries over. The add files
// it by TITLEKEY, so "Dune", added second, becomes row 1.
void addBook(CatalogueLists& lists, RecordPosition pointer, const char* title, const char* star) {
    lists.ALL = AllEntry{};
    lists.ALL.POINTER = pointer;
    lists.ALL.TITLEKEY = title;
    lists.ALL.STARKEY = star;
    ASSERT_EQ(lists.ALLQUEUE.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
}

TEST(ActiveListTest, FieldReferencesFollowTheListAndDisplayFieldReferredTo) {
    CatalogueLists lists;
    ActiveList ACT(lists);
    addBook(lists, 7, "Emma (Austen)", "Austen (Emma)");
    addBook(lists, 9, "Dune (Herbert)", "Herbert (Dune)");
    lists.TAB = TabEntry{};
    lists.TAB.POINTER = 12;
    lists.TAB.SORTKEY = "Has \"x\" hit";
    lists.TAB.TITLEKEY = "Hit (Someone)";
    lists.TAB.KEYTYPE = 1;
    ASSERT_EQ(lists.TABQUEUE.add(), QueueStatus::Ok);

    ACT.referToAll(ActiveList::DisplayField::TITLEKEY);
    ASSERT_EQ(ACT.records(), 2u);
    ASSERT_EQ(ACT.get(1), QueueStatus::Ok);
    EXPECT_EQ(ACT.POINTER(), 9);
    EXPECT_EQ(ACT.SORTKEY().text(), "Dune (Herbert)");

    ACT.referToAll(ActiveList::DisplayField::STARKEY);
    // Changing the field changes the shown text, not the order: rows stay sorted by title, so Emma
    // is still row 2 although "Austen" sorts before "Herbert".
    ASSERT_EQ(ACT.get(2), QueueStatus::Ok);
    EXPECT_EQ(ACT.SORTKEY().text(), "Austen (Emma)");
    EXPECT_EQ(ACT.sortKeyAt(1)->text(), "Herbert (Dune)");
    EXPECT_EQ(ACT.findSortKey(FixedString<180>("Austen (Emma)")), 2u);
    // The search compares the field now shown, so a title text matches nothing and gives 0, which
    // is no row number.
    EXPECT_EQ(ACT.findSortKey(FixedString<180>("Emma (Austen)")), 0u);

    ACT.referToTab(ActiveList::DisplayField::SORTKEY);
    ASSERT_EQ(ACT.records(), 1u);
    ASSERT_EQ(ACT.get(1), QueueStatus::Ok);
    EXPECT_EQ(ACT.POINTER(), 12);
    EXPECT_EQ(ACT.SORTKEY().text(), "Has \"x\" hit");
    EXPECT_EQ(ACT.KEYTYPE(), 1);
    EXPECT_EQ(ACT.sortKeyAt(2), nullptr);
    EXPECT_EQ(ACT.pointerAt(0), 0);
}

TEST(ActiveListTest, BlankRowOfAPendingBookGoesAtTheEnd) {
    CatalogueLists lists;
    ActiveList ACT(lists);
    addBook(lists, 3, "A ()", "");
    addBook(lists, 4, "B ()", "");
    ACT.referToAll(ActiveList::DisplayField::TITLEKEY);
    // Sorted by its text, a blank row would come first; it has to land after "B ()" as row 3.
    ASSERT_EQ(ACT.appendBlank(99), QueueStatus::Ok);
    ASSERT_EQ(ACT.records(), 3u);
    EXPECT_EQ(ACT.pointerAt(3), 99);
    EXPECT_TRUE(ACT.sortKeyAt(3)->isBlank());
    ASSERT_EQ(ACT.get(3), QueueStatus::Ok);
    ASSERT_EQ(ACT.remove(), QueueStatus::Ok);
    EXPECT_EQ(ACT.records(), 2u);
}

} // namespace
} // namespace shv::catalogue
