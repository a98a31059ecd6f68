/*
 * Sets up the book table over a caller's record buffer and creates a catalogue file holding one
 * header record. The buffer links the steps: add is passed no record, so MOV must be the bound
 * buffer and be filled before it.
 */
#include "catalogue/CatalogueFile.h"

#include "catalogue/BookDeclaration.h"
#include "catalogue/RecordStamps.h"

namespace shv::catalogue {

void declareReelvarium(storage::DeclaredFile& declared, BookRecord& MOV,
                       const std::string& REELVARIUMFILE) {
    declared.label = "REELVARIUM";
    declared.name = REELVARIUMFILE;
    declared.declaration = bookEngineDeclaration();
    declared.driver = "KEYED";
    declared.bind(recordBytes(MOV));
}

void makeHeaderRecord(BookRecord& MOV, const LocalStamp& stamp) {
    MOV.clear();
    stampCreated(MOV, stamp);
}

CreateOutcome createCatalogueFile(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                                  BookRecord& MOV, const LocalStamp& stamp) {
    CreateOutcome outcome;
    files.create(REELVARIUM);
    // The last error is taken after each step, before the next call can replace it.
    noteError(outcome.errors, kCantCreateFile, OperationError::of(files.lastError()));
    files.open(REELVARIUM, kCatalogueOpenMode);
    noteError(outcome.errors, kCantOpenNewFile, OperationError::of(files.lastError()));
    makeHeaderRecord(MOV, stamp);
    files.add(REELVARIUM);
    noteError(outcome.errors, kCantAddFirstRecord, OperationError::of(files.lastError()));
    // If the open failed, the close is skipped: closed keeps its initial value and the failure
    // shows in errors.
    if (REELVARIUM.state.has(storage::statebit::kOpen)) {
        outcome.closed = files.close(REELVARIUM);
    }
    return outcome;
}

} // namespace shv::catalogue
