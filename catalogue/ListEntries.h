#pragma once

#include "catalogue/FixedString.h"
#include "catalogue/Queue.h"

#include <cstdint>

namespace shv::catalogue {

// Entries of the main window's in-memory lists. Record positions (the POINTER fields) are
// 32-bit signed: record ids are never reused, so a catalogue that has been saved often passes
// 32767, which a 16-bit field would turn negative and point at the wrong book.
using RecordPosition = std::int32_t;

// TABQUEUE (buffer TAB): the books of the selected category tab, or the hits of the last find.
// SORTKEY is the find tab's display text; STARKEY the author-first and TITLEKEY the title-first
// text; KEYTYPE says how a find hit's text was formed (1 title-first, 2 author-first).
struct TabEntry {
    RecordPosition POINTER = 0;
    FixedString<180> SORTKEY;
    FixedString<180> STARKEY;
    FixedString<180> TITLEKEY;
    std::uint8_t KEYTYPE = 0;
};

// ALLQUEUE (buffer ALL): one entry per listed book; the same first five fields as a TABQUEUE
// entry (so a tab entry is a copy of them) and the category.
struct AllEntry : TabEntry {
    FixedString<80> CATEGORY;
};

struct CategoryEntry { // CATEGORYQUEUE (buffer CAT)
    FixedString<80> CATEGORY;
};

struct AuthorEntry { // AUTHORQUEUE (buffer AUT)
    FixedString<80> AUTHOR;
};

struct UndoEntry { // UNDOQUEUE (buffer UNDO)
    std::uint8_t ACTION = 0;
    FixedString<180> SORTKEY;
    std::uint8_t KEYTYPE = 0;
    RecordPosition POINTER = 0;
    RecordPosition OLDPOINTER = 0;
    // Which catalogue the positions belong to: the number the open catalogue gives each file it
    // opens in turn. Record positions are never reused within one file, but another file (File
    // New, Open, Save As) has its own, so an entry of another catalogue must undo nothing.
    std::uint32_t CATALOGUE = 0;
};

struct FieldEntry { // FIELDQUEUE (buffer FLD)
    FixedString<50> FIELD;
};

// The lists the main procedure owns for the whole run, with their entry buffers under the
// names the code uses: ALL.POINTER is ALLQUEUE's buffer field, and so on.
struct CatalogueLists {
    Queue<AllEntry> ALLQUEUE;
    Queue<TabEntry> TABQUEUE;
    Queue<CategoryEntry> CATEGORYQUEUE;
    Queue<AuthorEntry> AUTHORQUEUE;
    Queue<UndoEntry> UNDOQUEUE;
    Queue<FieldEntry> FIELDQUEUE;

    AllEntry& ALL = ALLQUEUE.buffer();
    TabEntry& TAB = TABQUEUE.buffer();
    CategoryEntry& CAT = CATEGORYQUEUE.buffer();
    AuthorEntry& AUT = AUTHORQUEUE.buffer();
    UndoEntry& UNDO = UNDOQUEUE.buffer();
    FieldEntry& FLD = FIELDQUEUE.buffer();
};

} // namespace shv::catalogue
