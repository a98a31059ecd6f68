#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/DayNumber.h"

namespace shv::catalogue {

// The date and time stamps of the book record, set the one way every writer of a book sets
// them (the window's Add and Save, a new catalogue's header record, an import).

// A record made now: MOV.CREATED is `now` and MOV.CHANGED equals it (ADDRECORD, the header
// record of a new catalogue).
void stampCreated(BookRecord& MOV, const LocalStamp& now);

// A version written now: MOV.CHANGED is `now` (SAVERECORD).
void stampChanged(BookRecord& MOV, const LocalStamp& now);

// The stamps a book gets when it is added and saved from the window at `now`: stampCreated,
// then stampChanged.
void stampSavedNewBook(BookRecord& MOV, const LocalStamp& now);

// Whether the record carries any stamp: a day or time number of MOV.CREATED or MOV.CHANGED
// that is not 0. Every record the program writes has them; a record from outside (a line of a
// spreadsheet's comma-delimited file) may not.
bool hasStamps(const BookRecord& MOV);

} // namespace shv::catalogue
