#include "MemoryPageStore.h"
#include "storage/container/PageImage.h"
#include "storage/tree/EntryTree.h"
#include "storage/tree/TreeStatus.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace shv::storage {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string keyText(const Entry& entry) {
    return {entry.bytes.begin(), entry.bytes.begin() + entry.keyLength};
}

std::string valueText(const Entry& entry) {
    return {entry.bytes.begin() + entry.keyLength, entry.bytes.end()};
}

std::string textOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// A memory store that hands pages to the searches the way the physical file holds clean pages:
// flat, decoded from their own image (every page, or every other one so that both forms meet
// in one search). The flat copies live until the next refresh, as the file's do.
class FlatServingStore : public testing::MemoryPageStore {
public:
    explicit FlatServingStore(bool everyPage) : everyPage_(everyPage) {}

    Status refresh() override {
        flats_.clear();
        return Status::success();
    }
    Status readPage(std::int32_t number, PageView& view) override {
        Page* page = nullptr;
        if (Status s = loadPage(number, page); !s) {
            return s;
        }
        if (!everyPage_ && number % 2 == 0) {
            view = PageView(*page);
            return Status::success();
        }
        std::vector<std::uint8_t> image;
        if (Status s = encodePage(*page, image); !s) {
            return s;
        }
        FlatPage& flat = flats_[number];
        if (Status s = decodeFlatPage(image, flat); !s) {
            return s;
        }
        flat.number = number;
        ++flatReads;
        indexReads += flat.isIndex() ? 1 : 0;
        view = PageView(flat);
        return Status::success();
    }

    int flatReads = 0;
    int indexReads = 0; // of them, index pages

private:
    bool everyPage_;
    std::map<std::int32_t, FlatPage> flats_;
};

std::string keyFor(std::uint32_t n) {
    // A common prefix longer than the framing's cap of 63 shared bytes, then big-endian digits.
    std::string key(66, 'p');
    for (int i = 0; i < 4; ++i) {
        key += static_cast<char>((n >> (8 * (3 - i))) & 0xFF);
    }
    return key + std::string(n % 5, 'k');
}

// Every search over flat pages (alone, or mixed with Pages) gives what the model says.
TEST(FlatSearchTest, SearchesOverFlatPagesMatchAModel) {
    for (const bool everyPage : {true, false}) {
        SCOPED_TRACE(everyPage ? "every page flat" : "every other page flat");
        FlatServingStore store(everyPage);
        EntryTree tree(store);
        std::map<std::string, std::string> model;
        std::mt19937 random(1807);
        for (int step = 0; step < 3000; ++step) {
            const auto n = static_cast<std::uint32_t>(random() % 900) * 2; // odd numbers: gaps
            const std::string key = keyFor(n);
            const std::string value(random() % 250, static_cast<char>('a' + n % 26));
            if (random() % 4 != 0) {
                if (model.count(key) == 0) {
                    ASSERT_TRUE(tree.insert(makeEntry(bytesOf(key), bytesOf(value))).ok());
                    model[key] = value;
                }
            } else if (model.erase(key) != 0) {
                ASSERT_TRUE(tree.remove(bytesOf(key)).ok());
            }
        }
        ASSERT_GT(store.pages.size(), 20u);

        for (std::uint32_t n = 0; n < 1805; ++n) {
            const std::string key = keyFor(n);
            const std::vector<std::uint8_t> k = bytesOf(key);
            const auto exact = model.find(key);
            const Entry* inPlace = nullptr;
            ASSERT_TRUE(tree.findInPlace(k, inPlace).ok());
            ASSERT_EQ(inPlace != nullptr, exact != model.end()) << n;
            if (inPlace != nullptr) {
                EXPECT_EQ(keyText(*inPlace), key);
                EXPECT_EQ(valueText(*inPlace), exact->second);
            }
            const auto after = model.upper_bound(key);
            ASSERT_TRUE(tree.firstAfterInPlace(k, inPlace).ok());
            ASSERT_EQ(inPlace != nullptr, after != model.end()) << n;
            if (inPlace != nullptr) {
                EXPECT_EQ(keyText(*inPlace), after->first);
                EXPECT_EQ(valueText(*inPlace), after->second);
            }
            // The span forms give the same entries, read where they lie in their pages.
            std::optional<EntrySpan> span;
            ASSERT_TRUE(tree.findSpan(k, span).ok());
            ASSERT_EQ(span.has_value(), exact != model.end()) << n;
            if (span) {
                EXPECT_EQ(textOf(span->key()), key);
                EXPECT_EQ(textOf(span->value()), exact->second);
            }
            ASSERT_TRUE(tree.firstAfterSpan(k, span).ok());
            ASSERT_EQ(span.has_value(), after != model.end()) << n;
            if (span) {
                EXPECT_EQ(textOf(span->key()), after->first);
                EXPECT_EQ(textOf(span->value()), after->second);
            }
            std::optional<Entry> copy;
            ASSERT_TRUE(tree.lastBefore(k, copy).ok());
            const auto below = model.lower_bound(key);
            ASSERT_EQ(copy.has_value(), below != model.begin()) << n;
            if (copy) {
                EXPECT_EQ(keyText(*copy), std::prev(below)->first);
                EXPECT_EQ(valueText(*copy), std::prev(below)->second);
            }
        }
        // Prefix searches: the keys of one leading digit byte.
        for (int digit = 0; digit < 2; ++digit) {
            std::string prefix(66, 'p');
            prefix += std::string(3, '\0') + static_cast<char>(digit);
            std::optional<Entry> first;
            std::optional<Entry> last;
            ASSERT_TRUE(tree.firstWithPrefix(bytesOf(prefix), first).ok());
            ASSERT_TRUE(tree.lastWithPrefix(bytesOf(prefix), last).ok());
            std::vector<std::string> inRange;
            for (const auto& [key, value] : model) {
                if (key.compare(0, prefix.size(), prefix) == 0) {
                    inRange.push_back(key);
                }
            }
            ASSERT_EQ(first.has_value(), !inRange.empty());
            ASSERT_EQ(last.has_value(), !inRange.empty());
            if (first) {
                EXPECT_EQ(keyText(*first), inRange.front());
                EXPECT_EQ(keyText(*last), inRange.back());
            }
        }
        // A full walk: the empty entry, then the model in order, with its values.
        std::vector<std::pair<std::string, std::string>> walked;
        ASSERT_TRUE(tree.forEach([&](const Entry& e) {
                            walked.emplace_back(keyText(e), valueText(e));
                            return true;
                        })
                        .ok());
        std::vector<std::pair<std::string, std::string>> expected{{"", ""}};
        expected.insert(expected.end(), model.begin(), model.end());
        EXPECT_EQ(walked, expected);
        EXPECT_GT(store.flatReads, 1000);
    }
}

// An exact span search for the entry the span search before it handed out (a record-order NEXT
// finds the row after its position, then reads that row by its key) gives the entry as it is
// now, also when the tree changed in between: entries put in before it in its leaf, its leaf
// split, the entry removed, or put back with another value.
TEST(FlatSearchTest, TheSameKeyAgainFollowsChangesOfTheTree) {
    for (const bool everyPage : {true, false}) {
        SCOPED_TRACE(everyPage ? "every page flat" : "every other page flat");
        FlatServingStore store(everyPage);
        EntryTree tree(store);
        for (std::uint32_t n = 0; n < 2000; n += 10) {
            ASSERT_TRUE(tree.insert(makeEntry(bytesOf(keyFor(n)), bytesOf("v" + keyFor(n)))).ok());
        }
        // The target is the last entry of a leaf that holds others before it, so that new
        // entries between the two land in its leaf and move it.
        std::uint32_t m = 0;
        for (const auto& [number, page] : store.pages) {
            if (page.level == 0 && page.entries.size() >= 2 && m == 0) {
                const Entry& last = page.entries.back();
                for (int i = 0; i < 4; ++i) {
                    m = (m << 8) | last.bytes[66 + static_cast<std::size_t>(i)];
                }
            }
        }
        ASSERT_GE(m, 10u);
        const std::string target = keyFor(m);
        // The first search, which finds the target from the key before it.
        auto findAfter = [&] {
            std::optional<EntrySpan> span;
            ASSERT_TRUE(tree.firstAfterSpan(bytesOf(keyFor(m - 1)), span).ok());
            ASSERT_TRUE(span);
            ASSERT_EQ(textOf(span->key()), target);
        };
        auto expectNow = [&](const char* what, const std::optional<std::string>& value) {
            std::optional<EntrySpan> span;
            ASSERT_TRUE(tree.findSpan(bytesOf(target), span).ok()) << what;
            ASSERT_EQ(span.has_value(), value.has_value()) << what;
            if (span) {
                EXPECT_EQ(textOf(span->key()), target) << what;
                EXPECT_EQ(textOf(span->value()), *value) << what;
            }
            // And once more, straight after itself.
            std::optional<EntrySpan> again;
            ASSERT_TRUE(tree.findSpan(bytesOf(target), again).ok()) << what;
            ASSERT_EQ(again.has_value(), value.has_value()) << what;
        };
        findAfter();
        expectNow("unchanged", "v" + target);

        findAfter();
        ASSERT_TRUE(tree.insert(makeEntry(bytesOf(keyFor(m - 5)), bytesOf("w"))).ok());
        expectNow("an entry put in before it", "v" + target);

        findAfter();
        for (std::uint32_t n = m - 9; n < m; ++n) { // more before it, in its leaf
            if (n != m - 5) {
                ASSERT_TRUE(tree.insert(makeEntry(bytesOf(keyFor(n)), bytesOf("w"))).ok());
            }
        }
        expectNow("entries put in before it", "v" + target);

        findAfter();
        for (std::uint32_t n = 0; n < 2000; ++n) { // enough to split its leaf several times
            if (n % 10 != 0 && (n < m - 9 || n > m)) {
                ASSERT_TRUE(
                    tree.insert(makeEntry(bytesOf(keyFor(n)), bytesOf(std::string(300, 'x'))))
                        .ok());
            }
        }
        expectNow("its leaf split", "v" + target);

        std::optional<EntrySpan> span;
        ASSERT_TRUE(tree.findSpan(bytesOf(target), span).ok());
        ASSERT_TRUE(tree.remove(bytesOf(target)).ok());
        expectNow("removed", std::nullopt);
        ASSERT_TRUE(tree.findSpan(bytesOf(keyFor(m - 10)), span).ok());
        ASSERT_TRUE(span);
        ASSERT_TRUE(tree.insert(makeEntry(bytesOf(target), bytesOf("back"))).ok());
        expectNow("put back", "back");
        ASSERT_TRUE(tree.replace(makeEntry(bytesOf(target), bytesOf("replaced"))).ok());
        expectNow("replaced", "replaced");
    }
}

// Walks forward as NEXT in key order does, each step a first-after search from the entry the
// step before found, with an exact search of some other entry between two steps (the row of
// the key entry) and changes of the tree now and then (entries put in or taken out, just after
// the position too): every step gives the model's next entry.
TEST(FlatSearchTest, WalksFromTheLastAnswerFollowChangesOfTheTree) {
    for (const bool everyPage : {true, false}) {
        SCOPED_TRACE(everyPage ? "every page flat" : "every other page flat");
        FlatServingStore store(everyPage);
        EntryTree tree(store);
        std::map<std::string, std::string> model;
        std::mt19937 random(5150);
        for (std::uint32_t n = 0; n < 3000; n += 3) {
            const std::string key = keyFor(n);
            model[key] = std::string(random() % 120, 'v');
            ASSERT_TRUE(tree.insert(makeEntry(bytesOf(key), bytesOf(model[key]))).ok());
        }
        std::string position = keyFor(0);
        int steps = 0;
        for (;;) {
            std::optional<EntrySpan> span;
            ASSERT_TRUE(tree.firstAfterSpan(bytesOf(position), span).ok());
            const auto expected = model.upper_bound(position);
            ASSERT_EQ(span.has_value(), expected != model.end()) << steps;
            if (!span) {
                break;
            }
            ASSERT_EQ(textOf(span->key()), expected->first) << steps;
            ASSERT_EQ(textOf(span->value()), expected->second) << steps;
            position = expected->first;
            ++steps;
            // Another entry read between two steps.
            const std::string other = keyFor(static_cast<std::uint32_t>(random() % 3000));
            ASSERT_TRUE(tree.findSpan(bytesOf(other), span).ok());
            ASSERT_EQ(span.has_value(), model.count(other) != 0);
            // Now and then a change: an entry just after the position, or anywhere.
            if (random() % 5 == 0) {
                std::uint32_t n = 0;
                for (int i = 0; i < 4; ++i) {
                    n = (n << 8) |
                        static_cast<std::uint8_t>(position[66 + static_cast<std::size_t>(i)]);
                }
                const std::uint32_t changed = random() % 2 == 0
                                                  ? n + 1 + static_cast<std::uint32_t>(random() % 3)
                                                  : static_cast<std::uint32_t>(random() % 3000);
                const std::string key = keyFor(changed);
                if (model.count(key) != 0) {
                    ASSERT_TRUE(tree.remove(bytesOf(key)).ok());
                    model.erase(key);
                } else {
                    model[key] = std::string(random() % 300, 'w');
                    ASSERT_TRUE(tree.insert(makeEntry(bytesOf(key), bytesOf(model[key]))).ok());
                }
            }
        }
        EXPECT_GT(steps, 900);
    }
}

// A child link that skips a level is refused through flat pages as through Pages.
// A walk in entry order, each step the first entry after the one before (as NEXT in record
// order steps), gives what the model says, also when the tree changes between two steps: an
// entry put in right after the current one, the next one removed, the rest of the current
// leaf removed, entries enough to split the leaves and their parent behind and ahead of the
// walk. Without
// changes a step into the next leaf goes through the parent, not from the root.
TEST(FlatSearchTest, AWalkFromAnswerToAnswerFollowsTheTreeAsItChanges) {
    FlatServingStore store(true);
    EntryTree tree(store);
    std::map<std::string, std::string> model;
    for (std::uint32_t n = 0; n < 3000; n += 3) {
        const std::string value(150, static_cast<char>('a' + n % 26));
        ASSERT_TRUE(tree.insert(makeEntry(bytesOf(keyFor(n)), bytesOf(value))).ok());
        model[keyFor(n)] = value;
    }
    std::size_t leaves = 0;
    for (const auto& [number, page] : store.pages) {
        leaves += page.level == 0 ? 1 : 0;
        ASSERT_LT(page.level, 4);
    }
    ASSERT_GT(leaves, 20u);
    const int indexReadsBefore = store.indexReads;

    std::mt19937 random(77);
    std::string at = keyFor(0);
    bool changing = false;
    for (int step = 0;; ++step) {
        if (changing && random() % 3 == 0) {
            const std::uint32_t n =
                static_cast<std::uint32_t>(at.size() >= 70 ? static_cast<unsigned char>(at[69])
                                                           : 0) +
                (static_cast<std::uint32_t>(static_cast<unsigned char>(at[68])) << 8);
            switch (random() % 5) {
            case 0: // right after the current entry: the next answer
                if (model.count(keyFor(n + 1)) == 0 && keyFor(n + 1) > at) {
                    ASSERT_TRUE(
                        tree.insert(makeEntry(bytesOf(keyFor(n + 1)), bytesOf("new"))).ok());
                    model[keyFor(n + 1)] = "new";
                }
                break;
            case 1: // the next entry goes
                if (auto next = model.upper_bound(at); next != model.end()) {
                    ASSERT_TRUE(tree.remove(bytesOf(next->first)).ok());
                    model.erase(next);
                }
                break;
            case 2: // the next few go, emptying leaves
                for (int i = 0; i < 40; ++i) {
                    auto next = model.upper_bound(at);
                    if (next == model.end()) {
                        break;
                    }
                    ASSERT_TRUE(tree.remove(bytesOf(next->first)).ok());
                    model.erase(next);
                }
                break;
            case 3: // many just behind the walk: leaves before the current one split, and
                    // the current leaf's place in its parent moves
                for (std::uint32_t k = n >= 300 ? n - 300 : 0; k < n; k += 3) {
                    const std::string key = keyFor(k) + "b";
                    if (key < at && model.count(key) == 0) {
                        ASSERT_TRUE(
                            tree.insert(makeEntry(bytesOf(key), bytesOf(std::string(200, 'b'))))
                                .ok());
                        model[key] = std::string(200, 'b');
                    }
                }
                break;
            default: // many ahead of the walk: leaves and their parent split
                for (std::uint32_t k = n + 2; k < n + 400; k += 3) {
                    const std::string key = keyFor(k) + "s";
                    if (key > at && model.count(key) == 0) {
                        ASSERT_TRUE(
                            tree.insert(makeEntry(bytesOf(key), bytesOf(std::string(200, 's'))))
                                .ok());
                        model[key] = std::string(200, 's');
                    }
                }
                break;
            }
        }
        std::optional<EntrySpan> span;
        ASSERT_TRUE(tree.firstAfterSpan(bytesOf(at), span).ok()) << step;
        const auto expected = model.upper_bound(at);
        ASSERT_EQ(span.has_value(), expected != model.end()) << step;
        if (!span) {
            break;
        }
        ASSERT_EQ(textOf(span->key()), expected->first) << step;
        ASSERT_EQ(textOf(span->value()), expected->second) << step;
        at = expected->first;
        if (!changing && model.upper_bound(at) == model.end()) {
            // The plain walk is over, and went from leaf to leaf without reading the index
            // pages above them again. Then the same walk again, with changes on the way.
            EXPECT_LT(store.indexReads - indexReadsBefore, static_cast<int>(leaves / 4));
            changing = true;
            at = keyFor(0);
        }
    }
}

TEST(FlatSearchTest, BrokenLinksAreReportedThroughFlatPages) {
    FlatServingStore store(true);
    EntryTree tree(store);
    for (std::uint32_t n = 0; n < 3000; ++n) {
        ASSERT_TRUE(
            tree.insert(makeEntry(bytesOf(keyFor(n)), bytesOf(std::string(200, 'v')))).ok());
    }
    Page* root = nullptr;
    ASSERT_TRUE(store.loadPage(store.rootNumber(), root).ok());
    ASSERT_GE(root->level, 2) << "the test needs an index page between the root and the leaves";
    // The root's last child now points at a leaf, one level too low.
    Page* index = nullptr;
    ASSERT_TRUE(store.loadPage(root->children.front(), index).ok());
    root->children.back() = index->children.front();

    std::optional<Entry> found;
    EXPECT_EQ(tree.find(bytesOf(keyFor(2999)), found),
              Status::corrupt(status::kEntryLinksInconsistent));
    EXPECT_EQ(tree.lastWithPrefix(bytesOf(std::string(66, 'p')), found),
              Status::corrupt(status::kEntryLinksInconsistent));
    EXPECT_EQ(tree.forEach([](const Entry&) { return true; }),
              Status::corrupt(status::kEntryLinksInconsistent));
    std::optional<EntrySpan> span;
    EXPECT_EQ(tree.findSpan(bytesOf(keyFor(2999)), span),
              Status::corrupt(status::kEntryLinksInconsistent));
    EXPECT_FALSE(span);
    EXPECT_EQ(tree.firstAfterSpan(bytesOf(keyFor(2998)), span),
              Status::corrupt(status::kEntryLinksInconsistent));
    EXPECT_FALSE(span);
    // Searches that stay left of the broken link still work.
    EXPECT_TRUE(tree.find(bytesOf(keyFor(0)), found).ok());
    EXPECT_TRUE(found);
    EXPECT_TRUE(tree.firstAfterSpan(bytesOf(keyFor(0)), span).ok());
    ASSERT_TRUE(span);
    EXPECT_EQ(textOf(span->key()), keyFor(1));
}

} // namespace
} // namespace shv::storage
