/*
 * Shows a book's notes in a multi-line box and writes them back to the caller's record on closing,
 * if they were edited. The text passes through shownLines() on the way in and through storedText()
 * and storedLines() on the way out, so a change to one direction must be matched in the other.
 */
#include "mainwindow/secondary/NotesPage.h"

#include "catalogue/Picture.h"
#include "mainwindow/secondary/CharacterGuard.h"
#include "mainwindow/secondary/ControlRow.h"
#include "mainwindow/secondary/RecordText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlDeclaration;
using platform::ControlKind;

std::vector<ControlDeclaration> notesLayout() {
    return {
        ControlRow(ControlKind::String, "?MOV:TITLEKEY", 1, {10, 5, 0, 0})
            .picture("s80")
            .pointSize(10)
            .bold()
            .colour(darkBlue),
        ControlRow(ControlKind::Panel, "?PANEL1", 2, {5, 20, 220, 105}).spoken("Notes"),
        ControlRow(ControlKind::Text, "?MOV:CONTENTS", 3, {10, 25, 210, 95}).spoken("Notes"),
        okButton(4, 100, 129),
    };
}

} // namespace

bool NotesPage::edit(QWidget* parent, catalogue::BookRecord& MOV) {
    NotesPage page(parent, MOV);
    return page.exec() == QDialog::Accepted;
}

NotesPage::NotesPage(QWidget* parent, catalogue::BookRecord& record)
    : SecondaryWindow(parent, QStringLiteral("Shelvarium Notes Page"), QSize(230, 147),
                      notesLayout()),
      MOV(record) {
    auto* title = control<QLabel>(u"?MOV:TITLEKEY");
    title->setText(shownText(catalogue::formatText({80}, MOV.TITLEKEY.view())));
    title->setAccessibleName(title->text());
    controls().refit(u"?MOV:TITLEKEY");

    notes_ = control<QPlainTextEdit>(u"?MOV:CONTENTS");
    notes_->setPlainText(shownLines(MOV.CONTENTS.trimmed()));
    // accept() takes this flag as the sign of a user's edit, so it is cleared once the stored
    // notes are loaded.
    notes_->document()->setModified(false);
    guardText(notes_, notesLimit, this);

    connect(control<QPushButton>(u"?OK"), &QPushButton::clicked, this, &NotesPage::accept);
    notes_->setFocus();
}

void NotesPage::accept() {
    // Unedited notes are not written back, so the trimming done for display does not alter the
    // record.
    if (notes_->document()->isModified()) {
        const auto stored = storedText(notes_->toPlainText());
        // A refusal leaves the record unchanged and the page open with the typed text.
        if (!stored.ok()) {
            refuse(QString::fromStdString(stored.message()), notes_);
            return;
        }
        MOV.CONTENTS.assign(storedLines(stored.value()));
    }
    QDialog::accept();
}

} // namespace shv::mainwindow::secondary
