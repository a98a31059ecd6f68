#pragma once

#include "storage/Status.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableDeclaration.h"

namespace shv::storage {

// Checks a definition before a table is created from it or opened with it, in this order:
//   47 - version other than 1 or 2, record length above 15000, more than 240 keys, more than
//        255 memos, a memo size above 64000;
//   75 - groups nested more than 100 deep (nesting from group sizes);
//   79 - a field of a type a row cannot hold (FieldTypeTraits.h) that is not an overlay;
//   47 - a field reaching beyond the record length (the row image could not hold it);
//   47 - a key component naming a field number the definition does not have;
//   75 - a key component that is an array field (two or more elements).
// The reaching-beyond and missing-field checks keep a damaged stored definition from sending
// row and key code outside the row image.
Status validateDefinition(const StoredDefinition& definition);

// The same checks for a program's declaration (overlay flags by the overlay rule), and also 47
// for what the stream cannot represent: more than 65535 fields or key components, a DECIMAL
// element above 255 bytes, or a name, label or picture holding a zero byte. A program that
// declares no record (record length 0) takes the stored layout; its declaration is not checked.
Status validateDeclaration(const TableDeclaration& declaration);

} // namespace shv::storage
