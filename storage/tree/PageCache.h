#pragma once

#include "storage/container/FlatPage.h"
#include "storage/container/Page.h"
#include "storage/container/PageView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace shv::storage {

// The pages of one physical file held in memory, keyed by page number. Changed pages stay
// until the commit or a discard; clean pages are trimmed least recently used first. A page
// keeps its address for as long as it is held, also when it moves to another number. A clean
// page read only for searches is held flat (see FlatPage) until find() needs it as a Page;
// both forms count alike against the limits.
class PageCache {
public:
    // Limits of the clean pages: above kAlwaysTrim the oldest always go; from kMayTrim on the
    // oldest goes only while it has not been used recently compared with the others, that is
    // while no page access of the last `clean count` used it. A page access is one trim(): the
    // file calls it where it refreshes its header, once for every search or change of the tree
    // (which may read several pages).
    static constexpr std::size_t kMayTrim = 20;
    static constexpr std::size_t kAlwaysTrim = 100;

    // The page as a Page (a flat page is turned into one for good), or null.
    Page* find(std::int32_t number);
    // The page in the form it is held in; false when it is not held. Both count as a use.
    bool view(std::int32_t number, PageView& view);
    Page& insertClean(Page page);
    const FlatPage& insertFlat(FlatPage page);
    Page& insertChanged(Page page);
    void markChanged(const Page& page);
    bool isChanged(std::int32_t number) const;
    // The page at `from` now lives at `to` (no page may be at `to`).
    bool renumber(std::int32_t from, std::int32_t to);
    void erase(std::int32_t number);

    // Changed pages in ascending page number.
    std::vector<Page*> changedPages();
    std::size_t changedCount() const { return changed_; }
    std::size_t cleanCount() const { return held_ - changed_; }
    std::size_t size() const { return held_; }

    void markAllClean();
    void dropClean();
    void clear();
    // A page access begins: the clean pages are trimmed by the limits above.
    void trim();

private:
    struct Slot {
        std::int32_t number = 0;
        Page page;
        FlatPage flatPage; // the clean page while it is held flat
        bool flat = false;
        bool changed = false;
        std::uint64_t lastUse = 0;    // order of the uses, one tick each
        std::uint64_t lastAccess = 0; // the page access that used it last
        // The clean pages form a list from the least to the most recently used, so that a
        // trim finds its candidate at once instead of searching every page held.
        Slot* older = nullptr;
        Slot* newer = nullptr;
    };
    // Where the slot of a page number is found: open addressing with linear probing over a
    // power-of-two table kept at most half full, so that a page access costs one multiply and
    // mostly one probe (a search reads several pages, and each is looked up here).
    struct Bucket {
        std::int32_t number = 0;
        Slot* slot = nullptr; // null: the bucket is free
    };
    Slot* lookup(std::int32_t number) const;
    std::size_t bucketOf(std::int32_t number) const;
    void index(Slot& slot);
    void unindex(std::int32_t number);
    void growIndex();
    template <typename Visit> void forEachSlot(Visit&& visit);

    Slot& insert(std::int32_t number, bool changed);
    Slot* use(std::int32_t number);
    // The page leaves the cache: its slot is emptied and kept for the next page.
    void release(Slot& slot);
    void linkNewest(Slot& slot);
    void unlink(Slot& slot);

    // Slots stay put while they hold a page (views and the list links point into them);
    // released ones wait in `spare_`.
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> spare_;
    std::vector<Bucket> buckets_;
    unsigned indexBits_ = 0; // buckets_.size() == 1 << indexBits_ (0: no table yet)
    std::size_t held_ = 0;
    std::size_t changed_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t access_ = 0; // page accesses begun (trims)
    Slot* oldestClean_ = nullptr;
    Slot* newestClean_ = nullptr;
};

} // namespace shv::storage
