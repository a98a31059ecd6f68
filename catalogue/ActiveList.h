#pragma once

#include "catalogue/ListEntries.h"

#include <cstddef>
#include <cstdint>

namespace shv::catalogue {

// ACTQUEUE: the reference to the active list, the list the browse list currently shows
// (ALLQUEUE on the ALL tab, TABQUEUE on a category tab or the find tab), with its three field
// references: ACT:POINTER (the list's POINTER), ACT:SORTKEY (its display field: STARKEY when
// sorted by author, TITLEKEY otherwise, SORTKEY on the find tab) and ACT:KEYTYPE. The fields
// refer to the entry buffer of the list referred to; referring to a list sets all three
// together, so they can never point into different lists.
class ActiveList {
public:
    enum class DisplayField : std::uint8_t { TITLEKEY, STARKEY, SORTKEY };

    explicit ActiveList(CatalogueLists& lists) : lists_(lists) {}

    // Makes ALLQUEUE or TABQUEUE the active list, showing `field`.
    void referToAll(DisplayField field);
    void referToTab(DisplayField field);

    bool isAll() const { return all_; }
    DisplayField displayField() const { return field_; }

    // The operations of the list referred to.
    std::size_t records() const;
    QueueStatus get(std::size_t position);
    QueueStatus remove();
    // Clears the entry buffer, sets its POINTER field and appends it (the pending new book's
    // blank row at the end of the list).
    QueueStatus appendBlank(RecordPosition pointer);

    // The field references into the entry buffer.
    RecordPosition& POINTER();
    FixedString<180>& SORTKEY();
    std::uint8_t& KEYTYPE();

    // The display text and pointer of the entry at a position, without touching the buffer
    // (what the list control reads for each row); null or 0 outside 1..records().
    const FixedString<180>* sortKeyAt(std::size_t position) const;
    RecordPosition pointerAt(std::size_t position) const;

    // The first position from 1 whose display text equals `text`, or 0.
    std::size_t findSortKey(const FixedString<180>& text) const;
    // The first position from 1 whose POINTER is `pointer`, or 0.
    std::size_t findPointer(RecordPosition pointer) const;

private:
    TabEntry& entryBuffer();
    const TabEntry* entryAt(std::size_t position) const;
    static FixedString<180>& field(TabEntry& entry, DisplayField which);
    static const FixedString<180>& field(const TabEntry& entry, DisplayField which);

    CatalogueLists& lists_;
    bool all_ = true;
    DisplayField field_ = DisplayField::TITLEKEY;
};

} // namespace shv::catalogue
