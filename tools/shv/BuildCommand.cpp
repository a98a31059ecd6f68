// shv build FILE [--key LABEL] [--full]: builds every key of the table, or one.
#include "storage/table/AsciiCase.h"
#include "storage/table/KeyFlags.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"

#include <optional>

namespace shv::tool {

namespace {

// The key a label names: the whole label ("MOV:TITLEKEYKEY") or, given without a prefix, the
// part after the colon ("TITLEKEYKEY"); letters in any case.
std::optional<int> keyNumber(const storage::TableDeclaration& layout, std::string_view given) {
    // Keys are tried in table order and the first match wins. For "titlekeykey" against
    // "MOV:TITLEKEYKEY" the whole-label test fails, then the four characters up to and including
    // the colon are dropped and the rest matches. A given name with a colon of its own is compared
    // only whole, so "BUY:TITLEKEYKEY" does not pick that key.
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
        std::string_view label = layout.keys[k].label;
        if (storage::equalsIgnoringAsciiCase(label, given)) {
            return static_cast<int>(k);
        }
        if (given.find(':') == std::string_view::npos) {
            if (const auto colon = label.find(':'); colon != std::string_view::npos) {
                label.remove_prefix(colon + 1);
            }
            if (storage::equalsIgnoringAsciiCase(label, given)) {
                return static_cast<int>(k);
            }
        }
    }
    return std::nullopt;
}

} // namespace

int runBuild(const ParsedArguments& arguments, const Console& console) {
    using storage::Status;
    const std::string& name = arguments.positional().front();
    Engine engine;
    OpenTable table(engine, name, storage::TableDeclaration{}); // any table: the stored layout
    // The table has to be open before a key is looked up: the labels come from the stored layout,
    // which layout() reaches through the open file.
    if (Status s = table.open(catalogueOpenMode()); !s) {
        return fileError(console, "cannot open " + name, s);
    }
    storage::BuildRequest request;
    if (const auto given = arguments.value("key")) {
        const auto key = keyNumber(table.layout(), *given);
        if (!key) {
            return usageError(console, "build", "the table has no key '" + *given + "'");
        }
        // The flags depend on the number of components as well as on the attributes. A run-time
        // index is turned away here, before build() is asked for it.
        const auto flags = storage::keyFlagsFromAttributes(
            table.layout().keys[*key].attributes, table.layout().keys[*key].components.size());
        if ((flags & storage::keyflag::kRunTimeIndex) != 0) {
            return usageError(console, "build",
                              "'" + *given + "' is a run-time index, built only in memory");
        }
        request.form = storage::BuildRequest::Form::OneKey;
        request.key = *key;
    }
    storage::FileInterface& files = table.files();
    // Sent to the open file ahead of build(); a refusal ends the command before any key is built.
    if (arguments.has("full")) {
        std::string answer;
        if (Status s = files.send(table.file(), "FULLBUILD=ON", answer); !s) {
            return fileError(console, "cannot build the keys of " + name, s);
        }
    }
    if (Status s = files.build(table.file(), request); !s) {
        return fileError(console, "cannot build the keys of " + name, s);
    }
    // Closed explicitly because the destructor of OpenTable discards the status of its own close;
    // the earlier error returns leave closing to that destructor.
    if (Status s = table.close(); !s) {
        return fileError(console, "cannot close " + name, s);
    }
    return kExitOk;
}

} // namespace shv::tool
