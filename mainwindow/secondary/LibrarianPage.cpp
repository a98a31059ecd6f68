/*
 * Edits four loan and gift fields of a book record in a modal page that works on the caller's
 * record by reference. The constructor shows the stored values, and accept() reads the entries
 * back through takeName() and takeDate(), which report each one as untouched, refused or ready to
 * store. The record is written only after all four entries have passed, and then only in the
 * fields the user edited. Controls are found by their label strings, so the layout, the
 * constructor and accept() must agree on them.
 */
#include "mainwindow/secondary/LibrarianPage.h"

#include "catalogue/DayNumber.h"
#include "catalogue/Picture.h"
#include "catalogue/TextDate.h"
#include "mainwindow/secondary/CharacterGuard.h"
#include "mainwindow/secondary/ControlRow.h"
#include "mainwindow/secondary/RecordText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlDeclaration;
using platform::ControlKind;

// Prompts stand in a column at x 20 and entries at x 65; a prompt and its entry form one row by
// being given the same y.
ControlRow prompt(int fieldNumber, const char* label, int y, const char* text) {
    return ControlRow(ControlKind::Prompt, label, fieldNumber, {20, y, 0, 0}).text(text);
}

ControlRow entry(int fieldNumber, const char* label, int y, int width, const char* picture) {
    return ControlRow(ControlKind::Entry, label, fieldNumber, {65, y, width, 0}).picture(picture);
}

// The constructor finds a prompt by adding ":Prompt" to its entry's label, so the two labels of a
// row must keep that pattern.
std::vector<ControlDeclaration> librarianLayout() {
    return {
        ControlRow(ControlKind::String, "?MOV:TITLEKEY", 1, {10, 5, 0, 0})
            .picture("s90")
            .bold()
            .colour(darkBlue),
        ControlRow(ControlKind::Panel, "?PANEL1", 2, {5, 20, 220, 90}).spoken("Loans and gifts"),
        prompt(3, "?MOV:LENTTO:Prompt", 35, "Lent to:"),
        entry(4, "?MOV:LENTTO", 35, 90, "s35"),
        prompt(5, "?MOV:DATELENT:Prompt", 52, "Date Lent:"),
        entry(6, "?MOV:DATELENT", 52, 50, "d1"),
        prompt(7, "?MOV:GIVENTO:Prompt", 69, "Given to:"),
        entry(8, "?MOV:GIVENTO", 69, 90, "s35"),
        prompt(9, "?MOV:DATEGIVEN:Prompt", 86, "Date Given:"),
        entry(10, "?MOV:DATEGIVEN", 86, 50, "d1"),
        ControlRow(ControlKind::Image, "?PRESENT", 11, {180, 80, 0, 0})
            .icon("present.ico")
            .spoken("Present"),
        okButton(12, 100, 114),
    };
}

// What an entry gives when the page closes: nothing when it was not touched, so a value
// longer than the entry shows is never cut by merely opening the page.
struct Taken {
    bool refused = false;
    // The text to store, or the error message when refused is true. It stays without a value only
    // for an untouched entry, so an entry the user emptied can still be told from one left alone.
    std::optional<std::string> value;
};

// Depends on the modified flag, which Qt sets when the user edits and setText() clears.
Taken takeName(const QLineEdit* edit) {
    if (!edit->isModified()) {
        return {};
    }
    const auto stored = storedText(edit->text());
    if (!stored.ok()) {
        return {true, stored.message()};
    }
    return {false, stored.value()};
}

// Blanks around the typed date are dropped before it is parsed. The result is text like that of
// takeName(), so accept() can store names and dates in the same way.
Taken takeDate(const QLineEdit* edit) {
    if (!edit->isModified()) {
        return {};
    }
    const auto digits = catalogue::textDateFromTyped(edit->text().trimmed().toStdString(),
                                                     catalogue::currentYear());
    if (!digits.ok()) {
        return {true, digits.message()};
    }
    return {false, digits.value()};
}

} // namespace

// The page keeps a reference to MOV, which is valid here because exec() returns before the page is
// destroyed.
bool LibrarianPage::edit(QWidget* parent, catalogue::BookRecord& MOV) {
    LibrarianPage page(parent, MOV);
    return page.exec() == QDialog::Accepted;
}

LibrarianPage::LibrarianPage(QWidget* parent, catalogue::BookRecord& record)
    : SecondaryWindow(parent, QStringLiteral("Shelvarium Librarian Page"), QSize(230, 132),
                      librarianLayout()),
      MOV(record) {
    auto* title = control<QLabel>(u"?MOV:TITLEKEY");
    title->setText(shownText(catalogue::formatText({90}, MOV.TITLEKEY.view())));
    title->setAccessibleName(title->text());
    // Refitting comes after setText() so that it works with the final title.
    controls().refit(u"?MOV:TITLEKEY");

    // Serves the two names only; the dates are formatted by showTextDate() instead of a
    // 35-character picture.
    const auto showName = [this](QStringView label, std::string_view stored) {
        auto* edit = control<QLineEdit>(label);
        edit->setText(shownText(catalogue::formatText({35}, stored)));
        guardEntry(edit, this);
    };
    showName(u"?MOV:LENTTO", MOV.LENTTO.view());
    showName(u"?MOV:GIVENTO", MOV.GIVENTO.view());
    control<QLineEdit>(u"?MOV:DATELENT")->setText(shownText(catalogue::showTextDate(MOV.DATELENT)));
    control<QLineEdit>(u"?MOV:DATEGIVEN")
        ->setText(shownText(catalogue::showTextDate(MOV.DATEGIVEN)));

    // Each prompt takes its entry's height, so the two texts share a line.
    for (const QStringView label :
         {u"?MOV:LENTTO", u"?MOV:DATELENT", u"?MOV:GIVENTO", u"?MOV:DATEGIVEN"}) {
        QWidget* prompt = controls().widget(label.toString() + QStringLiteral(":Prompt"));
        prompt->resize(prompt->width(), controls().widget(label)->height());
    }

    connect(control<QPushButton>(u"?OK"), &QPushButton::clicked, this, &LibrarianPage::accept);
    control<QLineEdit>(u"?MOV:LENTTO")->setFocus();
}

void LibrarianPage::accept() {
    struct Field {
        const char16_t* label;
        const char* prompt;
        bool isDate;
    };
    // The order is fixed: the storing steps below use the positions 0 to 3 of this table as
    // indexes into taken.
    static constexpr Field fields[] = {
        {u"?MOV:LENTTO", "Lent to:", false},
        {u"?MOV:DATELENT", "Date Lent:", true},
        {u"?MOV:GIVENTO", "Given to:", false},
        {u"?MOV:DATEGIVEN", "Date Given:", true},
    };
    // Every value is read before any is stored, so a refused one leaves the record as it was.
    Taken taken[4];
    for (int i = 0; i < 4; ++i) {
        auto* edit = control<QLineEdit>(fields[i].label);
        taken[i] = fields[i].isDate ? takeDate(edit) : takeName(edit);
        // The first refused entry ends the loop, so the user gets one message at a time, about the
        // topmost problem.
        if (taken[i].refused) {
            // A refused entry has its message in value, so the dereference is valid. The prompt
            // goes in front to name the field, as in "Date Lent: " followed by the message.
            // Passing both texts to one arg() call keeps a percent sign in the message from being
            // read as a placeholder.
            refuse(QStringLiteral("%1 %2").arg(QString::fromLatin1(fields[i].prompt),
                                               QString::fromStdString(*taken[i].value)),
                   edit);
            return;
        }
    }
    // No value means the entry was not edited, and the record keeps what it had.
    if (taken[0].value) {
        MOV.LENTTO.assign(*taken[0].value);
    }
    if (taken[1].value) {
        MOV.DATELENT.assign(*taken[1].value);
    }
    if (taken[2].value) {
        MOV.GIVENTO.assign(*taken[2].value);
    }
    if (taken[3].value) {
        MOV.DATEGIVEN.assign(*taken[3].value);
    }
    QDialog::accept();
}

} // namespace shv::mainwindow::secondary
