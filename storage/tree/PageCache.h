#pragma once

#include "storage/container/FlatPage.h"
#include "storage/container/Page.h"
#include "storage/container/PageView.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
    std::size_t cleanCount() const { return slots_.size() - changed_; }
    std::size_t size() const { return slots_.size(); }

    void markAllClean();
    void dropClean();
    void clear();
    // A page access begins: the clean pages are trimmed by the limits above.
    void trim();

private:
    struct Slot {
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
    Slot& insert(std::int32_t number, bool changed);
    Slot* use(std::int32_t number);
    void linkNewest(Slot& slot);
    void unlink(Slot& slot);

    // Nodes stay put, so the list links stay valid; the order of page numbers is needed only
    // by changedPages(), which sorts.
    std::unordered_map<std::int32_t, Slot> slots_;
    std::size_t changed_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t access_ = 0; // page accesses begun (trims)
    Slot* oldestClean_ = nullptr;
    Slot* newestClean_ = nullptr;
};

} // namespace shv::storage
