/*
 * Builds the main window's control list from two tables and a few individual declarations, pairing
 * each declared place with its rule for windows wider than the design. makeControls() runs once,
 * on the first request, and the label accessors reuse the same tables and letter helper, so labels
 * and controls stay in step. Row order in the tables matters, because field numbers and button
 * positions are counted from it. A declared width or height of 0 means that the size comes from
 * the control's content.
 */
#include "mainwindow/layout/MainWindowLayout.h"

#include <QColor>

namespace shv::mainwindow {

namespace {

using platform::ControlDeclaration;
using platform::ControlKind;
using Kind = RescaleRule::Kind;

const QColor kDarkBlue(0, 0, 128);

ControlDeclaration control(const char* label, int fieldNumber, ControlKind kind, QRect place) {
    ControlDeclaration declared;
    declared.label = QString::fromLatin1(label);
    declared.fieldNumber = fieldNumber;
    declared.kind = kind;
    declared.place = place;
    return declared;
}

RescaleRule notMoved() {
    return {};
}
// The coordinates are those before scaling. Leaving out width and height keeps the current size,
// so a content-sized control stays content-sized.
RescaleRule to(int x, int y, int width = kKeep, int height = kKeep) {
    return {Kind::Place, x, y, width, height, 0};
}
RescaleRule buttonRule(int index) {
    return {Kind::Button, kKeep, kKeep, kKeep, kKeep, index};
}

// The eight command buttons: label, icon, tool tip; under each stands its caption string.
struct CommandButton {
    const char* label;
    const char* icon;
    const char* tip;
    const char* captionLabel;
    const char* caption;
    int captionX;
    int rescaledCaptionX;
};
// Row order fixes the rest: ?DELETE, at index 2, gets field number 576, x 205 + 50 = 255 and
// caption field number 584. No more than eight rows fit, since a ninth button would take 582, the
// first caption's number.
constexpr CommandButton kCommandButtons[] = {
    {"?NEW", "book.ICO", "Add New Book", "?ADDPIC", "ADD", 207, 207},
    {"?DUPLICATE", "bookcopy.ICO", "Create Duplicate Book", "?COPYPIC", "COPY", 230, 230},
    {"?DELETE", "cancel.ICO", "Delete Book", "?DELETEPIC", "DELETE", 255, 254},
    {"?SAVE", "save.ICO", "Save Book Contents", "?SAVEPIC", "SAVE", 280, 281},
    {"?UNDO", "undo.ICO", "Undo Last Operation", "?UNDOPIC", "UNDO", 305, 305},
    {"?FIND", "bookFind.ICO", "Find Matching Books", "?FINDPIC", "FIND", 330, 332},
    {"?COMMENT", "write.ico", "Comment on Book", "?REVIEWPIC", "NOTES", 354, 355},
    {"?LIBRARYWINDOW", "aabook.ico", "Library", "?CASTPIC", "LIBRARY", 380, 379},
};

// The eighteen captions and their entries, in field-number order from 598: caption number,
// caption x, entry label, entry kind, entry picture, declared entry place, and the rescaled y
// of the pair where it differs from the declared one (the two rows at 199 and 197 move down by
// one unit).
struct FieldRow {
    // Must be unique and lie in 1 to 18, because captionPairs() uses it minus one as an unchecked
    // index. It is independent of the row's place in the table.
    int captionNumber;
    int captionX;
    int captionY;
    const char* entryLabel;
    ControlKind entryKind;
    const char* picture;
    QRect entryPlace;
    int rescaledCaptionY;
    int rescaledEntryY;
};
// Each row takes two field numbers, 598 + 2 * row for the caption and the next one for the entry.
// The fourth row, caption 6, gets 604 and 605, so inserting or swapping rows renumbers controls.
// ?MOV:COPYDATE starts 20 units further right and is 20 narrower, which keeps its right edge at
// 405 with the rest of its column.
const FieldRow kFieldRows[] = {
    {1, 203, 65, "?MOV:TITLE", ControlKind::Entry, "s100", {239, 63, 150, 12}, 65, 63},
    {2, 203, 82, "?MOV:CATEGORY", ControlKind::Combo, "s80", {239, 80, 100, 12}, 82, 80},
    {3, 203, 98, "?MOV:AUTHOR", ControlKind::Combo, "s80", {239, 96, 70, 12}, 98, 96},
    {6, 317, 98, "?MOV:REVIEW", ControlKind::Entry, "s15", {355, 96, 50, 12}, 98, 96},
    {4, 203, 115, "?MOV:LOCATION", ControlKind::Entry, "s80", {239, 113, 70, 12}, 115, 113},
    {7, 317, 115, "?MOV:LENGTH", ControlKind::Entry, "s25", {355, 113, 50, 12}, 115, 113},
    {5, 203, 132, "?MOV:EDITION", ControlKind::Entry, "s80", {239, 130, 70, 12}, 132, 130},
    {8, 317, 132, "?MOV:VALUE", ControlKind::Entry, "N$9.2B", {355, 130, 50, 12}, 132, 130},
    {9, 203, 149, "?MOV:ISBN", ControlKind::Entry, "s50", {239, 147, 70, 12}, 149, 147},
    {10, 317, 149, "?MOV:COPYDATE", ControlKind::Entry, "s50", {375, 147, 30, 12}, 149, 147},
    {11, 203, 166, "?MOV:PRINTDATE", ControlKind::Entry, "s50", {239, 164, 70, 12}, 166, 164},
    {17, 317, 166, "?MOV:CUSTOM1", ControlKind::Entry, "s50", {355, 164, 50, 12}, 166, 164},
    {12, 203, 183, "?MOV:PUBLISHER", ControlKind::Entry, "s80", {239, 181, 70, 12}, 183, 181},
    {18, 317, 183, "?MOV:CUSTOM2", ControlKind::Entry, "s50", {355, 181, 50, 12}, 183, 181},
    {13, 203, 199, "?MOV:CONDITION", ControlKind::Entry, "s80", {239, 197, 70, 12}, 200, 198},
    {14, 317, 199, "?MOV:BUYPRICE", ControlKind::Entry, "N$9.2B", {355, 197, 50, 12}, 200, 198},
    {15, 203, 216, "?MOV:RATING", ControlKind::Entry, "s10", {239, 214, 70, 12}, 216, 214},
    {16, 317, 216, "?MOV:BUYDATE", ControlKind::Entry, "d1", {355, 214, 50, 12}, 216, 214},
};

// The letter buttons: ?A to ?Z with ?KA for K, each showing the icon named after its letter
// (LA.ICO for A).
QString letterLabel(char letter) {
    return letter == 'K' ? QStringLiteral("?KA") : QStringLiteral("?") + QChar::fromLatin1(letter);
}
QString letterIcon(char letter) {
    return letter == 'A' ? QStringLiteral("LA.ICO")
                         : QChar::fromLatin1(letter) + QStringLiteral(".ICO");
}

std::vector<MainWindowControl> makeControls() {
    std::vector<MainWindowControl> controls;
    // Takes the declaration by value, so a named local is copied and stays usable after the call.
    // The order of the calls is the order of the list and must follow the field numbers.
    auto add = [&controls](ControlDeclaration declared, RescaleRule rescale) {
        controls.push_back({std::move(declared), rescale});
    };

    ControlDeclaration sheet = control("?SHEET", 46, ControlKind::Sheet, {3, 3, 417, 249});
    sheet.accessibleName = QStringLiteral("Category tabs");
    add(sheet, to(3, 3, 417, 249));

    ControlDeclaration all = control("?ALL", 47, ControlKind::Tab, {});
    all.text = QStringLiteral("ALL");
    all.parent = QStringLiteral("?SHEET");
    add(all, notMoved());

    ControlDeclaration letters = control("?LETTER", 547, ControlKind::Option, {9, 14, 347, 22});
    letters.accessibleName = QStringLiteral("Jump to a letter");
    add(letters, notMoved());
    // The step equals the button width of 13, so the letters touch without overlapping: A stands
    // at x 9 and Z at 334, ending at 347. Their field numbers, 548 to 573, stop just before the
    // first command button's 574.
    for (int n = 1; n <= 26; ++n) {
        const char letter = static_cast<char>('A' + n - 1);
        ControlDeclaration button =
            control("", 547 + n, ControlKind::Radio, {9 + 13 * (n - 1), 235, 13, 13});
        button.label = letterLabel(letter);
        button.icon = letterIcon(letter);
        button.parent = QStringLiteral("?LETTER");
        button.accessibleName =
            QStringLiteral("Jump to the first book beginning with ") + QChar::fromLatin1(letter);
        add(button, to(19 + 13 * (n - 1), 235));
    }

    int index = 0;
    for (const CommandButton& command : kCommandButtons) {
        ControlDeclaration button = control(command.label, 574 + index, ControlKind::Button,
                                            {205 + 25 * index, 20, 25, 25});
        button.icon = QString::fromLatin1(command.icon);
        button.tip = QString::fromLatin1(command.tip);
        add(button, buttonRule(index));
        ++index;
    }
    // The captions need a second pass to keep the list in field-number order: the buttons take 574
    // to 581, the captions 582 to 589.
    index = 0;
    for (const CommandButton& command : kCommandButtons) {
        ControlDeclaration caption = control(command.captionLabel, 582 + index, ControlKind::String,
                                             {command.captionX, 45, 0, 0});
        caption.text = QString::fromLatin1(command.caption);
        caption.fontFamily = QStringLiteral("Ariel");
        caption.fontSize = 9;
        caption.bold = true;
        caption.colour = kDarkBlue;
        caption.flags = platform::Transparent;
        // The caption moves up from 45, the buttons' lower edge, to 42 before scaling. Its zero
        // width and height are kept, so it is still sized to its text.
        add(caption, to(command.rescaledCaptionX, 42));
        ++index;
    }

    // Declared at the origin without a size; the rule supplies its position in wider windows.
    // Before scaling, y 175 plus the box's 80 units reaches 255, past the letter buttons at y 235,
    // so the box clears them only once the scaled positions are at least 80 units apart.
    ControlDeclaration image = control("?IMAGE", 590, ControlKind::Image, {0, 0, 0, 0});
    image.icon = QStringLiteral("noimage.gif");
    image.accessibleName = QStringLiteral("Picture of the book");
    image.flags = platform::Centered | platform::Transparent;
    add(image, to(130, 175));

    // This button and the next are both declared at the origin; only their rules set them side by
    // side, at x 15 and 70.
    ControlDeclaration view = control("?IMAGEBUTTON", 591, ControlKind::Button, {0, 0, 0, 0});
    view.text = QStringLiteral("View Graphic");
    view.tip = QStringLiteral("View Full Size Image");
    add(view, to(15, 210));

    ControlDeclaration addPicture = control("?ADDBUTTON", 592, ControlKind::Button, {0, 0, 0, 0});
    addPicture.text = QStringLiteral("Add Graphic");
    addPicture.tip = QStringLiteral("Add Graphic");
    add(addPicture, to(70, 210));

    ControlDeclaration list = control("?REELLIST", 593, ControlKind::List, {9, 21, 185, 192});
    list.fontFamily = QStringLiteral("MS Sans Serif");
    list.fontSize = 8;
    list.bold = true;
    list.accessibleName = QStringLiteral("Books");
    // The shorter list ends at 21 + 150 = 171 instead of 213, which frees the space below it for
    // the picture, the check box, the totals and the graphic buttons, whose rules start at y 175
    // or lower down.
    add(list, to(9, 21, 185, 150));

    ControlDeclaration panel = control("?PANELUSE", 594, ControlKind::Panel, {199, 58, 213, 173});
    panel.accessibleName = QStringLiteral("Book details");
    add(panel, to(199, 58, 213, 173));

    ControlDeclaration byAuthor = control("?LISTBYSTARS", 595, ControlKind::Check, {9, 217, 0, 0});
    byAuthor.text = QStringLiteral("Sort by Author:");
    byAuthor.fontFamily = QStringLiteral("Ariel");
    byAuthor.fontSize = 12;
    byAuthor.bold = true;
    byAuthor.colour = kDarkBlue;
    add(byAuthor, to(15, 180));

    ControlDeclaration totalCaption = control("?TOTMOV", 596, ControlKind::String, {96, 217, 0, 0});
    totalCaption.text = QStringLiteral("Total Books:");
    totalCaption.fontFamily = QStringLiteral("Ariel");
    totalCaption.fontSize = 12;
    totalCaption.bold = true;
    totalCaption.colour = kDarkBlue;
    totalCaption.flags = platform::Transparent;
    add(totalCaption, to(15, 195));

    ControlDeclaration total = control("?TOTALENTRIES", 597, ControlKind::String, {165, 219, 0, 0});
    total.text = QStringLiteral("0");
    total.fontFamily = QStringLiteral("Ariel");
    total.fontSize = 10;
    total.bold = true;
    total.accessibleName = QStringLiteral("Total books");
    total.flags = platform::Transparent;
    add(total, to(80, 195));

    int fieldNumber = 598;
    for (const FieldRow& row : kFieldRows) {
        const QString number = QString::number(row.captionNumber);
        // Only the width is content-sized here; the height is fixed at 12 and the text is left
        // unset.
        ControlDeclaration caption =
            control("", fieldNumber, ControlKind::String, {row.captionX, row.captionY, 0, 12});
        caption.label = QStringLiteral("?FC") + number;
        caption.flags = platform::Transparent;
        add(caption, to(row.captionX, row.rescaledCaptionY, kKeep, 12));

        ControlDeclaration entry =
            control(row.entryLabel, fieldNumber + 1, row.entryKind, row.entryPlace);
        entry.picture = QString::fromLatin1(row.picture);
        // Width and height are given rather than kept, so they scale with the factor.
        // ?MOV:CONDITION, for one, also goes from y 197 to 198 before scaling.
        add(entry, to(row.entryPlace.x(), row.rescaledEntryY, row.entryPlace.width(),
                      row.entryPlace.height()));
        fieldNumber += 2;
    }
    return controls;
}

} // namespace

const std::vector<MainWindowControl>& mainWindowControls() {
    // Built on the first call and kept until the program ends, so pointers and references into it
    // stay valid. C++ makes this initialisation thread-safe.
    static const std::vector<MainWindowControl> controls = makeControls();
    return controls;
}

std::vector<platform::ControlDeclaration> mainWindowControlDeclarations() {
    std::vector<platform::ControlDeclaration> declarations;
    declarations.reserve(mainWindowControls().size());
    for (const MainWindowControl& entry : mainWindowControls()) {
        declarations.push_back(entry.declared);
    }
    return declarations;
}

// The index in this list equals the buttonIndex of the button's rule, since both count the rows of
// the same table.
const std::vector<QString>& commandButtonLabels() {
    static const std::vector<QString> labels = [] {
        std::vector<QString> result;
        for (const CommandButton& command : kCommandButtons) {
            result.push_back(QString::fromLatin1(command.label));
        }
        return result;
    }();
    return labels;
}

// Uses letterLabel() so that K matches its control. A button's value is its index plus one: ?KA is
// at index 10 and has value 11.
const std::vector<QString>& letterButtonLabels() {
    static const std::vector<QString> labels = [] {
        std::vector<QString> result;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            result.push_back(letterLabel(letter));
        }
        return result;
    }();
    return labels;
}

const std::vector<CaptionPair>& captionPairs() {
    static const std::vector<CaptionPair> pairs = [] {
        std::vector<CaptionPair> result(18);
        for (const FieldRow& row : kFieldRows) {
            // Writing by number turns row order into caption order: the fourth row holds caption 6
            // and goes to index 5. A number absent from the table would leave its pair empty.
            result[static_cast<std::size_t>(row.captionNumber - 1)] = {
                row.captionNumber, QStringLiteral("?FC") + QString::number(row.captionNumber),
                QString::fromLatin1(row.entryLabel)};
        }
        return result;
    }();
    return pairs;
}

} // namespace shv::mainwindow
