/*
 * Builds two modal message windows that only inform: each has fixed text lines and an OK button,
 * and nothing is returned to the caller. Layout functions declare the controls, the constructors
 * connect the button to accept(), and the static run() functions show a window and wait until it
 * is closed.
 */
#include "mainwindow/secondary/Notices.h"

#include "mainwindow/secondary/ControlRow.h"

#include <QPushButton>
#include <array>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlDeclaration;
using platform::ControlKind;

// Both constructors look the button up as "?OK", so the label is fixed here and only the number
// and place vary.
ControlRow noticeOk(int fieldNumber, int x, int y) {
    return ControlRow(ControlKind::Button, "?OK", fieldNumber, {x, y, 40, 14})
        .text("&OK")
        .flags(platform::DefaultButton);
}

// One line of text and its height in the window. In the table below, lines of a paragraph are 10
// units apart and a new paragraph starts after 20, as between 37 and 57.
struct NoticeLine {
    int y;
    const char* text;
};

// The first-time user's lines, each a prompt at x 12.
constexpr std::array<NoticeLine, 9> newFileLines{{
    {27, "A New Shelvarium File was opened using the name"},
    {37, "'NewFile.shv'.  "},
    {57, "If you would like to rename this file, use the"},
    {67, "File Menu command 'Save Shelvarium File As..'"},
    {77, "and give the file a different name."},
    {97, "If you would like to open an existing file, use the"},
    {107, "File Menu command 'Open Shelvarium File'."},
    {127, "When you open this program in the future, it will"},
    {137, "automatically open the last Shelvarium file you used."},
}};

std::vector<ControlDeclaration> newFileLayout() {
    std::vector<ControlDeclaration> layout;
    layout.push_back(
        ControlRow(ControlKind::String, "?HEADING", 1, {60, 8, 0, 0}).text("First Time User"));
    // The heading has number 1, so line numbers start at 2 while their labels start at "?PROMPT1".
    // The nine lines get the numbers 2 to 10, which leaves 11 for the button.
    int fieldNumber = 2;
    for (const NoticeLine& line : newFileLines) {
        layout.push_back(ControlRow(ControlKind::String,
                                    QStringLiteral("?PROMPT%1").arg(fieldNumber - 1), fieldNumber,
                                    {12, line.y, 0, 0})
                             .text(QString::fromLatin1(line.text)));
        ++fieldNumber;
    }
    // The button's y does not follow the table: the last line is at 137, and the button covers 157
    // to 171 in a window 180 high. Adding lines means moving the button and enlarging the window
    // too.
    layout.push_back(noticeOk(fieldNumber, 80, 157));
    return layout;
}

std::vector<ControlDeclaration> pressAddLayout() {
    return {
        ControlRow(ControlKind::String, "?PROMPT1", 1, {12, 14, 0, 0})
            .text("Please press ADD to enter a new Book."),
        noticeOk(2, 57, 45),
    };
}

} // namespace

void NewFileNotice::run(QWidget* parent) {
    // The notice lives on the stack, so it is gone when run() returns.
    NewFileNotice notice(parent);
    notice.exec();
}

NewFileNotice::NewFileNotice(QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("New File Opened"), QSize(202, 180), newFileLayout()) {
    connect(control<QPushButton>(u"?OK"), &QPushButton::clicked, this, &NewFileNotice::accept);
    control<QPushButton>(u"?OK")->setFocus();
}

void PressAddNotice::run(QWidget* parent) {
    PressAddNotice notice(parent);
    notice.exec();
}

PressAddNotice::PressAddNotice(QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("How to Add Book Entries"), QSize(155, 65),
                      pressAddLayout()) {
    connect(control<QPushButton>(u"?OK"), &QPushButton::clicked, this, &PressAddNotice::accept);
    control<QPushButton>(u"?OK")->setFocus();
}

} // namespace shv::mainwindow::secondary
