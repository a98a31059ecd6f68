#pragma once

#include "storage/Status.h"
#include "storage/table/DefinitionBlocks.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableDeclaration.h"

#include <span>
#include <vector>

namespace shv::storage {

// The table definition at CREATE and at OPEN, from declaration to blocks and back.

// CREATE: checks the declaration (validateDeclaration) and gives the definition blocks to
// store, numbered from 0.
Status definitionBlocksFor(const TableDeclaration& declaration,
                           std::vector<DefinitionBlock>& blocks);

// OPEN: joins and decodes the stored blocks (36 when damaged), checks the stored definition
// (validateDefinition), and then either takes the stored layout - when the program declares no
// record - or checks the declaration and compares it with the stored definition (47 on a
// difference). On success `layout` is the declaration the table is used with (the program's
// own, or the one made from the stored definition, keeping the program's OEM and create
// attributes) and `stored` the decoded definition; on failure both are untouched.
Status definitionAtOpen(const TableDeclaration& declaration,
                        std::span<const DefinitionBlock> blocks, TableDeclaration& layout,
                        StoredDefinition& stored);

} // namespace shv::storage
