// shv import CSV FILE: the catalogue FILE made from every line of the comma-delimited file CSV
// (a book table already in FILE is replaced), its keys built at the end.
#include "exchange/Conversions.h"
#include "exchange/CsvDeclaration.h"
#include "exchange/CsvDriver.h"
#include "tools/shv/Commands.h"
#include "tools/shv/ConversionCommand.h"
#include "tools/shv/Engine.h"

namespace shv::tool {

int runImport(const ParsedArguments& arguments, const Console& console) {
    const std::string& csvName = arguments.positional().at(0);
    const std::string& catalogueName = arguments.positional().at(1);
    Engine engine;
    exchange::CsvDriver csv;
    engine.files().registerDriver(exchange::kCsvDriverName, csv);
    exchange::FROMCSV conversion(engine.files());
    return conversionOutcome(console, "import", conversion.run(csvName, catalogueName));
}

} // namespace shv::tool
