#pragma once

#include "storage/Status.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableDeclaration.h"

#include <span>
#include <string_view>
#include <vector>

namespace shv::storage {

// Reads the component text of a run-time index, for example "+MOV:AUTHOR, -mov:title".
// Components are separated by commas; each may start with blanks and a sign (+ ascending, the
// default, or - descending; blanks may follow the sign too) and names a field of the table,
// in any case, with blanks after it ignored. A field is named by its label ("MOV:TITLE") or its
// external name, or by either without its prefix ("TITLE"); a full name is looked for first,
// and among equal matches the earliest field wins. An empty text, an empty component or a name
// that is not a field of the table is error 76, and `components` is then left untouched.
Status parseIndexComponents(std::string_view text, std::span<const FieldDeclaration> fields,
                            std::vector<KeyComponent>& components);
// The same against a stored definition's fields (a table opened without a declared record),
// whose one stored name is the external name or else the label.
Status parseIndexComponents(std::string_view text, std::span<const StoredField> fields,
                            std::vector<KeyComponent>& components);

} // namespace shv::storage
