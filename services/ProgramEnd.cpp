/*
 * The program's end is announced in a box and then handed to a replaceable hook, or to the process
 * exit when none is installed.
 */
#include "services/ProgramEnd.h"

#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace shv::services {

namespace {

ProgramEndHook& installedHook() {
    static ProgramEndHook hook;
    return hook;
}

void exitProcess(int exitCode) {
    std::fflush(nullptr);
    std::exit(exitCode);
}

} // namespace

ProgramEndHook setProgramEndHook(ProgramEndHook hook) {
    // The previous hook is handed back so that a caller can put it in place again afterwards.
    return std::exchange(installedHook(), std::move(hook));
}

void endProgram(QWidget* parent, const QString& haltText) {
    platform::MessageRequest halt;
    halt.text = haltText;
    halt.caption = QStringLiteral("Halt");
    halt.icon = platform::MessageIcon::Error;
    halt.buttons = platform::ButtonOk;
    halt.defaultButton = platform::ButtonOk;
    (void)platform::showMessage(parent, halt);
    const ProgramEndHook& hook = installedHook();
    // An empty hook must not be called, since std::function would throw.
    if (hook) {
        hook(0);
    } else {
        exitProcess(0);
    }
}

} // namespace shv::services
