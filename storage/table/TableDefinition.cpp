/*
 * Links a program's table declaration with the definition blocks of a stored table. One direction
 * validates, converts, encodes and cuts a declaration into blocks; the other joins, decodes and
 * validates the blocks, then either derives the layout from them or compares them with the
 * declaration. Each step runs only if the one before succeeded, and its failure status is returned
 * as it is.
 */
#include "storage/table/TableDefinition.h"

#include "storage/table/DeclaredDefinition.h"
#include "storage/table/DefinitionComparison.h"
#include "storage/table/DefinitionStream.h"
#include "storage/table/DefinitionValidation.h"

namespace shv::storage {

Status definitionBlocksFor(const TableDeclaration& declaration,
                           std::vector<DefinitionBlock>& blocks) {
    // Record length 0 asks for the stored layout, and here there is none to take.
    if (declaration.recordLength == 0)
        return Status::failure(error::kInvalidRecordDeclaration);
    if (Status status = validateDeclaration(declaration); !status)
        return status;
    StoredDefinition definition;
    if (Status status = definitionFromDeclaration(declaration, definition); !status)
        return status;
    return cutDefinition(encodeDefinition(definition), blocks);
}

Status definitionAtOpen(const TableDeclaration& declaration,
                        std::span<const DefinitionBlock> blocks, TableDeclaration& layout,
                        StoredDefinition& stored) {
    std::vector<std::uint8_t> stream;
    if (Status status = joinDefinition(blocks, stream); !status)
        return status;
    StoredDefinition decoded;
    if (Status status = decodeDefinition(stream, decoded); !status)
        return status;
    if (Status status = validateDefinition(decoded); !status)
        return status;

    TableDeclaration used;
    if (declaration.recordLength == 0) {
        if (Status status = declarationFromDefinition(decoded, used); !status)
            return status;
        // These two settings come from the caller, not from the stored definition.
        used.oem = declaration.oem;
        used.createAllowed = declaration.createAllowed;
    } else {
        if (Status status = validateDeclaration(declaration); !status)
            return status;
        StoredDefinition declared;
        if (Status status = definitionFromDeclaration(declaration, declared); !status)
            return status;
        // Both sides are compared in stored form, which is why the declaration is converted first.
        if (Status status = compareDefinitions(declared, decoded); !status)
            return status;
        used = declaration;
    }
    // The outputs are assigned only after the last check, so a failure leaves both as the caller
    // had them.
    layout = std::move(used);
    stored = std::move(decoded);
    return Status::success();
}

} // namespace shv::storage
