/*
 * Copies one LocalStamp into a record's created and changed stamps, so that a record stamped as
 * new starts with both equal.
 */
#include "catalogue/RecordStamps.h"

namespace shv::catalogue {

void stampCreated(BookRecord& MOV, const LocalStamp& now) {
    MOV.CREATEDDATE() = now.date;
    MOV.CREATEDTIME() = now.time;
    // Must follow both assignments, or CHANGED would take over the old CREATED.
    MOV.CHANGED = MOV.CREATED;
}

void stampChanged(BookRecord& MOV, const LocalStamp& now) {
    MOV.CHANGEDDATE() = now.date;
    MOV.CHANGEDTIME() = now.time;
}

void stampSavedNewBook(BookRecord& MOV, const LocalStamp& now) {
    stampCreated(MOV, now);
    stampChanged(MOV, now);
}

bool hasStamps(const BookRecord& MOV) {
    return MOV.CREATEDDATE() != 0 || MOV.CREATEDTIME() != 0 || MOV.CHANGEDDATE() != 0 ||
           MOV.CHANGEDTIME() != 0;
}

} // namespace shv::catalogue
