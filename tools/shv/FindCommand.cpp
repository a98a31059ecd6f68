// shv find FILE TEXT [--ignore-case]: the window's find without the window. Every live book
// whose record image holds TEXT, one JSON object a line ({"_id": N, "MOV:TITLE": "..."}), in
// the order the find tab lists them.
#include "catalogue/CatalogueFile.h"
#include "catalogue/FixedString.h"
#include "catalogue/RecordFind.h"
#include "catalogue/Result.h"
#include "catalogue/UpperCase.h"
#include "catalogue/Windows1252.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"
#include "tools/shv/JsonText.h"

namespace shv::tool {

namespace {

using storage::Status;
using storage::os::OpenMode;

} // namespace

// Looks for the text in two passes: findBooks first gathers the matches in a queue, then each
// queued record is read again for its title. The utf8ToWindows1252 conversion comes first, so text
// with no Windows-1252 form is a usage error and no file is opened.
int runFind(const ParsedArguments& arguments, const Console& console) {
    const std::string& fileName = arguments.positional()[0];
    const catalogue::Result<std::string> typed =
        catalogue::utf8ToWindows1252(arguments.positional()[1]);
    if (!typed.ok()) {
        return usageError(console, "find", "the text to find: " + typed.message());
    }
    // The find text is a STRING(30), as the find dialog takes it.
    std::string FINDSTRING = catalogue::FixedString<30>(*typed).text();
    if (FINDSTRING.empty()) {
        return usageError(console, "find", "the text to find is blank");
    }
    const bool IGNORECASE = arguments.has("ignore-case");
    // findBooks gets the flag together with a text that is already in capitals, so this has to
    // happen before the call.
    if (IGNORECASE) {
        catalogue::upperWindows1252InPlace(FINDSTRING);
    }

    Engine engine;
    std::string path;
    if (Status s = engine.catalogueFilePath(fileName, path); !s) {
        return fileError(console, "cannot open " + fileName, s);
    }
    catalogue::BookRecord MOV;
    storage::DeclaredFile REELVARIUM;
    catalogue::declareReelvarium(REELVARIUM, MOV, path);
    storage::FileInterface& files = engine.files();
    if (Status s = files.open(REELVARIUM, OpenMode::of(OpenMode::kReadOnly, OpenMode::kDenyNone));
        !s) {
        return fileError(console, "cannot open " + path, s);
    }
    catalogue::Queue<catalogue::TabEntry> hits;
    Status status = catalogue::findBooks(files, REELVARIUM, MOV, FINDSTRING, IGNORECASE, hits);
    std::string line;
    // Queue rows count from 1. A failed search leaves status not ok, so the loop body then does
    // not run at all.
    for (std::size_t row = 1; status.ok() && row <= hits.records(); ++row) {
        const catalogue::TabEntry& hit = *hits.peek(row);
        // The queue entry gives the record id. This read fills MOV, the buffer declared for the
        // file, and MOV.TITLE below is the title of this hit only because of it.
        status = files.get(REELVARIUM, static_cast<std::uint32_t>(hit.POINTER));
        if (!status.ok()) {
            break;
        }
        line = "{\"_id\":" + std::to_string(static_cast<std::uint32_t>(hit.POINTER)) +
               ",\"MOV:TITLE\":";
        appendJsonString(line, catalogue::windows1252ToUtf8(MOV.TITLE.trimmed()));
        line += "}\n";
        std::fputs(line.c_str(), console.out);
    }
    // The file is closed after a failed read too, and the read failure is then the one reported.
    const Status closed = files.close(REELVARIUM);
    if (!status.ok()) {
        return fileError(console, "cannot read " + path, status);
    }
    if (!closed.ok()) {
        return fileError(console, "cannot close " + path, closed);
    }
    // Output is buffered, so a failure to write it may show only at this flush; it gives exit
    // status 2.
    return std::fflush(console.out) == 0 ? kExitOk : kExitUsage;
}

} // namespace shv::tool
