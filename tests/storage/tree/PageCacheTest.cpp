#include "storage/tree/PageCache.h"

#include <gtest/gtest.h>

namespace shv::storage {
namespace {

FlatPage flatPage(std::int32_t number, const std::string& key) {
    FlatPage page;
    page.number = number;
    page.bytes.assign(key.begin(), key.end());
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

} // namespace
} // namespace shv::storage
