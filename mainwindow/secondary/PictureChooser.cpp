/*
 * Lets the user pick a picture file and stores its path in the book record. The chosen path must
 * pass two checks, conversion to the record's character set and then length, before MOV is
 * touched; each failure shows a warning and returns false.
 */
#include "mainwindow/secondary/PictureChooser.h"

#include "mainwindow/secondary/RecordText.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

namespace shv::mainwindow::secondary {

const QString PictureChooser::title = QStringLiteral("Pick a Graphic File");
// Names and patterns alternate, separated by bars, so entries must be added in pairs.
const QString PictureChooser::filterList =
    QStringLiteral("Gif|*.GIF|JPEG|*.jpg|Bitmap|*.BMP|Paintbrush|*.PCX|Windows Metafile|*.WMF|"
                   "Icon|*.ICO|ALL|*.*");

namespace {

void refusePath(QWidget* parent, const QString& message) {
    platform::MessageRequest request;
    request.text = message;
    request.caption = PictureChooser::title;
    request.icon = platform::MessageIcon::Warning;
    request.buttons = platform::ButtonOk;
    request.defaultButton = platform::ButtonOk;
    platform::showMessage(parent, request);
}

} // namespace

bool PictureChooser::choose(QWidget* parent, catalogue::BookRecord& MOV) {
    const QString current = shownText(MOV.GRAPHICFILE).trimmed();
    const QString chosen = platform::openFileDialog(parent, title, filterList, current);
    // An empty result means no file was chosen, so no message is needed.
    if (chosen.isEmpty()) {
        return false;
    }
    const auto stored = storedText(chosen);
    if (!stored.ok()) {
        refusePath(parent, QStringLiteral("The picture file's name cannot be kept with the "
                                          "book:\n%1\n\n%2")
                               .arg(chosen, QString::fromStdString(stored.message())));
        return false;
    }
    // The length is checked on the converted text, since that is what gets stored. A path that
    // fills the field exactly is accepted: 120 characters pass and 121 are refused.
    if (stored.value().size() > MOV.GRAPHICFILE.size()) {
        // The path is inserted last, so a percent sequence in a file name cannot be taken for a
        // placeholder.
        refusePath(parent, QStringLiteral("The path of the picture file is %1 characters long; "
                                          "a book can keep a path of at most %2:\n%3\n\nMove "
                                          "the picture to a folder with a shorter path and "
                                          "choose it again.")
                               .arg(stored.value().size())
                               .arg(MOV.GRAPHICFILE.size())
                               .arg(chosen));
        return false;
    }
    MOV.GRAPHICFILE.assign(stored.value());
    return true;
}

} // namespace shv::mainwindow::secondary
