// Program entry: one main window on one thread, from start to end.
//
//   shelvarium [FILE]
//
// With FILE the catalogue FILE is opened (and remembered) instead of the one remembered from
// the last run.
#include "mainwindow/Cinevarium.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/ProgramHooks.h"
#include "mainwindow/StartupTiming.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QListView>

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    // 1. The platform's services: windows, files, settings.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Shelvarium"));
    QApplication::setOrganizationName(QStringLiteral("Shelvarium"));
    QApplication::setApplicationVersion(QStringLiteral(SHV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("shelvarium"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shelvarium: a catalogue of your books"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A catalogue (.shv) to open instead of the one "
                                                "opened last."),
                                 QStringLiteral("[FILE]"));
    parser.process(application);

    const bool timing = shv::mainwindow::timingFirstBook();
    shv::mainwindow::StartHooks hooks = shv::mainwindow::programHooks();
    if (timing) {
        // The benchmark measures the work, not the splash's deliberate pause.
        hooks.splash = nullptr;
        hooks.newFileNotice = nullptr;
        hooks.exclamation = nullptr;
    }

    shv::mainwindow::StartOptions options;
    if (!parser.positionalArguments().isEmpty()) {
        const auto argument =
            shv::mainwindow::catalogueArgument(parser.positionalArguments().front());
        options.catalogueFile = argument.path;
        options.argumentProblem = argument.problem;
    }

    // 2 and 3. The main procedure runs until the window closes; then the program ends.
    shv::mainwindow::Cinevarium procedure(std::move(hooks));
    procedure.start(options);
    std::unique_ptr<shv::mainwindow::FirstBookTimer> timer;
    if (timing) {
        // The first load is done: the next paint of the list shows its first book.
        timer = std::make_unique<shv::mainwindow::FirstBookTimer>(
            sinceStart, procedure.window().list()->viewport());
        timer->loadFinished();
    }
    return QApplication::exec();
}
