/*
 * Describes the two files of a conversion and attaches each to a book record held by the caller.
 * Both declarations derive from the catalogue's own book definitions, one field by field and the
 * other as a whole, so a change to the book layout reaches both. The caller decides whether each
 * file may be created.
 */
#include "exchange/ExchangeDeclarations.h"

#include "catalogue/BookDeclaration.h"
#include "catalogue/BookTable.h"
#include "exchange/CsvDeclaration.h"

namespace shv::exchange {

storage::TableDeclaration reelCsvDeclaration(bool createAllowed) {
    storage::TableDeclaration declaration;
    declaration.recordLength = static_cast<std::uint16_t>(catalogue::kBookRecordSize);
    declaration.createAllowed = createAllowed;
    for (const catalogue::FieldInfo& info : catalogue::kBookFields) {
        storage::FieldDeclaration field;
        field.type = info.type;
        field.offset = info.offset;
        field.label = catalogue::prefixedLabel("CSV", info.name);
        // No field is an array, so the total size and the element size below are the same number.
        field.elements = 1;
        field.totalSize = info.size;
        field.elementSize = info.size;
        // Types other than Decimal get 0 places, whatever the catalogue's entry holds.
        field.places = info.type == storage::FieldType::Decimal ? info.places : 0;
        field.nesting = info.nesting;
        declaration.fields.push_back(std::move(field));
    }
    return declaration;
}

storage::TableDeclaration reelvarium1Declaration(bool createAllowed) {
    // Starts from the engine's complete declaration and changes nothing but the create attribute,
    // so keys and labels stay as the catalogue defines them.
    storage::TableDeclaration declaration = catalogue::bookEngineDeclaration();
    declaration.createAllowed = createAllowed;
    return declaration;
}

void declareReelCsv(storage::DeclaredFile& declared, catalogue::BookRecord& CSV,
                    const std::string& CSVFILE, bool createAllowed) {
    declared.label = "REELCSV";
    declared.name = CSVFILE;
    declared.declaration = reelCsvDeclaration(createAllowed);
    // Drops option text left from an earlier use of the same object.
    declared.options.clear();
    declared.driver = kCsvDriverName;
    declared.bind(catalogue::recordBytes(CSV));
}

void declareReelvarium1(storage::DeclaredFile& declared, catalogue::BookRecord& IN,
                        const std::string& REEL1FILE, bool createAllowed) {
    declared.label = "REELVARIUM1";
    declared.name = REEL1FILE;
    declared.declaration = reelvarium1Declaration(createAllowed);
    declared.driver = "KEYED";
    declared.bind(catalogue::recordBytes(IN));
}

} // namespace shv::exchange
