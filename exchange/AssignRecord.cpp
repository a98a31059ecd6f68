/*
 * Copies a book record by clearing the target and then assigning it field by field. The list is
 * written out by hand, so a field added to the record travels through a conversion only when it
 * gets a line here too. Source and target must be different objects, because the clearing comes
 * before the first read.
 */
#include "exchange/AssignRecord.h"

namespace shv::exchange {

void ASSIGNRECORD(const catalogue::BookRecord& source, catalogue::BookRecord& target) {
    // A field without a line below ends up cleared instead of keeping a value from the record
    // copied before.
    target.clear();
    target.TITLE = source.TITLE;
    target.BUYDATE = source.BUYDATE;
    target.BUYPRICE = source.BUYPRICE;
    target.GIVENTO = source.GIVENTO;
    target.DATEGIVEN = source.DATEGIVEN;
    target.CATEGORY = source.CATEGORY;
    target.AUTHOR = source.AUTHOR;
    target.REVIEW = source.REVIEW;
    target.LOCATION = source.LOCATION;
    target.LENGTH = source.LENGTH;
    target.EDITION = source.EDITION;
    target.VALUE = source.VALUE;
    target.ISBN = source.ISBN;
    target.COPYDATE = source.COPYDATE;
    target.PRINTDATE = source.PRINTDATE;
    target.CUSTOM1 = source.CUSTOM1;
    target.PUBLISHER = source.PUBLISHER;
    target.CUSTOM2 = source.CUSTOM2;
    target.CONDITION = source.CONDITION;
    target.RATING = source.RATING;
    target.LENTTO = source.LENTTO;
    target.DATELENT = source.DATELENT;
    target.GRAPHICFILE = source.GRAPHICFILE;
    target.DELETED = source.DELETED;
    target.CREATED = source.CREATED;
    // The group is assigned first and its members after it, so the members' own values have the
    // last word.
    target.CREATEDDATE() = source.CREATEDDATE();
    target.CREATEDTIME() = source.CREATEDTIME();
    target.CHANGED = source.CHANGED;
    target.CHANGEDDATE() = source.CHANGEDDATE();
    target.CHANGEDTIME() = source.CHANGEDTIME();
    target.AUTHORKEY = source.AUTHORKEY;
    target.STAR2KEY = source.STAR2KEY;
    target.STAR3KEY = source.STAR3KEY;
    target.TITLEKEY = source.TITLEKEY;
    target.LISTBYSTARS = source.LISTBYSTARS;
    target.CONTENTS = source.CONTENTS;
    target.CAST = source.CAST;
}

} // namespace shv::exchange
