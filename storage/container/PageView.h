#pragma once

#include "storage/container/FlatPage.h"
#include "storage/container/Page.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace shv::storage {

// An entry where it lies, in a page or in an Entry: its bytes, of which the first keyLength are
// the key part. It owns nothing and is good only as long as what it points into. For an entry
// of a page held flat, `buffer` is that page's buffer, which whoever must keep the bytes longer
// can share instead of copying them (null otherwise).
struct EntrySpan {
    std::span<const std::uint8_t> bytes;
    std::uint16_t keyLength = 0;
    const std::shared_ptr<const std::vector<std::uint8_t>>* buffer = nullptr;

    static EntrySpan of(const Entry& entry) { return {entry.bytes, entry.keyLength}; }
    std::span<const std::uint8_t> key() const { return bytes.first(keyLength); }
    std::span<const std::uint8_t> value() const { return bytes.subspan(keyLength); }
    std::size_t length() const { return bytes.size(); }
};

// Read access to a page held in either form: a Page (changed pages, and clean pages that were
// needed as one) or a FlatPage (clean pages read for a search). Searches work through it so
// that a clean page never has to be turned into one Entry per entry. A view refers to the
// page it was made from and is good as long as that page is.
class PageView {
public:
    PageView() = default;
    explicit PageView(const Page& page) : page_(&page) {}
    explicit PageView(const FlatPage& page) : flat_(&page) {}

    std::int32_t number() const { return flat_ != nullptr ? flat_->number : page_->number; }
    std::uint8_t level() const { return flat_ != nullptr ? flat_->level : page_->level; }
    bool isIndex() const { return level() > 0; }
    std::size_t size() const { return flat_ != nullptr ? flat_->size() : page_->entries.size(); }
    bool empty() const { return size() == 0; }

    // The flat form of an index page, which is searched along its framing (its separators are
    // not whole in memory); null for leaves and for pages held as Page.
    const FlatPage* flatIndex() const {
        return flat_ != nullptr && flat_->isIndex() ? flat_ : nullptr;
    }
    // The key part at position i: not for flatIndex() pages (see countBelow()).
    std::span<const std::uint8_t> key(std::size_t i) const {
        return flat_ != nullptr ? flat_->key(i) : page_->entries[i].key();
    }
    std::uint16_t keyLength(std::size_t i) const {
        return flat_ != nullptr ? flat_->entries[i].keyLength : page_->entries[i].keyLength;
    }
    // True when every entry has its child number (index pages; a flat page always has them).
    bool childrenMatch() const {
        return flat_ != nullptr || page_->children.size() == page_->entries.size();
    }
    std::int32_t child(std::size_t i) const {
        return flat_ != nullptr ? flat_->entries[i].child : page_->children[i];
    }

    // The entry at position i: the page's own Entry when it holds one, otherwise a copy made
    // into `scratch` (whose buffer is reused), which stays good until scratch is used again.
    const Entry& entry(std::size_t i, Entry& scratch) const {
        if (flat_ == nullptr) {
            return page_->entries[i];
        }
        copyEntry(*flat_, i, scratch);
        return scratch;
    }
    // The entry at position i where it lies in the page, without a copy: leaves, and pages held
    // as Page (a flatIndex() page's separators are not whole in memory).
    EntrySpan span(std::size_t i) const {
        if (flat_ == nullptr) {
            return EntrySpan::of(page_->entries[i]);
        }
        return {flat_->entryBytes(i), flat_->entries[i].keyLength, &flat_->bytes};
    }
    // The entry at position i as a new Entry.
    Entry copy(std::size_t i) const {
        if (flat_ == nullptr) {
            return page_->entries[i];
        }
        Entry out;
        copyEntry(*flat_, i, out);
        return out;
    }

private:
    const Page* page_ = nullptr;
    const FlatPage* flat_ = nullptr;
};

} // namespace shv::storage
