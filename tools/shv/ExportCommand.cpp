// shv export FILE CSV: every record of the catalogue FILE, in record order, into the new
// comma-delimited file CSV (replaced when it exists), as the program's export writes it.
#include "exchange/Conversions.h"
#include "exchange/CsvDeclaration.h"
#include "exchange/CsvDriver.h"
#include "tools/shv/Commands.h"
#include "tools/shv/ConversionCommand.h"
#include "tools/shv/Engine.h"

namespace shv::tool {

int runExport(const ParsedArguments& arguments, const Console& console) {
    const std::string& catalogueName = arguments.positional().at(0);
    const std::string& csvName = arguments.positional().at(1);
    Engine engine;
    exchange::CsvDriver csv;
    engine.files().registerDriver(exchange::kCsvDriverName, csv);
    exchange::TOCSV conversion(engine.files());
    return conversionOutcome(console, "export", conversion.run(catalogueName, csvName));
}

} // namespace shv::tool
