/*
 * Verifies a stored tree by a depth-first walk from the root, collecting faults as text instead of
 * stopping at the first one. checkTree() reads the root for the level count and starts the walk
 * with no bounds; each index page then hands its children the level and key range they must keep.
 * Faults that make the rest of a page meaningless end that branch, while others are noted and the
 * walk goes on. The report and the set of seen page numbers are shared by the whole recursion.
 */
#include "storage/tree/TreeChecker.h"

#include "storage/tree/EntryOrder.h"
#include "storage/tree/EntryTree.h"

#include <optional>
#include <set>

namespace shv::storage {

namespace {

std::string pageName(const Page& page) {
    return "page " + std::to_string(page.number);
}

class TreeWalk {
public:
    TreeWalk(PageStore& store, CheckReport& report, const std::function<void(const Page&)>& visited)
        : store_(store), report_(report), visited_(visited) {}

    // `low` is the separator that leads here (the page's smallest key must equal it), `high`
    // the next separator of the parent (every key must stay below it).
    void walk(std::int32_t number, int expectedLevel, std::optional<Entry> low,
              std::optional<Entry> high, bool leftmost) {
        // Besides finding shared pages, this ends the recursion when a child number leads back to
        // a page above it. The subtree is not walked again, so the counts stay free of doubles.
        if (!seen_.insert(number).second) {
            report_.add("page " + std::to_string(number) + " is reached more than once");
            return;
        }
        // A new page access: the cache may let go of pages read before (the walk keeps copies
        // of what it still needs), so that the check holds a bounded number of pages.
        Page* page = nullptr;
        if (Status s = store_.refresh(); !s) {
            report_.add("page " + std::to_string(number) + " cannot be read (error " +
                        std::to_string(s.error) + ", status " + std::to_string(s.status) + ")");
            return;
        }
        if (Status s = store_.loadPage(number, page); !s) {
            report_.add("page " + std::to_string(number) + " cannot be read (error " +
                        std::to_string(s.error) + ", status " + std::to_string(s.status) + ")");
            return;
        }
        const Page& p = *page;
        ++report_.pages;
        if (visited_) {
            visited_(p);
        }
        // The root is passed -1, which accepts its level as it is. Elsewhere a wrong level ends
        // the branch, since the levels expected below would be derived from it.
        if (expectedLevel >= 0 && p.level != expectedLevel) {
            report_.add(pageName(p) + " has level " + std::to_string(p.level) + ", expected " +
                        std::to_string(expectedLevel));
            return;
        }
        // Must come before the checks below, which take the front and back entries.
        if (p.entries.empty()) {
            report_.add(pageName(p) + " holds no entry");
            return;
        }
        if (p.sizeEstimate != p.computeSizeEstimate()) {
            report_.add(pageName(p) + " size estimate " + std::to_string(p.sizeEstimate) +
                        " differs from " + std::to_string(p.computeSizeEstimate()));
        }
        // A page with a single entry is exempt because it has nothing to divide; splitIfNeeded()
        // refuses such a page as well.
        if (p.entries.size() > 1 && needsSplit(p)) {
            report_.add(pageName(p) + " exceeds the split limits");
        }
        // Equal neighbours are reported too, as a key may occur only once. Only key parts are
        // compared, so differing values do not make two entries distinct.
        for (std::size_t i = 1; i < p.entries.size(); ++i) {
            if (compareKeys(p.entries[i - 1].key(), p.entries[i].key()) >= 0) {
                report_.add(pageName(p) + " entries " + std::to_string(i - 1) + " and " +
                            std::to_string(i) + " are out of order");
            }
        }
        if (low && compareKeys(p.entries.front().key(), low->key()) != 0) {
            report_.add(pageName(p) + " smallest key differs from its separator");
        }
        // Testing the last entry is enough when the order check above found nothing. A key equal
        // to the bound is also wrong, because a search for it descends into the next child.
        if (high && compareKeys(p.entries.back().key(), high->key()) >= 0) {
            report_.add(pageName(p) + " holds a key not below the next separator");
        }
        if (leftmost && p.entries.front().length() != 0) {
            report_.add(pageName(p) + " is leftmost but does not start with the empty entry");
        }
        // Only leaf entries are counted; separators repeat keys of the pages below and would
        // inflate the number.
        if (!p.isIndex()) {
            report_.entries += p.entries.size();
            return;
        }
        ++report_.indexPages;
        // Separator i belongs to child i, so with unequal counts the pairing is lost and the loop
        // below could read past the end of the child numbers.
        if (p.children.size() != p.entries.size()) {
            report_.add(pageName(p) + " has " + std::to_string(p.children.size()) +
                        " child numbers for " + std::to_string(p.entries.size()) + " entries");
            return;
        }
        // Copies: walking the children may load pages, and the checker keeps no pointer.
        const std::vector<Entry> separators = p.entries;
        const std::vector<std::int32_t> children = p.children;
        const int level = p.level;
        for (std::size_t i = 0; i < separators.size(); ++i) {
            if (separators[i].keyLength != separators[i].length()) {
                report_.add(pageName(p) + " separator " + std::to_string(i) +
                            " carries a value part");
            }
            // The last child has no separator after it and inherits the bound of this page. With
            // separators "", "g", "p" and the bound "t", the children cover "" up to "g", "g" up
            // to "p" and "p" up to "t", each upper end excluded. The leftmost mark passes only to
            // the first child.
            std::optional<Entry> next =
                i + 1 < separators.size() ? std::optional<Entry>(separators[i + 1]) : high;
            walk(children[i], level - 1, separators[i], next, leftmost && i == 0);
        }
    }

private:
    PageStore& store_;
    CheckReport& report_;
    const std::function<void(const Page&)>& visited_;
    std::set<std::int32_t> seen_;
};

} // namespace

void checkTree(PageStore& store, CheckReport& report,
               const std::function<void(const Page&)>& visited) {
    // A file without a tree is sound: the report gains no problem and its counts stay as they
    // were.
    if (!store.hasTree()) {
        return;
    }
    Page* root = nullptr;
    if (Status s = store.loadPage(store.rootNumber(), root); !s) {
        report.add("the root page " + std::to_string(store.rootNumber()) + " cannot be read");
        return;
    }
    // Leaves are level 0, so a root that is itself a leaf gives one level and a root at level 2
    // gives three.
    report.levels = static_cast<std::size_t>(root->level) + 1;
    TreeWalk(store, report, visited).walk(store.rootNumber(), -1, std::nullopt, std::nullopt, true);
}

} // namespace shv::storage
