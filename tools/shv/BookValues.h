#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shv::tool {

// Values given on the command line for fields of the book record ("--set TITLE=Emma").

// One "LABEL=VALUE": the field by its label ("MOV:TITLE" or "TITLE", letters in any case) and
// the value as typed (UTF-8). Refused without '=' or for a label the book record lacks.
struct BookAssignment {
    std::uint16_t field = 0;
    std::string value;
};
catalogue::Result<BookAssignment> parseBookAssignment(std::string_view text);

// "MOV:TITLE".
std::string bookFieldLabel(std::uint16_t field);

// The three text date fields (MOV:BUYDATE, MOV:DATEGIVEN, MOV:DATELENT).
bool isTextDateField(std::uint16_t field);

// Writes a typed value into one field of the record, by the field's type:
//   STRING      the text converted to Windows-1252; longer than the field: refused;
//   text date   blank (no date), a day number, or a date written month/day/year, stored as
//               the day number's digits;
//   DECIMAL     a plain decimal number ("12.5", "-3") that the field holds exactly;
//   BYTE, LONG  a whole number in the type's range;
// an empty value is a blank text or zero. A GROUP takes no value (its fields do). A refused
// value leaves the record untouched; the message starts with the field's label.
catalogue::Outcome setBookField(catalogue::BookRecord& record, std::uint16_t field,
                                std::string_view utf8);

} // namespace shv::tool
