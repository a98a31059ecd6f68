/*
 * Routes queue operations to ALLQUEUE or TABQUEUE by one flag, so callers need not know which list
 * is active. The two referTo methods only set that flag and the display field; they leave the
 * queues and their entry buffers as they are. appendBlank fills the chosen list's buffer, the same
 * one that POINTER(), SORTKEY() and KEYTYPE() expose, while the At and find methods look entries
 * up without going through it.
 */
#include "catalogue/ActiveList.h"

namespace shv::catalogue {

void ActiveList::referToAll(DisplayField field) {
    all_ = true;
    field_ = field;
}

void ActiveList::referToTab(DisplayField field) {
    all_ = false;
    field_ = field;
}

std::size_t ActiveList::records() const {
    return all_ ? lists_.ALLQUEUE.records() : lists_.TABQUEUE.records();
}

QueueStatus ActiveList::get(std::size_t position) {
    return all_ ? lists_.ALLQUEUE.get(position) : lists_.TABQUEUE.get(position);
}

QueueStatus ActiveList::remove() {
    return all_ ? lists_.ALLQUEUE.remove() : lists_.TABQUEUE.remove();
}

QueueStatus ActiveList::appendBlank(RecordPosition pointer) {
    if (all_) {
        // Resetting the whole buffer first keeps texts of an earlier entry out of the new row;
        // done after the pointer is set, it would wipe the pointer.
        lists_.ALL = AllEntry{};
        lists_.ALL.POINTER = pointer;
        return lists_.ALLQUEUE.add();
    }
    lists_.TAB = TabEntry{};
    lists_.TAB.POINTER = pointer;
    return lists_.TABQUEUE.add();
}

TabEntry& ActiveList::entryBuffer() {
    // The cast gives both branches the type TabEntry, so the result refers to the real buffer and
    // writes reach it.
    return all_ ? static_cast<TabEntry&>(lists_.ALL) : lists_.TAB;
}

const TabEntry* ActiveList::entryAt(std::size_t position) const {
    return all_ ? static_cast<const TabEntry*>(lists_.ALLQUEUE.peek(position))
                : lists_.TABQUEUE.peek(position);
}

FixedString<180>& ActiveList::field(TabEntry& entry, DisplayField which) {
    switch (which) {
    case DisplayField::STARKEY:
        return entry.STARKEY;
    case DisplayField::SORTKEY:
        return entry.SORTKEY;
    case DisplayField::TITLEKEY:
        break;
    }
    // TITLEKEY ends up here, as would a value outside the enum.
    return entry.TITLEKEY;
}

const FixedString<180>& ActiveList::field(const TabEntry& entry, DisplayField which) {
    return field(const_cast<TabEntry&>(entry), which);
}

// The list is chosen at the call, so a reference kept across a referTo call still points into the
// earlier list's buffer.
RecordPosition& ActiveList::POINTER() {
    return entryBuffer().POINTER;
}

FixedString<180>& ActiveList::SORTKEY() {
    return field(entryBuffer(), field_);
}

std::uint8_t& ActiveList::KEYTYPE() {
    return entryBuffer().KEYTYPE;
}

const FixedString<180>* ActiveList::sortKeyAt(std::size_t position) const {
    const TabEntry* entry = entryAt(position);
    return entry == nullptr ? nullptr : &field(*entry, field_);
}

RecordPosition ActiveList::pointerAt(std::size_t position) const {
    const TabEntry* entry = entryAt(position);
    return entry == nullptr ? 0 : entry->POINTER;
}

std::size_t ActiveList::findSortKey(const FixedString<180>& text) const {
    // Must make the same choice as field(), or searches would compare a different text from the
    // one shown.
    FixedString<180> TabEntry::*const member = field_ == DisplayField::STARKEY ? &TabEntry::STARKEY
                                               : field_ == DisplayField::SORTKEY
                                                   ? &TabEntry::SORTKEY
                                                   : &TabEntry::TITLEKEY;
    return all_ ? lists_.ALLQUEUE.findFirst(member, text) : lists_.TABQUEUE.findFirst(member, text);
}

std::size_t ActiveList::findPointer(RecordPosition pointer) const {
    // Positions start at 1, which leaves 0 free to mean not found; the visitor returns true only
    // until the first match.
    std::size_t found = 0;
    const auto visit = [&](std::size_t position, const TabEntry& entry) {
        if (entry.POINTER == pointer) {
            found = position;
        }
        return found == 0;
    };
    if (all_) {
        lists_.ALLQUEUE.forEach(visit);
    } else {
        lists_.TABQUEUE.forEach(visit);
    }
    return found;
}

} // namespace shv::catalogue
