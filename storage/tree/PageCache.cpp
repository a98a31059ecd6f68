#include "storage/tree/PageCache.h"

#include <algorithm>

namespace shv::storage {

void PageCache::linkNewest(Slot& slot) {
    slot.older = newestClean_;
    slot.newer = nullptr;
    if (newestClean_ != nullptr) {
        newestClean_->newer = &slot;
    } else {
        oldestClean_ = &slot;
    }
    newestClean_ = &slot;
}

void PageCache::unlink(Slot& slot) {
    (slot.older != nullptr ? slot.older->newer : oldestClean_) = slot.newer;
    (slot.newer != nullptr ? slot.newer->older : newestClean_) = slot.older;
    slot.older = nullptr;
    slot.newer = nullptr;
}

PageCache::Slot* PageCache::use(std::int32_t number) {
    auto it = slots_.find(number);
    if (it == slots_.end()) {
        return nullptr;
    }
    Slot& slot = it->second;
    slot.lastUse = ++clock_;
    slot.lastAccess = access_;
    if (!slot.changed && newestClean_ != &slot) {
        unlink(slot);
        linkNewest(slot);
    }
    return &slot;
}

Page* PageCache::find(std::int32_t number) {
    Slot* slot = use(number);
    if (slot == nullptr) {
        return nullptr;
    }
    if (slot->flat) {
        slot->page = pageOf(slot->flatPage);
        slot->flatPage = FlatPage{};
        slot->flat = false;
    }
    return &slot->page;
}

bool PageCache::view(std::int32_t number, PageView& view) {
    const Slot* slot = use(number);
    if (slot == nullptr) {
        return false;
    }
    view = slot->flat ? PageView(slot->flatPage) : PageView(slot->page);
    return true;
}

PageCache::Slot& PageCache::insert(std::int32_t number, bool changed) {
    erase(number);
    Slot& slot = slots_[number];
    slot.changed = changed;
    slot.lastUse = ++clock_;
    slot.lastAccess = access_;
    changed_ += changed ? 1 : 0;
    if (!changed) {
        linkNewest(slot);
    }
    return slot;
}

Page& PageCache::insertClean(Page page) {
    Slot& slot = insert(page.number, false);
    slot.page = std::move(page);
    return slot.page;
}

Page& PageCache::insertChanged(Page page) {
    Slot& slot = insert(page.number, true);
    slot.page = std::move(page);
    return slot.page;
}

const FlatPage& PageCache::insertFlat(FlatPage page) {
    Slot& slot = insert(page.number, false);
    slot.flatPage = std::move(page);
    slot.flat = true;
    return slot.flatPage;
}

void PageCache::markChanged(const Page& page) {
    auto it = slots_.find(page.number);
    if (it != slots_.end() && !it->second.changed) {
        if (it->second.flat) { // (callers change pages they had from find(), never flat)
            it->second.page = pageOf(it->second.flatPage);
            it->second.flatPage = FlatPage{};
            it->second.flat = false;
        }
        unlink(it->second);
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
    // Node handles move the node itself: the slot keeps its address and its list links.
    node.key() = to;
    node.mapped().page.number = to;
    node.mapped().flatPage.number = to;
    slots_.insert(std::move(node));
    return true;
}

void PageCache::erase(std::int32_t number) {
    auto it = slots_.find(number);
    if (it != slots_.end()) {
        if (it->second.changed) {
            --changed_;
        } else {
            unlink(it->second);
        }
        slots_.erase(it);
    }
}

std::vector<Page*> PageCache::changedPages() {
    std::vector<Page*> pages;
    pages.reserve(changed_);
    for (auto& [number, slot] : slots_) {
        if (slot.changed) {
            pages.push_back(&slot.page);
        }
    }
    std::sort(pages.begin(), pages.end(),
              [](const Page* a, const Page* b) { return a->number < b->number; });
    return pages;
}

void PageCache::markAllClean() {
    // The pages that were changed join the clean list in the order of their last use.
    std::vector<Slot*> joining;
    joining.reserve(changed_);
    for (auto& [number, slot] : slots_) {
        if (slot.changed) {
            slot.changed = false;
            joining.push_back(&slot);
        }
    }
    changed_ = 0;
    if (joining.empty()) {
        return;
    }
    std::sort(joining.begin(), joining.end(),
              [](const Slot* a, const Slot* b) { return a->lastUse < b->lastUse; });
    // Merge both lists by last use, rebuilding the clean list from scratch.
    std::vector<Slot*> clean;
    clean.reserve(slots_.size());
    for (Slot* s = oldestClean_; s != nullptr; s = s->newer) {
        clean.push_back(s);
    }
    std::vector<Slot*> merged(clean.size() + joining.size());
    std::merge(clean.begin(), clean.end(), joining.begin(), joining.end(), merged.begin(),
               [](const Slot* a, const Slot* b) { return a->lastUse < b->lastUse; });
    oldestClean_ = nullptr;
    newestClean_ = nullptr;
    for (Slot* s : merged) {
        linkNewest(*s);
    }
}

void PageCache::dropClean() {
    std::erase_if(slots_, [](const auto& item) { return !item.second.changed; });
    oldestClean_ = nullptr;
    newestClean_ = nullptr;
}

void PageCache::clear() {
    slots_.clear();
    changed_ = 0;
    oldestClean_ = nullptr;
    newestClean_ = nullptr;
}

void PageCache::trim() {
    ++access_;
    for (;;) {
        const std::size_t clean = cleanCount();
        if (clean < kMayTrim || oldestClean_ == nullptr) {
            return;
        }
        Slot& oldest = *oldestClean_;
        // Below the upper limit the oldest page goes only when at least as many page accesses
        // as there are clean pages have passed since it was last used.
        if (clean < kAlwaysTrim && access_ - oldest.lastAccess < clean) {
            return;
        }
        const std::int32_t number = oldest.flat ? oldest.flatPage.number : oldest.page.number;
        unlink(oldest);
        slots_.erase(number);
    }
}

} // namespace shv::storage
