/*
 * Checks an ordered tree of keyed entries, from byte order and searches to page splits, emptied
 * pages and pages that change their number. The tests build entries from text, drive an EntryTree
 * over a page store in memory, and judge the outcome both through the tree's searches and on pages
 * loaded straight from the store. The tree holds an entry with an empty key before the real ones;
 * a full walk shows it, but find and remove treat it as absent. Page pointers taken before a
 * change are read again after it, so the tests count on a surviving page keeping its address.
 */
#include "storage/tree/EntryTree.h"

#include "MemoryPageStore.h"
#include "storage/tree/EntryOrder.h"
#include "storage/tree/TreeChecker.h"
#include "storage/tree/TreeStatus.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace shv::storage {
namespace {

using testing::MemoryPageStore;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Key and value share one buffer, and only keyLength marks where the value starts: key "k10" with
// 200 value bytes gives 203 bytes and keyLength 3. The length has 16 bits, so a key must stay
// below 65536 bytes.
Entry makeEntry(const std::string& key, const std::string& value) {
    Entry entry;
    entry.bytes = bytesOf(key + value);
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    return entry;
}

std::string keyText(const Entry& entry) {
    return {entry.bytes.begin(), entry.bytes.begin() + entry.keyLength};
}

std::string valueText(const Entry& entry) {
    return {entry.bytes.begin() + entry.keyLength, entry.bytes.end()};
}

// For n = 258 the four bytes are 00 00 01 02 and the tail is 258 % 7 = 6 times 'k'. The first four
// bytes differ for every n, so the tail varies the key length without ever deciding the order.
std::string keyFor(std::uint32_t n) {
    // Big-endian so that keys sort by number, with a varying tail.
    std::string key(4, '\0');
    for (int i = 0; i < 4; ++i) {
        key[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * (3 - i))) & 0xFF);
    }
    return key + std::string(n % 7, 'k');
}

// Reports each problem as a non-fatal failure, so one call lists them all and the calling test
// goes on.
void expectSound(MemoryPageStore& store) {
    CheckReport report;
    checkTree(store, report);
    for (const std::string& problem : report.problems) {
        ADD_FAILURE() << problem;
    }
}

// Expects exactly -1, 0 or 1, not just the sign. The pair 7F and 80 fails if bytes are compared as
// signed char, where 80 would be negative; "ab" before "abc" shows that length decides only after
// an equal prefix.
TEST(EntryOrderTest, ComparesUnsignedBytesThenLength) {
    struct Case {
        std::string a, b;
        int expected;
    };
    const Case cases[] = {
        {"", "", 0},         {"", "a", -1},      {"a", "", 1},
        {"ab", "abc", -1},   {"abc", "abd", -1}, {"\x7F", "\x80", -1},
        {"\xFF", "\x01", 1}, {"b", "ab", 1},     {"same", "same", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareKeys(bytesOf(c.a), bytesOf(c.b)), c.expected) << c.a << " vs " << c.b;
    }
}

// Applies the same random steps to the tree and to a std::map, which orders strings by unsigned
// bytes too and so can predict every search. The seed is fixed, so a failing step comes back on
// each run.
TEST(EntryTreeTest, RandomInsertsAndDeletesMatchAModel) {
    MemoryPageStore store;
    EntryTree tree(store);
    std::map<std::string, std::string> model;
    std::mt19937 random(20261220);
    for (int step = 0; step < 6000; ++step) {
        const auto n = static_cast<std::uint32_t>(random() % 1500);
        const std::string key = keyFor(n);
        const std::string value(random() % 300, static_cast<char>('a' + n % 26));
        // About two steps in three insert. With 1500 possible keys over 6000 steps, duplicates and
        // removals of absent keys come up as well, so the refusals are tested along with the
        // successes.
        if (random() % 3 != 0) {
            const Status s = tree.insert(makeEntry(key, value));
            // A refused duplicate leaves the model alone, so the value comparison further down
            // also shows that the tree kept the first value.
            if (model.count(key) != 0) {
                EXPECT_EQ(s, Status::corrupt(status::kDuplicateKey));
            } else {
                ASSERT_TRUE(s.ok()) << s.status;
                model[key] = value;
            }
        } else {
            const Status s = tree.remove(bytesOf(key));
            if (model.erase(key) == 0) {
                EXPECT_EQ(s, Status::corrupt(status::kMissingEntry));
            } else {
                ASSERT_TRUE(s.ok()) << s.status;
            }
        }
        if (step % 500 == 0) {
            expectSound(store);
        }
    }
    expectSound(store);

    // Every search agrees with the model.
    for (std::uint32_t n = 0; n < 1500; n += 3) {
        const std::string key = keyFor(n);
        // The same optional serves three searches in turn, so a search without a result must also
        // clear what the one before it left there.
        std::optional<Entry> found;
        ASSERT_TRUE(tree.find(bytesOf(key), found).ok());
        auto it = model.find(key);
        ASSERT_EQ(found.has_value(), it != model.end()) << n;
        if (found) {
            EXPECT_EQ(valueText(*found), it->second);
        }
        ASSERT_TRUE(tree.firstAfter(bytesOf(key), found).ok());
        // upper_bound gives the first key strictly greater, whether or not the key itself is
        // present, which is what firstAfter must return.
        auto after = model.upper_bound(key);
        ASSERT_EQ(found.has_value(), after != model.end());
        if (found) {
            EXPECT_EQ(keyText(*found), after->first);
        }
        ASSERT_TRUE(tree.lastBefore(bytesOf(key), found).ok());
        // lower_bound gives the first key not less than the searched one, so the entry before it
        // is the greatest strictly smaller key. At begin() there is none, and lastBefore must then
        // find nothing rather than the empty entry.
        auto before = model.lower_bound(key);
        ASSERT_EQ(found.has_value(), before != model.begin());
        if (found) {
            EXPECT_EQ(keyText(*found), std::prev(before)->first);
        }
    }
    // A full walk yields the empty entry and then exactly the model, in order.
    std::vector<std::string> walked;
    ASSERT_TRUE(tree.forEach([&](const Entry& e) {
                        walked.push_back(keyText(e));
                        return true;
                    })
                    .ok());
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(walked.front(), "");
    std::vector<std::string> expected{""};
    for (const auto& [key, value] : model) {
        expected.push_back(key);
    }
    EXPECT_EQ(walked, expected);
}

// The number read before the splits must still lead to the root afterwards, now as an index page
// one level above the leaves. The 40 entries of 204 bytes make about 8 KB, well past the 4096
// bytes at which a page with more than 20 entries splits.
TEST(EntryTreeTest, RootSplitKeepsTheRootNumberAndRaisesItsLevel) {
    MemoryPageStore store;
    EntryTree tree(store);
    ASSERT_TRUE(tree.insert(makeEntry("a", std::string(100, 'x'))).ok());
    const std::int32_t root = store.rootNumber();
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(
            tree.insert(makeEntry("k" + std::to_string(100 + i), std::string(200, 'v'))).ok());
    }
    EXPECT_EQ(store.rootNumber(), root);
    Page* page = nullptr;
    ASSERT_TRUE(store.loadPage(root, page).ok());
    EXPECT_EQ(page->level, 1);
    ASSERT_GE(page->entries.size(), 2u);
    EXPECT_EQ(page->entries.front().length(), 0u) << "first separator is the empty key";
    expectSound(store);
}

// The entries k10 to k29 take 20 * 203 = 4060 bytes before any overhead, and the empty entry makes
// them 21. The lower page keeps the empty entry and k10 to k18, the upper one gets k19 to k29, so
// the separator in the root is k19.
TEST(EntryTreeTest, MiddleCutLeavesFloorHalfOnTheLowerPage) {
    MemoryPageStore store;
    EntryTree tree(store);
    // 20 entries of 203 bytes and the empty entry exceed 4096 with more than 20 entries.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(
            tree.insert(makeEntry("k" + std::to_string(10 + i), std::string(200, 'v'))).ok());
    }
    Page* root = nullptr;
    ASSERT_TRUE(store.loadPage(store.rootNumber(), root).ok());
    ASSERT_EQ(root->level, 1);
    ASSERT_EQ(root->children.size(), 2u);
    Page* lower = nullptr;
    Page* upper = nullptr;
    ASSERT_TRUE(store.loadPage(root->children[0], lower).ok());
    ASSERT_TRUE(store.loadPage(root->children[1], upper).ok());
    EXPECT_EQ(lower->entries.size(), 10u); // 21 entries: floor(21/2) stay below
    EXPECT_EQ(upper->entries.size(), 11u);
    EXPECT_EQ(keyText(root->entries[1]), keyText(upper->entries.front()));
    // The stored estimate must equal one computed afresh, or later decisions about splitting would
    // rest on a wrong page size.
    EXPECT_EQ(root->sizeEstimate, root->computeSizeEstimate());
}

TEST(EntryTreeTest, DeletingALeafsEntriesRemovesThePageAndKeepsTheRootLevel) {
    MemoryPageStore store;
    EntryTree tree(store);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(
            tree.insert(makeEntry("k" + std::to_string(10 + i), std::string(200, 'v'))).ok());
    }
    Page* root = nullptr;
    ASSERT_TRUE(store.loadPage(store.rootNumber(), root).ok());
    ASSERT_EQ(root->level, 1);
    const std::size_t childrenBefore = root->children.size();
    ASSERT_GE(childrenBefore, 2u);
    // Empty the last leaf.
    Page* last = nullptr;
    ASSERT_TRUE(store.loadPage(root->children.back(), last).ok());
    // Number and keys are copied before the removals, because the page shrinks under the loop and
    // is gone after its last entry; `last` must not be used from then on.
    const std::int32_t lastNumber = last->number;
    std::vector<std::string> keys;
    for (const Entry& e : last->entries) {
        keys.push_back(keyText(e));
    }
    for (const std::string& key : keys) {
        ASSERT_TRUE(tree.remove(bytesOf(key)).ok());
    }
    EXPECT_EQ(store.pages.count(lastNumber), 0u);
    EXPECT_EQ(root->children.size(), childrenBefore - 1);
    expectSound(store);
    // Empty everything but the first leaf: the root keeps level 1 with a single child.
    for (int i = 0; i < 30; ++i) {
        (void)tree.remove(bytesOf("k" + std::to_string(10 + i)));
    }
    EXPECT_EQ(root->level, 1);
    EXPECT_EQ(root->children.size(), 1u);
    expectSound(store);
}

// A separator repeats the smallest key of the page below it. Here the second leaf starts with k19;
// once that is removed k20 is its smallest key, and the root must no longer show k19.
TEST(EntryTreeTest, DeletingASmallestEntryReplacesItsSeparator) {
    MemoryPageStore store;
    EntryTree tree(store);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(
            tree.insert(makeEntry("k" + std::to_string(10 + i), std::string(200, 'v'))).ok());
    }
    Page* root = nullptr;
    ASSERT_TRUE(store.loadPage(store.rootNumber(), root).ok());
    // Copied as text, since the removal changes the root's entry.
    const std::string separator = keyText(root->entries[1]);
    ASSERT_TRUE(tree.remove(bytesOf(separator)).ok());
    EXPECT_NE(keyText(root->entries[1]), separator);
    expectSound(store);
}

TEST(EntryTreeTest, SmallestKeyLandsAfterTheEmptyEntry) {
    MemoryPageStore store;
    EntryTree tree(store);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(
            tree.insert(makeEntry("m" + std::to_string(10 + i), std::string(200, 'v'))).ok());
    }
    // A single zero byte is the smallest key that is not empty. It is built by length, as the
    // literal "\0" would turn into an empty string.
    ASSERT_TRUE(tree.insert(makeEntry(std::string(1, '\0'), "first")).ok());
    Page* leaf = nullptr;
    ASSERT_TRUE(tree.descend(bytesOf(std::string(1, '\0')), 0, leaf).ok());
    ASSERT_GE(leaf->entries.size(), 2u);
    EXPECT_EQ(leaf->entries[0].length(), 0u);
    EXPECT_EQ(valueText(leaf->entries[1]), "first");
    std::optional<Entry> found;
    // Starting from the empty key must step over the empty entry itself and give the first real
    // one.
    ASSERT_TRUE(tree.firstAfter({}, found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(valueText(*found), "first");
    expectSound(store);
}

TEST(EntryTreeTest, ErrorStatuses) {
    MemoryPageStore store;
    EntryTree tree(store);
    ASSERT_TRUE(tree.insert(makeEntry("key", "v")).ok());
    EXPECT_EQ(tree.insert(makeEntry("key", "other")), Status::corrupt(status::kDuplicateKey));
    EXPECT_EQ(tree.remove(bytesOf("nokey")), Status::corrupt(status::kMissingEntry));
    EXPECT_EQ(tree.remove({}), Status::corrupt(status::kMissingEntry));
    // One key byte and 15093 value bytes make 15094, which is refused for the length of the entry
    // alone, before any question of splitting.
    Entry huge = makeEntry("h", std::string(15093, 'x'));
    EXPECT_EQ(tree.insert(huge), Status::corrupt(status::kEntryTooLong));
    // An entry alone on a page must keep the page within the split limit: beyond
    // 15094 - 13 - 5 bytes the page would have to split with a single entry.
    huge.bytes.resize(15077);
    // 15077 + 18 = 15095 is one byte over the page limit, while 15076 + 18 = 15094 just fits. The
    // second insert uses the same key, so its success also shows that the refused one left nothing
    // behind.
    EXPECT_EQ(tree.insert(huge), Status::corrupt(status::kSplitSingleEntry));
    huge.bytes.resize(15076);
    EXPECT_TRUE(tree.insert(huge).ok());
    // Comes after all the inserts that must succeed; from here on changes are refused, while
    // searches still work.
    store.writeMode = false;
    EXPECT_EQ(tree.insert(makeEntry("new", "")), Status::corrupt(status::kInsertNotWriteMode));
    EXPECT_EQ(tree.remove(bytesOf("key")), Status::corrupt(status::kDeleteNotWriteMode));
    std::optional<Entry> found;
    ASSERT_TRUE(tree.find(bytesOf("key"), found).ok());
    EXPECT_TRUE(found);
    ASSERT_TRUE(tree.find({}, found).ok());
    EXPECT_FALSE(found) << "the empty entry is never an answer";
    expectSound(store);
}

TEST(EntryTreeTest, ReplaceAndLargeEntriesSplitByTheHardLimit) {
    MemoryPageStore store;
    EntryTree tree(store);
    ASSERT_TRUE(tree.insert(makeEntry("a", "small")).ok());
    ASSERT_TRUE(tree.insert(makeEntry("b", "small")).ok());
    ASSERT_TRUE(tree.replace(makeEntry("a", std::string(9000, 'A'))).ok());
    // The first replacement still fits beside the small entry. The second brings the page to more
    // than 18000 bytes with only three entries, so it is the 15094 byte limit and not the count of
    // 20 that forces the split.
    ASSERT_TRUE(tree.replace(makeEntry("b", std::string(9000, 'B'))).ok());
    Page* root = nullptr;
    ASSERT_TRUE(store.loadPage(store.rootNumber(), root).ok());
    EXPECT_EQ(root->level, 1);
    std::optional<Entry> found;
    ASSERT_TRUE(tree.find(bytesOf("b"), found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->length(), 9001u);
    EXPECT_EQ(tree.replace(makeEntry("c", "x")), Status::corrupt(status::kMissingEntry));
    expectSound(store);
}

TEST(EntryTreeTest, PrefixSearchesStayInsideTheirRange) {
    MemoryPageStore store;
    EntryTree tree(store);
    // The literals are cut after \xFF because a hex escape takes in every hex digit that follows,
    // and 'a' and 'b' are hex digits.
    for (const char* key : {"A1", "A2", "A3", "B1", "B2",
                            "\xFF\xFF"
                            "a",
                            "\xFF\xFF"
                            "b"}) {
        ASSERT_TRUE(tree.insert(makeEntry(key, "")).ok());
    }
    std::optional<Entry> found;
    ASSERT_TRUE(tree.firstWithPrefix(bytesOf("B"), found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(keyText(*found), "B1");
    ASSERT_TRUE(tree.lastWithPrefix(bytesOf("A"), found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(keyText(*found), "A3");
    // No key of two bytes follows FF FF, so the end of this range cannot be found by raising the
    // prefix by one; the search has to cope with a range that runs to the end of the tree.
    ASSERT_TRUE(tree.lastWithPrefix(bytesOf("\xFF\xFF"), found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(keyText(*found), "\xFF\xFF"
                               "b");
    // "C" falls between B2 and the FF keys, so the next entry exists but lacks the prefix. Before
    // "0" there is only the empty entry, which must not be returned either.
    ASSERT_TRUE(tree.firstWithPrefix(bytesOf("C"), found).ok());
    EXPECT_FALSE(found);
    ASSERT_TRUE(tree.lastWithPrefix(bytesOf("0"), found).ok());
    EXPECT_FALSE(found);
}

// A store whose freed slots are filled by a chosen page, as the zones do with the last page of
// a zone; the move goes through the tree's reference update like every zone move.
class FillingPageStore : public MemoryPageStore {
public:
    // Frees the page and, if a move is planned for its number, gives that number to another page.
    // The number is copied first because `page` is destroyed by the erase.
    Status freePage(Page& page) override {
        const std::int32_t freed = page.number;
        pages.erase(freed);
        auto fill = moveOnFree.find(freed);
        if (fill == moveOnFree.end()) {
            return Status::success();
        }
        // Extracting the node and inserting it under a new key keeps the Page at its address, so
        // pointers held by the tree or a test stay valid; only its number changes.
        auto node = pages.extract(fill->second);
        if (node.empty()) {
            return Status::corrupt(1735);
        }
        node.key() = freed;
        node.mapped().number = freed;
        Page& moved = pages.insert(std::move(node)).position->second;
        const std::int32_t from = fill->second;
        // Each planned move happens once. If it stayed in the map, freeing the moved page under
        // its new number would look for the old number again and end in the corrupt status above.
        // `from` is copied beforehand, as the erase invalidates `fill`.
        moveOnFree.erase(fill);
        return tree->updateReference(moved, from, freed);
    }

    // Not owned, and must be set before a planned move comes due; without one, freePage returns
    // before using it.
    EntryTree* tree = nullptr;
    // Maps the number of a page to be freed to the number of the page that then takes its place.
    std::map<std::int32_t, std::int32_t> moveOnFree;
};

TEST(EntryTreeMoveTest, AnEmptiedPageWhoseSlotIsFilledByItsOwnParent) {
    FillingPageStore store;
    EntryTree tree(store);
    store.tree = &tree;
    // Long keys: few entries per leaf and few separators per index page, so three levels.
    const std::string padding(240, 'p');
    for (int i = 0; i < 1200; ++i) {
        ASSERT_TRUE(tree.insert(makeEntry(keyFor(static_cast<std::uint32_t>(i)) + padding,
                                          std::string(200, 'v')))
                        .ok());
    }
    Page* root = nullptr;
    ASSERT_TRUE(store.loadPage(store.rootNumber(), root).ok());
    ASSERT_EQ(root->level, 2);
    // The last index page of level 1 and its children.
    Page* parent = nullptr;
    ASSERT_TRUE(store.loadPage(root->children.back(), parent).ok());
    ASSERT_GE(parent->children.size(), 2u);
    // A copy, because the parent's own list shrinks while the loop below empties its children.
    const std::vector<std::int32_t> children = parent->children;
    // Returns copies of the keys, so the caller can remove entries while looping over them. It
    // uses EXPECT because ASSERT needs a function that returns void.
    auto keysOf = [&](std::int32_t number) {
        Page* page = nullptr;
        EXPECT_TRUE(store.loadPage(number, page).ok());
        std::vector<std::vector<std::uint8_t>> keys;
        for (const Entry& e : page->entries) {
            keys.emplace_back(e.key().begin(), e.key().end());
        }
        return keys;
    };
    // Leave the parent with its last child only.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        for (const auto& key : keysOf(children[i])) {
            ASSERT_TRUE(tree.remove(key).ok());
        }
    }
    ASSERT_EQ(parent->children.size(), 1u);
    // Emptying that child frees its slot, and the parent itself moves into it, the way a
    // parent that is the last page of the same zone would.
    const std::int32_t last = children.back();
    const std::int32_t parentNumber = parent->number;
    // Planned only now, so the removals above free their pages without a move. The parent's number
    // is saved because the move changes it.
    store.moveOnFree[last] = parentNumber;
    const std::size_t rootChildren = root->children.size();
    for (const auto& key : keysOf(last)) {
        const Status s = tree.remove(key);
        ASSERT_TRUE(s.ok()) << s.status;
    }
    EXPECT_EQ(store.pages.count(parentNumber), 0u) << "the parent moved away";
    // Say the parent is 40 and its child 57: freeing 57 turns the parent into 57, and the parent,
    // now without children, must then be freed as 57. A tree that went on with the remembered 40
    // would miss it, so neither number may be left.
    EXPECT_EQ(store.pages.count(last), 0u) << "the emptied parent left the tree too";
    EXPECT_EQ(root->children.size(), rootChildren - 1);
    expectSound(store);
}

} // namespace
} // namespace shv::storage
