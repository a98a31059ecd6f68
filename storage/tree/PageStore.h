#pragma once

#include "storage/Status.h"
#include "storage/container/Page.h"
#include "storage/container/PageView.h"

#include <cstdint>
#include <span>

namespace shv::storage {

// Where the entry tree finds its pages. The physical file implements it over the catalogue file
// (cache, zones, log map); tests use a plain in-memory one. Pages handed out stay at the same
// address until the store drops them, even when their number changes.
class PageStore {
public:
    virtual ~PageStore() = default;

    // Makes the header fresh before the first page access of an operation.
    virtual Status refresh() = 0;
    virtual bool inWriteMode() const = 0;

    // False while the file holds no tree (a new file before its first insert).
    virtual bool hasTree() const = 0;
    // Creates the tree: a root leaf holding only the empty entry.
    virtual Status createTree() = 0;
    virtual std::int32_t rootNumber() const = 0;
    virtual void setRootNumber(std::int32_t number) = 0;

    virtual Status loadPage(std::int32_t number, Page*& page) = 0;
    // The page for reading only, in whatever form the store holds it; a store may keep clean
    // pages in a cheaper form than Page. The view is good until the next refresh() or until
    // the same page is loaded with loadPage(), whichever comes first.
    virtual Status readPage(std::int32_t number, PageView& view) {
        Page* page = nullptr;
        if (Status s = loadPage(number, page); !s) {
            return s;
        }
        view = PageView(*page);
        return Status::success();
    }
    // The page for reading only when the store holds it now (a held page is a page of the
    // tree as it stands), without reading it; false otherwise. A store that does not say
    // which pages it holds says false, and the searches then descend from the root.
    virtual bool heldPage(std::int32_t number, PageView& view) {
        (void)number;
        (void)view;
        return false;
    }
    virtual void markChanged(Page& page) = 0;
    // In the index page `number` of `level`, changes the child number of the largest separator
    // <= key from `from` to `to`. `updated` is false, and nothing changed, when the page is of
    // another level or that child is not `from`. A store that keeps page images may change the
    // image instead of the page.
    virtual Status updateChild(std::int32_t number, std::uint8_t level,
                               std::span<const std::uint8_t> key, std::int32_t from,
                               std::int32_t to, bool& updated);
    // A new empty page with the next temporary number, already marked changed.
    virtual Page& createPage(std::uint8_t level) = 0;
    // The page left the tree (it is empty and no longer referenced): free its slot and drop it.
    virtual Status freePage(Page& page) = 0;
};

} // namespace shv::storage
