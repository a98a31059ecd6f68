/*
 * Runs a modal dialog that edits the caller's search text and case flag in place, through
 * references held while the dialog exists. The constructor fills the controls from the two
 * variables, accept() writes the controls back, and cancel() blanks the text instead. Neither
 * variable changes while the user is typing, so the caller sees a result only once one of these
 * two paths is taken.
 */
#include "mainwindow/secondary/FindDialog.h"

#include "catalogue/Picture.h"
#include "mainwindow/secondary/CharacterGuard.h"
#include "mainwindow/secondary/ControlRow.h"
#include "mainwindow/secondary/RecordText.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlKind;

std::vector<platform::ControlDeclaration> findLayout() {
    return {
        ControlRow(ControlKind::Prompt, "?FINDSTRING:Prompt", 1, {7, 14, 0, 0}).text("&Find what:"),
        ControlRow(ControlKind::Entry, "?FINDSTRING", 2, {47, 12, 129, 12}).picture("s20"),
        ControlRow(ControlKind::Check, "?IGNORECASE", 3, {47, 33, 0, 0})
            .text("&Ignore Upper/Lower Case"),
        ControlRow(ControlKind::Button, "?OK", 4, {47, 51, 40, 14})
            .text("&OK")
            .flags(platform::DefaultButton),
        ControlRow(ControlKind::Button, "?CANCEL", 5, {119, 51, 40, 14}).text("&Cancel"),
    };
}

} // namespace

bool FindDialog::run(QWidget* parent, catalogue::FixedString<30>& FINDSTRING,
                     std::uint8_t& IGNORECASE) {
    FindDialog dialog(parent, FINDSTRING, IGNORECASE);
    return dialog.exec() == QDialog::Accepted;
}

FindDialog::FindDialog(QWidget* parent, catalogue::FixedString<30>& findString,
                       std::uint8_t& ignoreCase)
    : SecondaryWindow(parent, QStringLiteral("Find Matching Entries"), QSize(202, 72),
                      findLayout()),
      FINDSTRING(findString), IGNORECASE(ignoreCase) {
    auto* entry = control<QLineEdit>(u"?FINDSTRING");
    // setText() also clears the entry's modified flag, which accept() relies on to tell typed text
    // from the value shown here.
    entry->setText(shownText(catalogue::formatText({20}, FINDSTRING.view())));
    entry->selectAll();
    guardEntry(entry, this);
    // Only the value 1 ticks the box.
    control<QCheckBox>(u"?IGNORECASE")->setChecked(IGNORECASE == 1);

    connect(control<QPushButton>(u"?OK"), &QPushButton::clicked, this, &FindDialog::accept);
    connect(control<QPushButton>(u"?CANCEL"), &QPushButton::clicked, this, &FindDialog::cancel);
    entry->setFocus();
}

void FindDialog::accept() {
    const auto* entry = control<QLineEdit>(u"?FINDSTRING");
    // An untouched entry leaves FINDSTRING alone, so a stored text longer than the 20 characters
    // shown is not cut.
    if (entry->isModified()) {
        const auto stored = storedText(entry->text());
        // Returning here keeps the dialog open with both variables still unchanged.
        if (!stored.ok()) {
            refuse(QString::fromStdString(stored.message()), control<QLineEdit>(u"?FINDSTRING"));
            return;
        }
        FINDSTRING.assign(stored.value());
    }
    IGNORECASE = control<QCheckBox>(u"?IGNORECASE")->isChecked() ? 1 : 0;
    QDialog::accept();
}

void FindDialog::cancel() {
    FINDSTRING.clear();
    // The Rejected result makes run() return false; IGNORECASE keeps the value it had on opening.
    done(QDialog::Rejected);
}

void FindDialog::keyPressEvent(QKeyEvent* event) {
    // Plain Escape is caught before the base class sees it, so that it blanks the text as Cancel
    // does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

} // namespace shv::mainwindow::secondary
