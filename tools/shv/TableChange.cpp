/*
 * Turns each step's status into a console message and an exit status, stopping at the first
 * failure. The caller works between the begin and finish calls and must write its rows itself,
 * since finishChange only commits and closes.
 */
#include "tools/shv/TableChange.h"

#include "tools/shv/CommandSupport.h"
#include "tools/shv/ExitCode.h"

namespace shv::tool {

using storage::Status;

int beginChange(OpenTable& table, const std::string& name, const Console& console) {
    if (Status s = table.open(catalogueOpenMode()); !s) {
        return fileError(console, "cannot open " + name, s);
    }
    if (Status s = table.begin(); !s) {
        return fileError(console, "cannot change " + name, s);
    }
    return kExitOk;
}

int beginRowChange(OpenTable& table, const std::string& name, std::uint32_t recordId,
                   const std::string& what, const Console& console) {
    // kExitOk is 0, so a nonzero result means beginChange has already printed its message.
    if (int exit = beginChange(table, name, console)) {
        return exit;
    }
    if (Status s = table.files().get(table.file(), recordId); !s) {
        return fileError(console, "cannot read " + what, s);
    }
    return kExitOk;
}

int finishChange(OpenTable& table, const std::string& name, const std::string& failure,
                 const Console& console) {
    // The commit comes before the close, so a failed close is reported after the change was
    // committed.
    if (Status s = table.commit(); !s) {
        return fileError(console, failure, s);
    }
    if (Status s = table.close(); !s) {
        return fileError(console, "cannot close " + name, s);
    }
    return kExitOk;
}

} // namespace shv::tool
