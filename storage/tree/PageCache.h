#pragma once

#include "storage/container/Page.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace shv::storage {

// The pages of one physical file held in memory, keyed by page number. Changed pages stay
// until the commit or a discard; clean pages are trimmed least recently used first. A page
// keeps its address for as long as it is held, also when it moves to another number.
class PageCache {
public:
    // Limits of the clean pages: above kAlwaysTrim the oldest always go; from kMayTrim on the
    // oldest goes only while it has not been used recently compared with the others.
    static constexpr std::size_t kMayTrim = 20;
    static constexpr std::size_t kAlwaysTrim = 100;

    Page* find(std::int32_t number);
    Page& insertClean(Page page);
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
    void trim();

private:
    struct Slot {
        Page page;
        bool changed = false;
        std::uint64_t lastUse = 0;
        // The clean pages form a list from the least to the most recently used, so that a
        // trim finds its candidate at once instead of searching every page held.
        Slot* older = nullptr;
        Slot* newer = nullptr;
    };
    Page& insert(Page page, bool changed);
    void linkNewest(Slot& slot);
    void unlink(Slot& slot);

    std::map<std::int32_t, Slot> slots_; // map nodes stay put, so the list links stay valid
    std::size_t changed_ = 0;
    std::uint64_t clock_ = 0;
    Slot* oldestClean_ = nullptr;
    Slot* newestClean_ = nullptr;
};

} // namespace shv::storage
