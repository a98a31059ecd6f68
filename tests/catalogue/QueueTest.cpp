#include "catalogue/Queue.h"

#include "catalogue/ListEntries.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace shv::catalogue {
namespace {

std::vector<std::string> titles(const Queue<AllEntry>& queue) {
    std::vector<std::string> result;
    for (std::size_t i = 1; i <= queue.records(); ++i) {
        result.push_back(queue.peek(i)->TITLEKEY.text());
    }
    return result;
}

void addTitle(Queue<AllEntry>& queue, const std::string& title, RecordPosition pointer) {
    AllEntry& ALL = queue.buffer();
    ALL = AllEntry{};
    ALL.TITLEKEY = title;
    ALL.POINTER = pointer;
    ASSERT_EQ(queue.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
}

TEST(QueueTest, SortedInsertOrdersAndKeepsEqualKeysInInsertionOrder) {
    Queue<AllEntry> ALLQUEUE;
    addTitle(ALLQUEUE, "Emma", 1);
    addTitle(ALLQUEUE, "Dune", 2);
    addTitle(ALLQUEUE, "Emma   ", 3); // equal to "Emma": trailing blanks do not count
    addTitle(ALLQUEUE, "dune", 4);    // lower case sorts after upper case
    addTitle(ALLQUEUE, "Emma", 5);
    addTitle(ALLQUEUE, "Beowulf", 6);
    EXPECT_EQ(titles(ALLQUEUE),
              (std::vector<std::string>{"Beowulf", "Dune", "Emma", "Emma", "Emma", "dune"}));
    std::vector<RecordPosition> pointers;
    for (std::size_t i = 1; i <= ALLQUEUE.records(); ++i) {
        pointers.push_back(ALLQUEUE.peek(i)->POINTER);
    }
    EXPECT_EQ(pointers, (std::vector<RecordPosition>{6, 2, 1, 3, 5, 4}));
    EXPECT_EQ(ALLQUEUE.pointer(), 1u) << "the last insert went to position 1";
}

TEST(QueueTest, TwoFieldOrderAndLargePointers) {
    Queue<UndoEntry> queue;
    auto add = [&queue](const char* key, std::uint8_t type, RecordPosition pointer) {
        queue.buffer().SORTKEY = key;
        queue.buffer().KEYTYPE = type;
        queue.buffer().POINTER = pointer;
        ASSERT_EQ(queue.add(&UndoEntry::SORTKEY, &UndoEntry::KEYTYPE), QueueStatus::Ok);
    };
    add("b", 2, 40000);
    add("a", 2, 70000);
    add("b", 1, 2147483647);
    add("a", 1, 32768);
    ASSERT_EQ(queue.records(), 4u);
    std::vector<RecordPosition> pointers;
    for (std::size_t i = 1; i <= 4; ++i) {
        ASSERT_EQ(queue.get(i), QueueStatus::Ok);
        pointers.push_back(queue.buffer().POINTER);
    }
    EXPECT_EQ(pointers, (std::vector<RecordPosition>{32768, 70000, 2147483647, 40000}))
        << "positions above 32767 come back unchanged";
}

TEST(QueueTest, ReadByPositionAppendAndOutOfRange) {
    Queue<FieldEntry> FIELDQUEUE;
    FieldEntry& FLD = FIELDQUEUE.buffer();
    EXPECT_EQ(FIELDQUEUE.get(1), QueueStatus::EntryNotFound);
    for (const char* caption : {"Zeta", "Alpha", "Mid"}) {
        FLD.FIELD = caption;
        ASSERT_EQ(FIELDQUEUE.add(), QueueStatus::Ok); // appended in the given order
    }
    EXPECT_EQ(FIELDQUEUE.records(), 3u);
    EXPECT_EQ(FIELDQUEUE.pointer(), 3u);
    ASSERT_EQ(FIELDQUEUE.get(2), QueueStatus::Ok);
    EXPECT_EQ(FLD.FIELD.text(), "Alpha");
    EXPECT_EQ(FIELDQUEUE.pointer(), 2u);
    FLD.FIELD = "unchanged";
    EXPECT_EQ(FIELDQUEUE.get(0), QueueStatus::EntryNotFound);
    EXPECT_EQ(FIELDQUEUE.get(4), QueueStatus::EntryNotFound);
    EXPECT_EQ(FLD.FIELD.text(), "unchanged") << "a failed read leaves the buffer";
    EXPECT_EQ(FIELDQUEUE.pointer(), 0u);
    EXPECT_EQ(FIELDQUEUE.remove(), QueueStatus::EntryNotFound) << "nothing read, nothing deleted";
    EXPECT_EQ(FIELDQUEUE.records(), 3u);

    // An appended list is in no known order, so a lookup must not assume one.
    for (const char* caption : {"Zeta", "Alpha", "Mid"}) {
        FLD.FIELD = caption;
        ASSERT_EQ(FIELDQUEUE.get(&FieldEntry::FIELD), QueueStatus::Ok) << caption;
        EXPECT_EQ(FLD.FIELD.text(), caption);
    }
    EXPECT_EQ(FIELDQUEUE.pointer(), 3u);
}

TEST(QueueTest, LookupAfterAnOutOfOrderPutStillFinds) {
    Queue<AllEntry> ALLQUEUE;
    for (const char* title : {"A", "B", "C", "D", "E"}) {
        addTitle(ALLQUEUE, title, 1);
    }
    ASSERT_EQ(ALLQUEUE.get(1), QueueStatus::Ok);
    ALLQUEUE.buffer().TITLEKEY = "Z"; // the list is no longer in title order
    ASSERT_EQ(ALLQUEUE.put(), QueueStatus::Ok);
    ALLQUEUE.buffer().TITLEKEY = "Z";
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::TITLEKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 1u);
    ALLQUEUE.buffer().TITLEKEY = "D";
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::TITLEKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 4u);
}

TEST(QueueTest, LookupByKeyInSortedAndUnsortedLists) {
    Queue<AuthorEntry> AUTHORQUEUE;
    AuthorEntry& AUT = AUTHORQUEUE.buffer();
    for (const char* author : {"Orwell", "Austen", "Tolkien", "Austen", "Eco"}) {
        AUT.AUTHOR = author;
        ASSERT_EQ(AUTHORQUEUE.get(&AuthorEntry::AUTHOR) == QueueStatus::Ok
                      ? QueueStatus::Ok
                      : AUTHORQUEUE.add(&AuthorEntry::AUTHOR),
                  QueueStatus::Ok);
    }
    ASSERT_EQ(AUTHORQUEUE.records(), 4u) << "the second Austen was found, not added";
    AUT.AUTHOR = "Tolkien   ";
    ASSERT_EQ(AUTHORQUEUE.get(&AuthorEntry::AUTHOR), QueueStatus::Ok);
    EXPECT_EQ(AUTHORQUEUE.pointer(), 4u);
    AUT.AUTHOR = "tolkien";
    EXPECT_EQ(AUTHORQUEUE.get(&AuthorEntry::AUTHOR), QueueStatus::EntryNotFound);
    EXPECT_EQ(AUT.AUTHOR.text(), "tolkien");

    // ALLQUEUE is sorted by title; a lookup by POINTER walks it.
    Queue<AllEntry> ALLQUEUE;
    addTitle(ALLQUEUE, "C", 30);
    addTitle(ALLQUEUE, "A", 10);
    addTitle(ALLQUEUE, "B", 20);
    addTitle(ALLQUEUE, "B", 21);
    ALLQUEUE.buffer() = AllEntry{};
    ALLQUEUE.buffer().POINTER = 30;
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::POINTER), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 4u);
    EXPECT_EQ(ALLQUEUE.buffer().TITLEKEY.text(), "C");
    // By the sorted field the first of equal entries is found.
    ALLQUEUE.buffer().TITLEKEY = "B";
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::TITLEKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 2u);
    EXPECT_EQ(ALLQUEUE.buffer().POINTER, 20);
}

TEST(QueueTest, DeleteTheEntryJustReadAndPutBack) {
    Queue<AllEntry> ALLQUEUE;
    for (RecordPosition p = 1; p <= 6; ++p) {
        addTitle(ALLQUEUE, std::string(1, static_cast<char>('A' + p % 3)), p);
    }
    // The DELETEQUEUE walk: remove every entry with pointer 3 or 4, staying on the same row.
    std::size_t row = 1;
    while (row <= ALLQUEUE.records()) {
        ASSERT_EQ(ALLQUEUE.get(row), QueueStatus::Ok);
        if (ALLQUEUE.buffer().POINTER == 3 || ALLQUEUE.buffer().POINTER == 4) {
            ASSERT_EQ(ALLQUEUE.remove(), QueueStatus::Ok);
            EXPECT_EQ(ALLQUEUE.remove(), QueueStatus::EntryNotFound) << "only once";
        } else {
            ++row;
        }
    }
    // Left: B (1), C (2), C (5), A (6).
    EXPECT_EQ(titles(ALLQUEUE), (std::vector<std::string>{"A", "B", "C", "C"}));

    ASSERT_EQ(ALLQUEUE.get(2), QueueStatus::Ok);
    ALLQUEUE.buffer().CATEGORY = "Poetry";
    ASSERT_EQ(ALLQUEUE.put(), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.peek(2)->CATEGORY.text(), "Poetry");

    // Freed slots are reused and the order stays right.
    addTitle(ALLQUEUE, "AA", 7);
    addTitle(ALLQUEUE, "Z", 8);
    EXPECT_EQ(titles(ALLQUEUE), (std::vector<std::string>{"A", "AA", "B", "C", "C", "Z"}));

    ALLQUEUE.clear();
    EXPECT_EQ(ALLQUEUE.records(), 0u);
    EXPECT_EQ(ALLQUEUE.get(1), QueueStatus::EntryNotFound);
}

TEST(QueueTest, StableSortByAnotherField) {
    Queue<AllEntry> ALLQUEUE;
    const std::vector<std::pair<const char*, const char*>> books = {
        {"Dune", "Herbert"}, {"Emma", "Austen"}, {"Persuasion", "Austen"}, {"Beowulf", ""}};
    for (const auto& [title, author] : books) {
        ALLQUEUE.buffer() = AllEntry{};
        ALLQUEUE.buffer().TITLEKEY = title;
        ALLQUEUE.buffer().STARKEY = author;
        ASSERT_EQ(ALLQUEUE.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
    }
    ASSERT_EQ(ALLQUEUE.sort(&AllEntry::STARKEY), QueueStatus::Ok);
    EXPECT_EQ(titles(ALLQUEUE), (std::vector<std::string>{"Beowulf", "Emma", "Persuasion", "Dune"}))
        << "equal authors keep their title order";
    // Now sorted by author: a sorted insert by author goes after the equal ones.
    ALLQUEUE.buffer() = AllEntry{};
    ALLQUEUE.buffer().TITLEKEY = "Mansfield Park";
    ALLQUEUE.buffer().STARKEY = "Austen";
    ASSERT_EQ(ALLQUEUE.add(&AllEntry::STARKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 4u);
    ALLQUEUE.buffer().STARKEY = "Herbert";
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::STARKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.buffer().TITLEKEY.text(), "Dune");

    // A sort by the order the list is in changes nothing; after a change in place or an
    // append the same sort orders the list again.
    ASSERT_EQ(ALLQUEUE.sort(&AllEntry::STARKEY), QueueStatus::Ok);
    EXPECT_EQ(titles(ALLQUEUE), (std::vector<std::string>{"Beowulf", "Emma", "Persuasion",
                                                          "Mansfield Park", "Dune"}));
    ASSERT_EQ(ALLQUEUE.get(1), QueueStatus::Ok);
    ALLQUEUE.buffer().STARKEY = "Zweig";
    ASSERT_EQ(ALLQUEUE.put(), QueueStatus::Ok);
    ALLQUEUE.buffer() = AllEntry{};
    ALLQUEUE.buffer().TITLEKEY = "Anonymous";
    ASSERT_EQ(ALLQUEUE.add(), QueueStatus::Ok);
    ASSERT_EQ(ALLQUEUE.sort(&AllEntry::STARKEY), QueueStatus::Ok);
    EXPECT_EQ(titles(ALLQUEUE), (std::vector<std::string>{"Anonymous", "Emma", "Persuasion",
                                                          "Mansfield Park", "Dune", "Beowulf"}));
}

// A sort gives the order sorted insertion gives, whatever the texts share: titles alike in
// their first 16 or 32 bytes and differing later, equal ones (kept in list order), blanks and bytes
// above 127 (unsigned), and a list with holes left by removed entries. Afterwards the list
// works by position as before.
TEST(QueueTest, SortGivesTheOrderOfSortedInsertion) {
    const std::vector<std::string> alike = {"The Adventures of Tom Sawyer",
                                            "The Adventures of Huckleberry Finn",
                                            "The Adventures of Tom",
                                            "The Adventures of Tom Sawyer",
                                            "The Adventures of Tom   ",
                                            "The Adventures o",
                                            "The Adventures",
                                            "",
                                            "\xe9t\xe9",
                                            "\xe9",
                                            "Zz",
                                            "zz",
                                            "The Adventures of Tom Sawyer\x01",
                                            "The Adventures of Tom Sawyer\xff",
                                            "The Adventures of Tom Sawyer, Det",
                                            "The Adventures of Tom Sawyer, Detective",
                                            "The Adventures of Tom Sawyer, Det\x01"};
    std::mt19937 random(2026);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Queue<AllEntry> inserted;
        Queue<AllEntry> appended;
        const int books = 50 + round * 37;
        for (int i = 0; i < books; ++i) {
            const std::string title =
                alike[random() % alike.size()] + (random() % 3 == 0 ? "" : "x");
            for (Queue<AllEntry>* queue : {&inserted, &appended}) {
                queue->buffer() = AllEntry{};
                queue->buffer().TITLEKEY = title;
                queue->buffer().POINTER = i;
            }
            ASSERT_EQ(inserted.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
            ASSERT_EQ(appended.add(), QueueStatus::Ok);
            if (i % 7 == 3) { // a hole in the node store
                ASSERT_EQ(inserted.get(inserted.records()), QueueStatus::Ok);
                const RecordPosition taken = inserted.buffer().POINTER;
                ASSERT_EQ(inserted.remove(), QueueStatus::Ok);
                for (std::size_t p = 1; p <= appended.records(); ++p) {
                    if (appended.peek(p)->POINTER == taken) {
                        ASSERT_EQ(appended.get(p), QueueStatus::Ok);
                        ASSERT_EQ(appended.remove(), QueueStatus::Ok);
                        break;
                    }
                }
            }
        }
        ASSERT_EQ(appended.sort(&AllEntry::TITLEKEY), QueueStatus::Ok);
        ASSERT_EQ(appended.records(), inserted.records());
        for (std::size_t p = 1; p <= inserted.records(); ++p) {
            ASSERT_EQ(appended.peek(p)->POINTER, inserted.peek(p)->POINTER) << p;
        }
        // Known to be sorted: a sorted insert and a lookup by title work on it.
        appended.buffer() = AllEntry{};
        appended.buffer().TITLEKEY = "The Adventures of Tom Sawyer";
        appended.buffer().POINTER = -1;
        ASSERT_EQ(appended.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
        ASSERT_EQ(appended.get(appended.pointer()), QueueStatus::Ok);
        EXPECT_EQ(appended.buffer().POINTER, -1);
        appended.buffer().TITLEKEY = "Zz";
        if (appended.get(&AllEntry::TITLEKEY) == QueueStatus::Ok) {
            EXPECT_EQ(appended.buffer().TITLEKEY.text(), "Zz");
            ASSERT_GT(appended.pointer(), 1u);
            EXPECT_LT(compare(appended.peek(appended.pointer() - 1)->TITLEKEY,
                              appended.buffer().TITLEKEY),
                      0)
                << "the first of the equal ones";
        }
    }
}

// A walk in list order, a lookup by one field (a binary search in a list known to be sorted by
// it, a walk otherwise) and the exchange of two lists' entries.
TEST(QueueTest, WalkLookupByOneFieldAndExchange) {
    Queue<AllEntry> ALLQUEUE;
    for (const char* title : {"Emma", "Dune", "Emma", "Beowulf", "Walden"}) {
        addTitle(ALLQUEUE, title, static_cast<RecordPosition>(ALLQUEUE.records() + 1));
    }
    std::vector<std::string> walked;
    ALLQUEUE.forEach([&walked](std::size_t position, const AllEntry& entry) {
        walked.push_back(std::to_string(position) + entry.TITLEKEY.text());
        return position < 4; // stops after the fourth
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"1Beowulf", "2Dune", "3Emma", "4Emma"}));

    struct Case {
        const char* title;
        std::size_t position;
    };
    const Case cases[] = {{"Beowulf", 1}, {"Emma", 3}, {"Walden", 5}, {"Zola", 0}, {"", 0}};
    const auto lookUp = [&cases](const Queue<AllEntry>& queue) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.title);
            EXPECT_EQ(queue.findFirst(&AllEntry::TITLEKEY, FixedString<180>(c.title)), c.position);
        }
    };
    lookUp(ALLQUEUE); // sorted by title: a binary search
    // The same list appended in another order (not known to be sorted), walked instead.
    Queue<AllEntry> other;
    for (const char* title : {"Walden", "Emma", "Dune", "Beowulf", "Emma"}) {
        other.buffer() = AllEntry{};
        other.buffer().TITLEKEY = title;
        ASSERT_EQ(other.add(), QueueStatus::Ok);
    }
    EXPECT_EQ(other.findFirst(&AllEntry::TITLEKEY, FixedString<180>("Emma")), 2u);
    EXPECT_EQ(other.findFirst(&AllEntry::STARKEY, FixedString<180>("")), 1u);

    // The entries change places; each list keeps its own buffer.
    ALLQUEUE.buffer().TITLEKEY = "in the buffer";
    ALLQUEUE.swapEntries(other);
    EXPECT_EQ(titles(ALLQUEUE),
              (std::vector<std::string>{"Walden", "Emma", "Dune", "Beowulf", "Emma"}));
    EXPECT_EQ(ALLQUEUE.buffer().TITLEKEY.text(), "in the buffer");
    lookUp(other);
    addTitle(other, "Dune", 9); // still known to be sorted: inserted after the equal one
    EXPECT_EQ(other.pointer(), 3u);
}

// A sort by a number, or by several fields, is decided by the whole fields.
TEST(QueueTest, SortByNumbersAndSeveralFields) {
    Queue<UndoEntry> UNDOQUEUE;
    const std::vector<std::pair<RecordPosition, const char*>> entries = {
        {300, "b"}, {-5, "a"}, {70000, "a"}, {300, "a"}, {-5, "b"}, {0, "a"}};
    for (const auto& [pointer, key] : entries) {
        UNDOQUEUE.buffer() = UndoEntry{};
        UNDOQUEUE.buffer().POINTER = pointer;
        UNDOQUEUE.buffer().SORTKEY = key;
        ASSERT_EQ(UNDOQUEUE.add(), QueueStatus::Ok);
    }
    auto order = [&UNDOQUEUE] {
        std::vector<std::string> result;
        for (std::size_t p = 1; p <= UNDOQUEUE.records(); ++p) {
            result.push_back(std::to_string(UNDOQUEUE.peek(p)->POINTER) +
                             UNDOQUEUE.peek(p)->SORTKEY.text());
        }
        return result;
    };
    ASSERT_EQ(UNDOQUEUE.sort(&UndoEntry::POINTER), QueueStatus::Ok);
    EXPECT_EQ(order(), (std::vector<std::string>{"-5a", "-5b", "0a", "300b", "300a", "70000a"}));
    ASSERT_EQ(UNDOQUEUE.sort(&UndoEntry::SORTKEY, &UndoEntry::POINTER), QueueStatus::Ok);
    EXPECT_EQ(order(), (std::vector<std::string>{"-5a", "0a", "300a", "70000a", "-5b", "300b"}));
}

TEST(QueueTest, TabEntriesCopyTheFirstFiveFieldsOfAllEntries) {
    CatalogueLists lists;
    lists.ALL.POINTER = 99;
    lists.ALL.TITLEKEY = "Dune (Herbert)";
    lists.ALL.STARKEY = "Herbert (Dune)";
    lists.ALL.KEYTYPE = 1;
    lists.ALL.CATEGORY = "SF";
    ASSERT_EQ(lists.ALLQUEUE.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
    ASSERT_EQ(lists.ALLQUEUE.get(1), QueueStatus::Ok);
    lists.TAB = lists.ALL;
    ASSERT_EQ(lists.TABQUEUE.add(), QueueStatus::Ok);
    ASSERT_EQ(lists.TABQUEUE.get(1), QueueStatus::Ok);
    EXPECT_EQ(lists.TAB.POINTER, 99);
    EXPECT_EQ(lists.TAB.STARKEY.text(), "Herbert (Dune)");
    EXPECT_EQ(&lists.TAB, &lists.TABQUEUE.buffer());
    EXPECT_EQ(&lists.UNDO, &lists.UNDOQUEUE.buffer());
}

// Loading 100,000 books in random order into a title-sorted list, as a load does, then
// reading them all back by position. With O(log n) inserts this is quick; an O(n^2) list would
// still pass but slowly, so the check here is that the order and positions are right.
TEST(QueueTest, LargeRandomLoadStaysSortedAndStable) {
    constexpr int kBooks = 100000;
    std::vector<int> order(kBooks);
    for (int i = 0; i < kBooks; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    std::mt19937 random(12345);
    std::shuffle(order.begin(), order.end(), random);

    Queue<AllEntry> ALLQUEUE;
    AllEntry& ALL = ALLQUEUE.buffer();
    for (int record = 0; record < kBooks; ++record) {
        const int key = order[static_cast<std::size_t>(record)] / 2; // every title twice
        char title[16];
        std::snprintf(title, sizeof title, "T%06d", key);
        ALL.TITLEKEY = title;
        ALL.POINTER = record + 40000;
        ASSERT_EQ(ALLQUEUE.add(&AllEntry::TITLEKEY), QueueStatus::Ok);
    }
    ASSERT_EQ(ALLQUEUE.records(), static_cast<std::size_t>(kBooks));
    const AllEntry* previous = nullptr;
    for (std::size_t i = 1; i <= ALLQUEUE.records(); ++i) {
        const AllEntry* entry = ALLQUEUE.peek(i);
        ASSERT_NE(entry, nullptr);
        if (previous != nullptr) {
            const int sign = compare(previous->TITLEKEY, entry->TITLEKEY);
            ASSERT_LE(sign, 0) << i;
            if (sign == 0) {
                ASSERT_LT(previous->POINTER, entry->POINTER) << "stable at " << i;
            }
        }
        previous = entry;
    }
    EXPECT_EQ(ALLQUEUE.peek(1)->TITLEKEY.text(), "T000000");
    EXPECT_EQ(ALLQUEUE.peek(kBooks)->TITLEKEY.text(), "T049999");

    // A lookup by the sorted field is a binary search and finds the first of the two.
    ALL.TITLEKEY = "T031337";
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::TITLEKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 2u * 31337 + 1);
    ASSERT_EQ(ALLQUEUE.remove(), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.records(), static_cast<std::size_t>(kBooks - 1));
    ASSERT_EQ(ALLQUEUE.get(&AllEntry::TITLEKEY), QueueStatus::Ok);
    EXPECT_EQ(ALLQUEUE.pointer(), 2u * 31337 + 1) << "the second copy moved up";
}

} // namespace
} // namespace shv::catalogue
