#include "storage/container/FlatPage.h"

namespace shv::storage {

void copyEntry(const FlatPage& flat, std::size_t i, Entry& entry) {
    const std::span<const std::uint8_t> bytes = flat.entryBytes(i);
    entry.bytes.assign(bytes.begin(), bytes.end());
    entry.keyLength = flat.entries[i].keyLength;
}

Page pageOf(const FlatPage& flat) {
    Page page;
    page.number = flat.number;
    page.level = flat.level;
    page.sizeEstimate = flat.sizeEstimate;
    page.entries.resize(flat.size());
    for (std::size_t i = 0; i < flat.size(); ++i)
        copyEntry(flat, i, page.entries[i]);
    if (flat.isIndex()) {
        page.children.reserve(flat.size());
        for (const FlatEntry& e : flat.entries)
            page.children.push_back(e.child);
    }
    return page;
}

} // namespace shv::storage
