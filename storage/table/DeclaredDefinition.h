#pragma once

#include "storage/Status.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableDeclaration.h"

namespace shv::storage {

// The size of one element of a declared field: as declared, or total size / elements when the
// declaration leaves it 0.
std::uint16_t declaredElementSize(const FieldDeclaration& field);

// The definition a declaration stores: version 2 when a memo is a BLOB, field names from the
// external name or else the label, overlay flags by the overlay rule (FieldPlacement.h), field
// numbers in declaration order, element sizes by declaredElementSize, memo flags from BINARY and
// BLOB, key flags from the declared attributes. Fails only as placeFields does (groups nested too
// deep: 75); check the declaration with validateDeclaration first.
Status definitionFromDeclaration(const TableDeclaration& declaration, StoredDefinition& definition);

// The declaration of a program that takes the stored layout (it declares no record): fields
// named by their stored name (as label), nesting worked out from group sizes, element sizes
// from the stored descriptions, key attributes mapped back from the stored flags. Absent texts
// become empty labels and pictures. The OEM and create attributes are not part of the
// definition and stay false.
Status declarationFromDefinition(const StoredDefinition& definition, TableDeclaration& declaration);

} // namespace shv::storage
