#pragma once

#include "storage/tree/PageStore.h"

#include <map>

namespace shv::storage::testing {

// A page store that keeps every page in memory and frees pages without zones: enough to drive
// the tree algorithms on their own.
class MemoryPageStore : public PageStore {
public:
    Status refresh() override { return Status::success(); }
    bool inWriteMode() const override { return writeMode; }
    bool hasTree() const override { return root_ != kNoTree; }
    Status createTree() override {
        Page& page = createPage(0);
        page.entries.push_back(Entry{});
        page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
        root_ = page.number;
        return Status::success();
    }
    std::int32_t rootNumber() const override { return root_; }
    void setRootNumber(std::int32_t number) override { root_ = number; }
    Status loadPage(std::int32_t number, Page*& page) override {
        auto it = pages.find(number);
        if (it == pages.end()) {
            return Status::corrupt(1735);
        }
        page = &it->second;
        return Status::success();
    }
    // Every page of the tree is held here, in its current form.
    bool heldPage(std::int32_t number, PageView& view) override {
        auto it = pages.find(number);
        if (it == pages.end()) {
            return false;
        }
        view = PageView(it->second);
        return true;
    }
    void markChanged(Page&) override {}
    Page& createPage(std::uint8_t level) override {
        Page& page = pages[next_];
        page.number = next_--;
        page.level = level;
        return page;
    }
    Status freePage(Page& page) override {
        pages.erase(page.number);
        return Status::success();
    }

    bool writeMode = true;
    std::map<std::int32_t, Page> pages;

private:
    static constexpr std::int32_t kNoTree = 0x7FFFFFFF;
    std::int32_t root_ = kNoTree;
    std::int32_t next_ = -1;
};

} // namespace shv::storage::testing
