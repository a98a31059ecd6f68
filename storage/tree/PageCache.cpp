#include "storage/tree/PageCache.h"

#include <algorithm>

namespace shv::storage {

namespace {

// The smallest index: 64 buckets, room for 32 pages before it first grows.
constexpr unsigned kFirstIndexBits = 6;

} // namespace

// Fibonacci hashing: page numbers come in runs (and negative ones for new pages), and the
// multiply spreads any run over the whole table; the top bits are the bucket.
std::size_t PageCache::bucketOf(std::int32_t number) const {
    return (static_cast<std::uint32_t>(number) * 0x9E3779B9u) >> (32 - indexBits_);
}

PageCache::Slot* PageCache::lookup(std::int32_t number) const {
    if (held_ == 0) {
        return nullptr;
    }
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t i = bucketOf(number);; i = (i + 1) & mask) {
        const Bucket& bucket = buckets_[i];
        if (bucket.slot == nullptr) {
            return nullptr;
        }
        if (bucket.number == number) {
            return bucket.slot;
        }
    }
}

void PageCache::growIndex() {
    std::vector<Bucket> old = std::move(buckets_);
    indexBits_ = indexBits_ == 0 ? kFirstIndexBits : indexBits_ + 1;
    buckets_.assign(std::size_t{1} << indexBits_, Bucket{});
    const std::size_t mask = buckets_.size() - 1;
    for (const Bucket& bucket : old) {
        if (bucket.slot != nullptr) {
            std::size_t i = bucketOf(bucket.number);
            while (buckets_[i].slot != nullptr) {
                i = (i + 1) & mask;
            }
            buckets_[i] = bucket;
        }
    }
}

// The slot's number must not be indexed yet.
void PageCache::index(Slot& slot) {
    if ((held_ + 1) * 2 > buckets_.size()) {
        growIndex();
    }
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = bucketOf(slot.number);
    while (buckets_[i].slot != nullptr) {
        i = (i + 1) & mask;
    }
    buckets_[i] = Bucket{slot.number, &slot};
    ++held_;
}

// Takes the number out of the index. The buckets after it that would no longer be reached
// from their own bucket move back into the gap, so that no bucket needs a "deleted" mark.
void PageCache::unindex(std::int32_t number) {
    if (held_ == 0) {
        return;
    }
    const std::size_t mask = buckets_.size() - 1;
    std::size_t gap = bucketOf(number);
    while (buckets_[gap].slot != nullptr && buckets_[gap].number != number) {
        gap = (gap + 1) & mask;
    }
    if (buckets_[gap].slot == nullptr) {
        return;
    }
    for (std::size_t next = (gap + 1) & mask; buckets_[next].slot != nullptr;
         next = (next + 1) & mask) {
        // A bucket whose home lies cyclically after the gap and not after itself stays.
        const std::size_t home = bucketOf(buckets_[next].number);
        const bool stays =
            gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (!stays) {
            buckets_[gap] = buckets_[next];
            gap = next;
        }
    }
    buckets_[gap] = Bucket{};
    --held_;
}

template <typename Visit> void PageCache::forEachSlot(Visit&& visit) {
    if (held_ == 0) {
        return;
    }
    for (const Bucket& bucket : buckets_) {
        if (bucket.slot != nullptr) {
            visit(*bucket.slot);
        }
    }
}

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

void PageCache::release(Slot& slot) {
    slot.page = Page{};
    slot.flatPage = FlatPage{};
    slot.flat = false;
    slot.changed = false;
    slot.older = nullptr;
    slot.newer = nullptr;
    spare_.push_back(&slot);
}

PageCache::Slot* PageCache::use(std::int32_t number) {
    Slot* slot = lookup(number);
    if (slot == nullptr) {
        return nullptr;
    }
    slot->lastUse = ++clock_;
    slot->lastAccess = access_;
    if (!slot->changed && newestClean_ != slot) {
        unlink(*slot);
        linkNewest(*slot);
    }
    return slot;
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
    if (spare_.empty()) {
        slots_.push_back(std::make_unique<Slot>());
        spare_.push_back(slots_.back().get());
    }
    Slot& slot = *spare_.back();
    spare_.pop_back();
    slot.number = number;
    index(slot);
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
    Slot* slot = lookup(page.number);
    if (slot != nullptr && !slot->changed) {
        if (slot->flat) { // (callers change pages they had from find(), never flat)
            slot->page = pageOf(slot->flatPage);
            slot->flatPage = FlatPage{};
            slot->flat = false;
        }
        unlink(*slot);
        slot->changed = true;
        ++changed_;
    }
}

bool PageCache::isChanged(std::int32_t number) const {
    const Slot* slot = lookup(number);
    return slot != nullptr && slot->changed;
}

bool PageCache::renumber(std::int32_t from, std::int32_t to) {
    if (lookup(to) != nullptr) {
        return false;
    }
    Slot* slot = lookup(from);
    if (slot == nullptr) {
        return false;
    }
    // The slot itself stays where it is, with its list links; only its number changes.
    unindex(from);
    slot->number = to;
    slot->page.number = to;
    slot->flatPage.number = to;
    index(*slot);
    return true;
}

void PageCache::erase(std::int32_t number) {
    Slot* slot = lookup(number);
    if (slot == nullptr) {
        return;
    }
    if (slot->changed) {
        --changed_;
    } else {
        unlink(*slot);
    }
    unindex(number);
    release(*slot);
}

std::vector<Page*> PageCache::changedPages() {
    std::vector<Page*> pages;
    pages.reserve(changed_);
    forEachSlot([&](Slot& slot) {
        if (slot.changed) {
            pages.push_back(&slot.page);
        }
    });
    std::sort(pages.begin(), pages.end(),
              [](const Page* a, const Page* b) { return a->number < b->number; });
    return pages;
}

void PageCache::markAllClean() {
    // The pages that were changed join the clean list in the order of their last use.
    std::vector<Slot*> joining;
    joining.reserve(changed_);
    forEachSlot([&](Slot& slot) {
        if (slot.changed) {
            slot.changed = false;
            joining.push_back(&slot);
        }
    });
    changed_ = 0;
    if (joining.empty()) {
        return;
    }
    std::sort(joining.begin(), joining.end(),
              [](const Slot* a, const Slot* b) { return a->lastUse < b->lastUse; });
    // Merge both lists by last use, rebuilding the clean list from scratch.
    std::vector<Slot*> clean;
    clean.reserve(held_);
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
    std::vector<Slot*> clean;
    clean.reserve(held_ - changed_);
    forEachSlot([&](Slot& slot) {
        if (!slot.changed) {
            clean.push_back(&slot);
        }
    });
    for (Slot* slot : clean) {
        unindex(slot->number);
        release(*slot);
    }
    oldestClean_ = nullptr;
    newestClean_ = nullptr;
}

void PageCache::clear() {
    forEachSlot([&](Slot& slot) { release(slot); });
    std::fill(buckets_.begin(), buckets_.end(), Bucket{});
    held_ = 0;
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
        unlink(oldest);
        unindex(oldest.number);
        release(oldest);
    }
}

} // namespace shv::storage
