#include "storage/tree/PageCache.h"

#include <algorithm>

namespace shv::storage {

Page* PageCache::find(std::int32_t number) {
    auto it = slots_.find(number);
    if (it == slots_.end()) {
        return nullptr;
    }
    it->second.lastUse = ++clock_;
    return &it->second.page;
}

Page& PageCache::insert(Page page, bool changed) {
    const std::int32_t number = page.number;
    erase(number);
    Slot& slot = slots_[number];
    slot.page = std::move(page);
    slot.changed = changed;
    slot.lastUse = ++clock_;
    changed_ += changed ? 1 : 0;
    return slot.page;
}

Page& PageCache::insertClean(Page page) {
    return insert(std::move(page), false);
}
Page& PageCache::insertChanged(Page page) {
    return insert(std::move(page), true);
}

void PageCache::markChanged(const Page& page) {
    auto it = slots_.find(page.number);
    if (it != slots_.end() && !it->second.changed) {
        it->second.changed = true;
        ++changed_;
    }
}

bool PageCache::isChanged(std::int32_t number) const {
    auto it = slots_.find(number);
    return it != slots_.end() && it->second.changed;
}

bool PageCache::renumber(std::int32_t from, std::int32_t to) {
    if (slots_.count(to) != 0) {
        return false;
    }
    auto node = slots_.extract(from);
    if (node.empty()) {
        return false;
    }
    node.key() = to;
    node.mapped().page.number = to;
    slots_.insert(std::move(node));
    return true;
}

void PageCache::erase(std::int32_t number) {
    auto it = slots_.find(number);
    if (it != slots_.end()) {
        changed_ -= it->second.changed ? 1 : 0;
        slots_.erase(it);
    }
}

std::vector<Page*> PageCache::changedPages() {
    std::vector<Page*> pages;
    for (auto& [number, slot] : slots_) {
        if (slot.changed) {
            pages.push_back(&slot.page);
        }
    }
    return pages;
}

void PageCache::markAllClean() {
    for (auto& [number, slot] : slots_) {
        slot.changed = false;
    }
    changed_ = 0;
}

void PageCache::dropClean() {
    std::erase_if(slots_, [](const auto& item) { return !item.second.changed; });
}

void PageCache::clear() {
    slots_.clear();
    changed_ = 0;
}

void PageCache::trim() {
    for (;;) {
        const std::size_t clean = cleanCount();
        if (clean < kMayTrim) {
            return;
        }
        auto oldest = slots_.end();
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (!it->second.changed &&
                (oldest == slots_.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        // Below the upper limit the oldest page goes only when at least as many page uses as
        // there are clean pages have passed since it was last used.
        if (clean < kAlwaysTrim && clock_ - oldest->second.lastUse < clean) {
            return;
        }
        slots_.erase(oldest);
    }
}

} // namespace shv::storage
