#include "storage/tree/PageCache.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace shv::storage {
namespace {

FlatPage flatPage(std::int32_t number, const std::string& key) {
    FlatPage page;
    page.number = number;
    page.bytes = std::make_shared<const std::vector<std::uint8_t>>(key.begin(), key.end());
    FlatEntry entry;
    entry.length = static_cast<std::uint16_t>(key.size());
    entry.keyLength = entry.length;
    page.entries.push_back(entry);
    page.sizeEstimate = static_cast<std::uint16_t>(13 + key.size() + 5);
    return page;
}

// A clean page held flat is seen as it is by view(), and find() turns it into a Page for good;
// either way it stays one clean page.
TEST(PageCacheTest, FlatPagesBecomePagesWhenFound) {
    PageCache cache;
    cache.insertFlat(flatPage(4, "four"));
    PageView view;
    ASSERT_TRUE(cache.view(4, view));
    EXPECT_EQ(view.size(), 1u);
    EXPECT_EQ(std::string(view.key(0).begin(), view.key(0).end()), "four");
    EXPECT_FALSE(cache.view(5, view));
    EXPECT_EQ(cache.find(5), nullptr);

    Page* page = cache.find(4);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->number, 4);
    ASSERT_EQ(page->entries.size(), 1u);
    EXPECT_EQ(std::string(page->entries[0].bytes.begin(), page->entries[0].bytes.end()), "four");
    EXPECT_EQ(page->entries[0].keyLength, 4);
    EXPECT_EQ(cache.find(4), page); // the same Page from now on
    ASSERT_TRUE(cache.view(4, view));
    EXPECT_EQ(view.number(), 4);
    EXPECT_EQ(cache.cleanCount(), 1u);
    EXPECT_EQ(cache.changedCount(), 0u);

    // A flat page that moves keeps its place in the cache under its new number.
    cache.insertFlat(flatPage(8, "eight"));
    ASSERT_TRUE(cache.renumber(8, 3));
    EXPECT_FALSE(cache.view(8, view));
    ASSERT_TRUE(cache.view(3, view));
    EXPECT_EQ(view.number(), 3);
    EXPECT_EQ(cache.find(3)->number, 3);
}

// The limits of the clean pages, counted in page accesses (trims): below 20 nothing goes;
// from 20 on the least recently used goes once as many accesses as there are clean pages
// passed without a use; at 100 or more the oldest always go.
TEST(PageCacheTest, TrimFollowsTheLimits) {
    struct Case {
        const char* name;
        int pages;        // put in during one access
        int idle;         // accesses without any use afterwards
        std::size_t left; // clean pages left
    };
    const Case cases[] = {
        {"few pages are never trimmed", 19, 500, 19},
        {"kept while recently used", 30, 29, 30},
        {"trimmed to the lower limit once idle", 30, 30, 19},
        {"the upper limit trims at once", 130, 1, 99},
        {"then the rest once idle", 130, 99, 19},
    };
    for (const Case& c : cases) {
        PageCache cache;
        cache.trim();
        for (int i = 0; i < c.pages; ++i) {
            cache.insertFlat(flatPage(i, "k" + std::to_string(i)));
        }
        for (int a = 0; a < c.idle; ++a) {
            cache.trim();
        }
        EXPECT_EQ(cache.cleanCount(), c.left) << c.name;
    }
}

// Pages in use stay and the idle ones go, oldest first; changed pages are never trimmed and
// rejoin the clean pages by their last use.
TEST(PageCacheTest, UsedAndChangedPagesStay) {
    PageCache cache;
    cache.trim();
    for (int i = 0; i < 40; ++i) {
        cache.insertFlat(flatPage(i, "k" + std::to_string(i)));
    }
    Page* changed = cache.find(0);
    ASSERT_NE(changed, nullptr);
    cache.markChanged(*changed);
    EXPECT_EQ(cache.changedCount(), 1u);
    // Pages 1 to 5 are used in every access; the others idle until the trim takes them.
    PageView view;
    for (int a = 0; a < 200; ++a) {
        cache.trim();
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(cache.view(i, view)) << a << " " << i;
        }
    }
    EXPECT_EQ(cache.cleanCount(), 19u);
    EXPECT_TRUE(cache.isChanged(0));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(cache.view(i, view)) << i;
    }
    // Idle pages went oldest first: 6 to 25 are gone, 26 to 39 are still there.
    EXPECT_FALSE(cache.view(25, view));
    EXPECT_TRUE(cache.view(26, view) && cache.view(39, view));

    // Page 0 was last used after the idle pages were put in: it rejoins the clean pages after
    // them, so the next trim takes page 27 (26 was just used) and leaves page 0.
    cache.markAllClean();
    EXPECT_EQ(cache.changedCount(), 0u);
    EXPECT_EQ(cache.cleanCount(), 20u);
    cache.trim();
    EXPECT_EQ(cache.cleanCount(), 19u);
    EXPECT_FALSE(cache.view(27, view));
    EXPECT_NE(cache.find(0), nullptr);
}

// A model of the cache: every page held with its key text, whether it is changed, and the
// order of its uses, trimmed by the rules in their plainest form (search every clean page for
// the least recently used).
struct ModelPage {
    std::string key;
    bool changed = false;
    std::uint64_t lastUse = 0;
    std::uint64_t lastAccess = 0;
};
struct CacheModel {
    std::map<std::int32_t, ModelPage> pages;
    std::uint64_t clock = 0;
    std::uint64_t access = 0;

    void use(std::int32_t number) {
        auto it = pages.find(number);
        if (it != pages.end()) {
            it->second.lastUse = ++clock;
            it->second.lastAccess = access;
        }
    }
    void put(std::int32_t number, std::string key, bool changed) {
        pages[number] = ModelPage{std::move(key), changed, ++clock, access};
    }
    std::size_t cleanCount() const {
        return static_cast<std::size_t>(std::count_if(
            pages.begin(), pages.end(), [](const auto& p) { return !p.second.changed; }));
    }
    void trim() {
        ++access;
        for (;;) {
            const std::size_t clean = cleanCount();
            if (clean < PageCache::kMayTrim) {
                return;
            }
            auto oldest = pages.end();
            for (auto it = pages.begin(); it != pages.end(); ++it) {
                if (!it->second.changed &&
                    (oldest == pages.end() || it->second.lastUse < oldest->second.lastUse)) {
                    oldest = it;
                }
            }
            if (clean < PageCache::kAlwaysTrim && access - oldest->second.lastAccess < clean) {
                return;
            }
            pages.erase(oldest);
        }
    }
};

std::string keyOf(const PageView& view) {
    if (view.size() != 1) {
        return "?";
    }
    const EntrySpan entry = view.span(0);
    return {entry.key().begin(), entry.key().end()};
}

// Random work on many page numbers (negative ones too, as new pages have), with moves, drops and
// commits: the cache holds exactly the pages the model holds, each under its number with its
// own entry, changed or clean as the model says, and trims the same pages.
TEST(PageCacheTest, RandomWorkMatchesAModel) {
    PageCache cache;
    CacheModel model;
    std::mt19937 random(2417);
    auto anyNumber = [&] { return static_cast<std::int32_t>(random() % 700) - 200; };
    std::size_t most = 0;
    for (int step = 0; step < 40000; ++step) {
        const std::int32_t number = anyNumber();
        const std::string key = "k" + std::to_string(step);
        switch (random() % 12) {
        case 0:
        case 1:
            cache.insertFlat(flatPage(number, key));
            model.put(number, key, false);
            break;
        case 2: {
            Page page = pageOf(flatPage(number, key));
            cache.insertChanged(std::move(page));
            model.put(number, key, true);
            break;
        }
        case 3:
        case 4: {
            PageView view;
            const bool held = cache.view(number, view);
            ASSERT_EQ(held, model.pages.count(number) != 0) << step;
            model.use(number);
            if (held) {
                ASSERT_EQ(view.number(), number);
                ASSERT_EQ(keyOf(view), model.pages[number].key) << step;
            }
            break;
        }
        case 5: {
            Page* page = cache.find(number);
            ASSERT_EQ(page != nullptr, model.pages.count(number) != 0) << step;
            model.use(number);
            if (page != nullptr && random() % 2 == 0) {
                cache.markChanged(*page);
                model.pages[number].changed = true;
            }
            break;
        }
        case 6: {
            const std::int32_t to = anyNumber();
            const bool movable = model.pages.count(number) != 0 && model.pages.count(to) == 0;
            ASSERT_EQ(cache.renumber(number, to), movable) << step;
            if (movable) {
                model.pages[to] = model.pages[number];
                model.pages.erase(number);
            }
            break;
        }
        case 7:
            cache.erase(number);
            model.pages.erase(number);
            break;
        case 8:
        case 9:
        case 10:
            cache.trim();
            model.trim();
            break;
        default:
            if (random() % 50 == 0) {
                cache.markAllClean();
                for (auto& [n, page] : model.pages) {
                    page.changed = false;
                }
            } else if (random() % 100 == 0) {
                cache.dropClean();
                std::erase_if(model.pages, [](const auto& p) { return !p.second.changed; });
            } else if (random() % 400 == 0) {
                cache.clear();
                model.pages.clear();
            }
            break;
        }
        ASSERT_EQ(cache.size(), model.pages.size()) << step;
        ASSERT_EQ(cache.cleanCount(), model.cleanCount()) << step;
        most = std::max(most, cache.size());
    }
    EXPECT_GT(most, 128u); // enough pages at once for the index to have grown a few times
    // Every page is where the model has it, and the changed ones come in page order.
    std::vector<std::int32_t> changed;
    for (const auto& [number, page] : model.pages) {
        EXPECT_EQ(cache.isChanged(number), page.changed) << number;
        if (page.changed) {
            changed.push_back(number);
        }
    }
    std::vector<std::int32_t> listed;
    for (const Page* page : cache.changedPages()) {
        listed.push_back(page->number);
    }
    EXPECT_EQ(listed, changed);
    for (std::int32_t number = -200; number < 500; ++number) {
        PageView view;
        ASSERT_EQ(cache.view(number, view), model.pages.count(number) != 0) << number;
    }
}

} // namespace
} // namespace shv::storage
