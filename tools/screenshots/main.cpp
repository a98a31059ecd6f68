// shv-screenshots: pictures of the program's windows on the example collection.
//
//   shv-screenshots --example FILE --output DIR [--suffix @2x] [--list] [SCENE...]
//
// Each scene runs in a fresh temporary working folder (the current directory while it runs)
// holding a copy of the example collection, with a settings folder of its own, and its window
// is saved as DIR/SCENE<suffix>.png. With scene names, only those scenes run.
#include "tools/screenshots/SceneRegistry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

using shv::screenshots::Scene;
using shv::screenshots::SceneContext;

// Lets a freshly shown window lay itself out and paint (tabs, lists and pictures settle over
// a few event-loop turns).
void settle(QWidget& window) {
    (void)QTest::qWaitForWindowExposed(&window, 3000);
    // A window that is not exposed within 3 seconds is still pictured, since the result is
    // ignored. The five turns add at least 100 ms (5 x 20 ms), so timers and repaints queued by
    // one turn can run in the next.
    for (int turn = 0; turn < 5; ++turn) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// Runs one scene; false (after saying why on stderr) when it could not be pictured.
bool runScene(const Scene& scene, const QString& exampleFile, const QDir& output,
              const QString& suffix) {
    // Both folders are deleted when their objects go out of scope. They are declared before the
    // context and the window, so they are destroyed after them.
    QTemporaryDir work;
    QTemporaryDir settings;
    if (!work.isValid() || !settings.isValid()) {
        std::fprintf(stderr, "%s: cannot make a temporary folder\n", qPrintable(scene.name));
        return false;
    }
    const QString copy = QDir(work.path()).filePath("Example.shv");
    if (!QFile::copy(exampleFile, copy)) {
        std::fprintf(stderr, "%s: cannot copy %s\n", qPrintable(scene.name),
                     qPrintable(exampleFile));
        return false;
    }
    // QFile::copy carries the permissions over, so a read-only example would give a copy that the
    // scene could not open for writing.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // The current directory and the environment variable belong to the whole process, so scenes
    // must run one at a time, and both are put back below before the next one starts.
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(work.path());
    // Set before the scene is made, so that code reading the variable while the window is built
    // already finds this scene's own folder.
    qputenv("SHELVARIUM_SETTINGS_DIR", settings.path().toLocal8Bit());

    SceneContext context(work.path(), copy);
    std::unique_ptr<QWidget> owned = scene.make(context);
    // A scene either returns its window, owned here, or returns null and leaves the window with
    // the context. The returned one wins.
    QWidget* window = owned != nullptr ? owned.get() : context.window();
    bool saved = false;
    if (window == nullptr) {
        std::fprintf(stderr, "%s: the scene made no window\n", qPrintable(scene.name));
    } else {
        // Some scenes show their window themselves, as the print preview does before its zoom is
        // set; others return it hidden.
        if (!window->isVisible()) {
            window->show();
        }
        settle(*window);
        // The path must be absolute, because the current directory is now the scene's temporary
        // folder. The suffix changes only the name; the picture's pixel size follows the window's
        // device pixel ratio.
        const QString file = output.filePath(scene.name + suffix + ".png");
        saved = window->grab().save(file, "PNG");
        std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "cannot write",
                     qPrintable(file));
        // The window goes first, then what the context holds, and the remaining events are handled
        // while the working folder and the settings variable are still in place.
        window->close();
        owned.reset();
        context.release();
        QApplication::processEvents();
    }
    // Reached with or without a window, and before the temporary folder is deleted: some systems
    // refuse to remove a current directory.
    QDir::setCurrent(previousDirectory);
    qunsetenv("SHELVARIUM_SETTINGS_DIR");
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before any widget or pixmap. It also takes Qt's own options out of argc and argv.
    QApplication application(argc, argv);
    QApplication::setApplicationName("Shelvarium");
    QApplication::setOrganizationName("Shelvarium");

    QCommandLineParser parser;
    parser.setApplicationDescription("Pictures of Shelvarium's windows on the example collection");
    parser.addHelpOption();
    const QCommandLineOption example("example", "The example collection (Example.shv).", "FILE");
    const QCommandLineOption output("output", "Folder that receives the PNG files.", "DIR");
    const QCommandLineOption suffix("suffix", "Added to every file name (\"@2x\").", "TEXT");
    const QCommandLineOption list("list", "List the scenes and stop.");
    parser.addOptions({example, output, suffix, list});
    parser.addPositionalArgument("scene", "Scenes to run (all when none is named).", "[SCENE...]");
    // Ends the process itself for --help or an unknown option.
    parser.process(application);

    const auto& all = shv::screenshots::scenes();
    // Handled before the required options are checked, so --list works alone.
    if (parser.isSet(list)) {
        for (const Scene& scene : all) {
            std::printf("%-24s %s\n", qPrintable(scene.name), qPrintable(scene.description));
        }
        return 0;
    }
    if (!parser.isSet(example) || !parser.isSet(output)) {
        std::fprintf(stderr, "shv-screenshots: --example and --output are needed\n");
        return 2;
    }
    // Made absolute, as is the output folder, because a relative path would stop resolving once a
    // scene changes the current directory.
    const QString exampleFile = QFileInfo(parser.value(example)).absoluteFilePath();
    if (!QFileInfo(exampleFile).isFile()) {
        std::fprintf(stderr, "shv-screenshots: no example collection at %s\n",
                     qPrintable(exampleFile));
        return 2;
    }
    QDir outputDirectory(QFileInfo(parser.value(output)).absoluteFilePath());
    if (!outputDirectory.exists() && !QDir().mkpath(outputDirectory.path())) {
        std::fprintf(stderr, "shv-screenshots: cannot make %s\n",
                     qPrintable(outputDirectory.path()));
        return 2;
    }

    const QStringList wanted = parser.positionalArguments();
    int failures = 0;
    int ran = 0;
    // Scenes run in registry order, not in the order named, and a name given twice runs its scene
    // once. A failed scene is counted and the rest still run.
    for (const Scene& scene : all) {
        if (!wanted.isEmpty() && !wanted.contains(scene.name)) {
            continue;
        }
        ++ran;
        failures += runScene(scene, exampleFile, outputDirectory, parser.value(suffix)) ? 0 : 1;
    }
    // Unknown names are reported after the known scenes have run: "about abuot" still writes the
    // picture of "about", then exits with 1.
    for (const QString& name : wanted) {
        const bool known = std::any_of(all.begin(), all.end(),
                                       [&](const Scene& scene) { return scene.name == name; });
        if (!known) {
            std::fprintf(stderr, "shv-screenshots: no scene named %s\n", qPrintable(name));
            ++failures;
        }
    }
    if (ran == 0 && wanted.isEmpty()) {
        std::fprintf(stderr, "shv-screenshots: no scenes registered\n");
    }
    // 1 means a scene failed or a name was unknown; 2, returned above, means the command line or
    // its folders could not be used.
    return failures == 0 ? 0 : 1;
}
