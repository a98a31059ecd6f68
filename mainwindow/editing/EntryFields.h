#pragma once

#include "catalogue/Picture.h"
#include "catalogue/RecordFind.h"

#include <QObject>
#include <QString>
#include <vector>

class QLineEdit;
class QWidget;

namespace shv::catalogue {
struct BookRecord;
}
namespace shv::platform {
class ControlTable;
}

namespace shv::mainwindow::editing {

struct FieldBinding;

// The main window's entry fields ?MOV:TITLE to ?MOV:BUYDATE bound to the book record.
//
// show() puts a book into the fields, each through its display picture (text sN, amounts
// N$9.2B, the text date d1). What the user types goes back through the same picture: when the
// user leaves a field its text is read into the bound record buffer (bind()), and collect()
// reads every changed field at once before a save or any command that uses the buffer.
//
// A text the picture cannot read, a date before 1801 (the first year a day number holds) or a
// character Windows-1252 has no byte for is refused with a message box that names the field
// and says why; the record keeps its value, the field keeps the focus and the typed text
// (selected, so typing replaces it), and Esc puts the field's previous value back. Characters
// without a Windows-1252 byte are already refused as they are typed or pasted.
//
// Only fields whose text the user changed are read back: a value the picture shows but could
// not read again the same way (a date outside the two-digit year window of d1, text another
// program put into a date field) stays exactly as stored.
//
// The fields take no more characters than their record fields hold. While a find tab exists
// the window shows the find's hit marks (showMarks()).
//
// Use: bind the record buffer once (bind(&catalogue.MOV())); forward editBegun() to
// OpenCatalogue::beginEdit(); call collect(MOV) before anything that reads the buffer (Save,
// Duplicate, a row change that saves, the notes, librarian and picture commands) and stop that
// action when it returns false; when the buffer holds another book, show(MOV) and then
// showMarks(findMarks()) while a find tab exists.
class EntryFields : public QObject {
    Q_OBJECT

public:
    // The fields are the controls of the main window's table and stay owned by it.
    explicit EntryFields(platform::ControlTable& controls, QObject* parent = nullptr);
    ~EntryFields() override;

    // The record buffer (MOV) that leaving a field writes into; nullptr for none, when leaving
    // a field only checks its text and collect() reads it later.
    void bind(catalogue::BookRecord* MOV);

    // Shows every field of `book`, removing the hit marks. What was typed and not yet read
    // back is dropped.
    void show(const catalogue::BookRecord& book);

    // Reads the text of every field the user changed since show() (or since it was last
    // read) into `MOV`. All or nothing: when a field refuses its text, the user is told why,
    // that field gets the focus, `MOV` is left as it was and the result is false.
    bool collect(catalogue::BookRecord& MOV);

    // Marks the find's hits of the displayed book (OpenCatalogue::findMarks(), after show()).
    // With `focusLastHit`, the last marked field gets the focus with its hit selected, as the
    // find leaves it; otherwise the focus stays where it is.
    void showMarks(const std::vector<catalogue::FindMark>& marks, bool focusLastHit = true);

signals:
    // The user began an edit: an entry field received the focus (by click, Tab or shortcut),
    // or the user typed into a field or chose from its drop list (the first time after show()
    // or after the focus came). OpenCatalogue::beginEdit() is what it starts.
    void editBegun();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        const FieldBinding* binding = nullptr;
        catalogue::Picture picture;
        QWidget* control = nullptr; // the QLineEdit or QComboBox named by the binding's label
        QLineEdit* edit = nullptr;  // where the text is typed
        QString accepted;           // the text that stands for the record's value
    };

    Field* fieldOf(QObject* control);
    Field* fieldOf(QStringView label);
    bool edited(const Field& field) const;
    void attach(Field& field);
    void showField(Field& field, const catalogue::BookRecord& book);
    void typedInto(Field& field);
    void left(Field& field);
    void refuse(Field& field, const QString& reason);
    void giveFocus(Field& field);

    platform::ControlTable& controls_;
    std::vector<Field> fields_;
    catalogue::BookRecord* MOV_ = nullptr;
    // editBegun() was sent since the last show() or focus.
    bool editSignalled_ = false;
    // The focus moves because the fields move it, not the user.
    bool movingFocus_ = false;
    // The refusal just told to the user: the same text of the same field is not refused twice
    // in a row by one user action (leaving the field for the list and the save that follows).
    const Field* refusedField_ = nullptr;
    QString refusedText_;
};

} // namespace shv::mainwindow::editing
