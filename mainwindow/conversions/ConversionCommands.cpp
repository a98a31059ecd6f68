#include "mainwindow/conversions/ConversionCommands.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/DayNumber.h"
#include "catalogue/Windows1252.h"
#include "exchange/Conversions.h"
#include "exchange/CsvDeclaration.h"
#include "exchange/CsvDriver.h"
#include "exchange/CsvFirstLine.h"
#include "exchange/TargetName.h"
#include "mainwindow/conversions/ProgressWindow.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

namespace shv::mainwindow::conversions {

namespace {

// A conversion serves events while it runs; this keeps a second one from starting inside it.
bool running = false;

class RunningConversion {
public:
    RunningConversion() { running = true; }
    ~RunningConversion() { running = false; }
    RunningConversion(const RunningConversion&) = delete;
    RunningConversion& operator=(const RunningConversion&) = delete;
};

QString shown(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

// The conversions' own error report: "Error: " and the error's text, no caption, no icon, OK.
void reportError(QWidget* window, const exchange::ConversionResult& result) {
    if (result.ok()) {
        return;
    }
    platform::showMessage(window,
                          {QString::fromStdString(result.error.message()), QString(),
                           platform::MessageIcon::None, platform::ButtonOk, platform::ButtonOk});
}

// Shows the conversion's progress in `progress`; the import's window also shows the share of
// each stage and can cancel it.
exchange::ConversionEvents progressEvents(ProgressWindow& progress) {
    exchange::ConversionEvents events;
    events.showWindow = [&progress] { progress.start(); };
    events.showCount = [&progress](std::uint32_t COUNT) { progress.showCount(COUNT); };
    events.building = [&progress] { progress.showBuilding(); };
    events.showShare = [&progress](std::uint32_t percent) { progress.showShare(percent); };
    events.cancelRequested = [&progress] { return progress.cancelRequested(); };
    events.closeWindow = [&progress] { progress.finish(); };
    return events;
}

// The open dialog of a conversion on SOURCENAME; false when the user cancelled.
bool chooseSource(QWidget* window, const QString& title, const QString& filter) {
    const QString chosen =
        platform::openFileDialog(window, title, filter, QString::fromStdString(SOURCENAME()));
    if (chosen.isEmpty()) {
        return false;
    }
    SOURCENAME() = chosen.toStdString();
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    const QFileInfo first(QString::fromStdString(a));
    const QFileInfo second(QString::fromStdString(b));
    if (first.exists() && second.exists()) {
        return first.canonicalFilePath() == second.canonicalFilePath();
    }
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// The first line of the text holds a title: tells the user so and asks what it is. Returns the
// button pressed; OK (1) when the line holds no title and nothing was asked.
int askAboutTitleLine(const ConversionContext& context, const std::string& source) {
    catalogue::BookRecord first;
    if (!exchange::readFirstLine(context.files, source, first).ok() || first.TITLE.isBlank()) {
        return platform::ButtonOk; // an export's header record, an empty text or a read error
    }
    const QString text =
        QStringLiteral(
            "The first line of \"%1\" holds the title \"%2\".\n\n"
            "The first line of a comma-delimited file becomes the new catalogue's header record, "
            "which is never listed, so that book would not be shown.\n\n"
            "Yes keeps the line as a book.  No takes it as the header (a line of column names, "
            "say).  Cancel converts nothing.")
            .arg(QFileInfo(QString::fromStdString(source)).fileName(),
                 shown(first.TITLE.trimmed()));
    return platform::showMessage(context.window,
                                 {text, kFromCsvCaption, platform::MessageIcon::Question,
                                  platform::ButtonYes | platform::ButtonNo | platform::ButtonCancel,
                                  platform::ButtonYes});
}

} // namespace

std::string& SOURCENAME() {
    static std::string name;
    return name;
}

void registerCsvDriver(storage::FileInterface& files) {
    static exchange::CsvDriver driver;
    files.registerDriver(exchange::kCsvDriverName, driver);
}

void CONVERTTOCSV(const ConversionContext& context) {
    if (running) {
        return;
    }
    const RunningConversion guard;
    ProgressWindow progress(context.window, ProgressWindow::Kind::Export,
                            context.sliceMilliseconds);
    if (!chooseSource(context.window, kToCsvDialogTitle, kToCsvFilter)) {
        return;
    }
    const std::string TARGETNAME = exchange::targetName(SOURCENAME(), "CSV");
    registerCsvDriver(context.files);
    BeepPacer beeps(context.clock);
    exchange::ConversionEvents events = progressEvents(progress);
    events.exclamation = [&beeps] { beeps.record(); };
    exchange::TOCSV conversion(context.files, std::move(events));
    reportError(context.window, conversion.run(SOURCENAME(), TARGETNAME));
}

void CONVERTFROMCSV(const ConversionContext& context) {
    if (running) {
        return;
    }
    const RunningConversion guard;
    ProgressWindow progress(context.window, ProgressWindow::Kind::Import,
                            context.sliceMilliseconds);
    if (!chooseSource(context.window, kFromCsvDialogTitle, kFromCsvFilter)) {
        return;
    }
    const std::string TARGETNAME = exchange::targetName(SOURCENAME(), "SHV");
    // Making the new catalogue replaces the book table in its file: never the one the window
    // shows, whose lists and undo entries name its records.
    if (sameFile(TARGETNAME, context.openCatalogue)) {
        platform::showMessage(
            context.window,
            {QStringLiteral("The conversion would make \"%1\", the catalogue open in this "
                            "window, anew.  Please open another catalogue first, or convert a "
                            "comma-delimited file of another name.")
                 .arg(QString::fromStdString(TARGETNAME)),
             kFromCsvCaption, platform::MessageIcon::Information, platform::ButtonOk,
             platform::ButtonOk});
        return;
    }
    registerCsvDriver(context.files);
    exchange::FROMCSV conversion(context.files, progressEvents(progress));
    switch (askAboutTitleLine(context, SOURCENAME())) {
    case platform::ButtonCancel:
        return;
    case platform::ButtonYes: {
        catalogue::BookRecord header;
        catalogue::makeHeaderRecord(header, catalogue::localNow());
        conversion.setHeaderRecord(header);
        break;
    }
    default:
        break;
    }
    reportError(context.window, conversion.run(SOURCENAME(), TARGETNAME));
}

} // namespace shv::mainwindow::conversions
