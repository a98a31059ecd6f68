/*
 * Moves text between the entry controls and a book record, and decides when typed text is read.
 * Each field remembers in `accepted` the text that stands for the stored value, and a field counts
 * as changed when its entry differs from that. Leaving a field queues left(), which stores one
 * value; collect() stores the changed ones together; both end in refuse() when a text cannot be
 * read. The event filter and the edit signals lead into these paths, and two flags keep the
 * class's own focus moves and repeated typing from announcing a new edit.
 */
#include "mainwindow/editing/EntryFields.h"

#include "catalogue/BookRecord.h"
#include "mainwindow/editing/FieldBindings.h"
#include "mainwindow/editing/HitMarks.h"
#include "mainwindow/secondary/CharacterGuard.h"
#include "platform/ControlTable.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace shv::mainwindow::editing {

namespace {

// The focus reasons that mean the user (or the program on the user's behalf) moved into or out
// of a field; a window losing or regaining activation, a drop list or a menu opening do not.
bool isFieldMove(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    // This is also the reason giveFocus() passes, which is why the filter checks movingFocus_ as
    // well.
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

const QString kCorrectionHint =
    QStringLiteral("Correct the entry, or press Esc to put back what it held before.");

// The field's name as the user knows it: its caption (the entry's accessible name follows it),
// else the record field's name.
QString fieldName(const QWidget* control, const FieldBinding& binding) {
    // Without a caption, "?MOV:TITLE" is told to the user as "TITLE".
    const QString caption = control->accessibleName();
    return caption.isEmpty() ? QString(binding.label).remove(QStringLiteral("?MOV:")) : caption;
}

} // namespace

EntryFields::EntryFields(platform::ControlTable& controls, QObject* parent)
    : QObject(parent), controls_(controls) {
    fields_.reserve(fieldBindings().size());
    for (const FieldBinding& binding : fieldBindings()) {
        Field field;
        field.binding = &binding;
        field.control = controls_.widget(binding.label);
        if (auto* combo = qobject_cast<QComboBox*>(field.control)) {
            // A combo box that is not editable has no line edit, so it is skipped below like a
            // missing control.
            field.edit = combo->lineEdit();
        } else {
            field.edit = qobject_cast<QLineEdit*>(field.control);
        }
        if (field.edit == nullptr) {
            continue; // the layout has no entry for this field
        }
        const platform::ControlDeclaration* declared = controls_.declared(binding.label);
        field.picture =
            bindingPicture(binding, declared != nullptr ? declared->picture : QString());
        fields_.push_back(field);
    }
    // Connected in a second pass because attach() captures references to the elements: fields_
    // must have its final size by now and must not grow afterwards.
    for (Field& field : fields_) {
        attach(field);
    }
}

EntryFields::~EntryFields() = default;

void EntryFields::attach(Field& field) {
    field.edit->setMaxLength(bindingInputLimit(*field.binding, field.picture));
    secondary::guardEntry(field.edit, field.control->window());
    // The filter sits on the control, not on a combo box's inner line edit: the combo box is that
    // line edit's focus proxy, so focus and key events reach the combo box.
    field.control->installEventFilter(this);
    // textEdited, unlike textChanged, is not sent for setText(), so showing a book does not begin
    // an edit. A choice from the drop list is not typing either and needs its own connection.
    connect(field.edit, &QLineEdit::textEdited, this, [this, &field] { typedInto(field); });
    if (auto* combo = qobject_cast<QComboBox*>(field.control)) {
        connect(combo, &QComboBox::activated, this, [this, &field] { typedInto(field); });
    }
}

void EntryFields::bind(catalogue::BookRecord* MOV) {
    MOV_ = MOV;
}

void EntryFields::show(const catalogue::BookRecord& book) {
    for (Field& field : fields_) {
        showField(field, book);
    }
    // The next typing begins a new edit, and a text refused for the previous book is told again
    // for this one.
    editSignalled_ = false;
    refusedField_ = nullptr;
    refusedText_.clear();
}

void EntryFields::showField(Field& field, const catalogue::BookRecord& book) {
    clearMark(field.edit);
    const QString text = shownValue(*field.binding, field.picture, book);
    if (auto* combo = qobject_cast<QComboBox*>(field.control)) {
        combo->setEditText(text);
    } else {
        field.edit->setText(text);
    }
    // Long text is then seen from its start, not its end.
    field.edit->setCursorPosition(0);
    // What the entry holds, which its input limit may have cut.
    field.accepted = field.edit->text();
}

// Compares texts instead of keeping a changed flag, so typing a letter and deleting it again
// leaves the field unchanged and its stored bytes untouched.
bool EntryFields::edited(const Field& field) const {
    return field.edit->text() != field.accepted;
}

bool EntryFields::collect(catalogue::BookRecord& MOV) {
    // Values go into a copy, so when the third changed field is refused the first two have not
    // reached `MOV`. Their `accepted` texts are not moved on either, so the next call reads them
    // again.
    catalogue::BookRecord staged = MOV;
    std::vector<Field*> changed;
    for (Field& field : fields_) {
        if (!edited(field)) {
            continue;
        }
        const catalogue::Outcome stored =
            storeValue(*field.binding, field.picture, field.edit->text(), staged);
        if (!stored) {
            refuse(field, QString::fromStdString(stored.message()));
            return false;
        }
        changed.push_back(&field);
    }
    MOV = staged;
    for (Field* field : changed) {
        // The entry shows the value as its picture writes it ("12.5" becomes "$12.50").
        const QString shown = shownValue(*field->binding, field->picture, MOV);
        // Redrawn only when the text differs, which spares the cursor position and the hit mark of
        // an entry that already reads as its picture writes it.
        if (shown != field->edit->text()) {
            showField(*field, MOV);
        }
        field->accepted = field->edit->text();
    }
    return true;
}

void EntryFields::left(Field& field) {
    // This runs after the focus change, so collect() or Esc may have settled the field in the
    // meantime.
    if (!edited(field)) {
        return;
    }
    catalogue::BookRecord scratch;
    catalogue::BookRecord& target = MOV_ != nullptr ? *MOV_ : scratch;
    const catalogue::Outcome stored =
        storeValue(*field.binding, field.picture, field.edit->text(), target);
    if (!stored) {
        refuse(field, QString::fromStdString(stored.message()));
        return;
    }
    // With no bound record `accepted` stays as it was, so the field still counts as changed and
    // collect() will store it.
    if (MOV_ != nullptr) {
        showField(field, *MOV_);
    }
}

void EntryFields::refuse(Field& field, const QString& reason) {
    const QString text = field.edit->text();
    // A repeated refusal skips the box but still takes the focus and selects the text. The pair is
    // noted before the box opens, so that the same refusal arriving while it is up stays silent.
    if (&field != refusedField_ || text != refusedText_) {
        refusedField_ = &field;
        refusedText_ = text;
        platform::MessageRequest request;
        request.text = fieldName(field.control, *field.binding) + QStringLiteral(": ") + reason +
                       QStringLiteral("\n\n") + kCorrectionHint;
        request.caption = field.control->window()->windowTitle();
        request.icon = platform::MessageIcon::Warning;
        request.buttons = platform::ButtonOk;
        request.defaultButton = platform::ButtonOk;
        platform::showMessage(field.control->window(), request);
        // Once the user action that met the refusal is over, the same text is refused aloud
        // again.
        QTimer::singleShot(0, this, [this] {
            refusedField_ = nullptr;
            refusedText_.clear();
        });
    }
    giveFocus(field);
    field.edit->selectAll();
}

void EntryFields::giveFocus(Field& field) {
    // The flag silences the FocusIn that setFocus() sends. The field losing the focus still gets
    // its FocusOut and has its text checked.
    movingFocus_ = true;
    field.control->setFocus(Qt::OtherFocusReason);
    movingFocus_ = false;
}

void EntryFields::typedInto(Field& field) {
    // Typing can shift or remove the marked characters, so the mark would no longer cover the hit.
    clearMark(field.edit);
    if (!editSignalled_) {
        editSignalled_ = true;
        emit editBegun();
    }
}

void EntryFields::showMarks(const std::vector<catalogue::FindMark>& marks, bool focusLastHit) {
    Field* last = nullptr;
    MarkRange lastRange;
    for (const catalogue::FindMark& mark : marks) {
        Field* field = fieldOf(
            QString::fromLatin1(mark.control.data(), static_cast<qsizetype>(mark.control.size())));
        if (field == nullptr) {
            continue;
        }
        MarkRange range{static_cast<int>(mark.start), static_cast<int>(mark.length)};
        // Marks of an amount count characters of its plain form. For "$1,234.50" the plain form is
        // "1234.5", so start 0 and length 2 ("12") become start 1 and length 3 ("1,2"). A range
        // that does not fit the plain form is skipped.
        if (field->binding->type == FieldType::Amount) {
            const auto shown = amountMarkRange(field->edit->text(), range);
            if (!shown) {
                continue;
            }
            range = *shown;
        }
        showMark(field->edit, range);
        last = field;
        lastRange = range;
    }
    if (last != nullptr && focusLastHit) {
        giveFocus(*last);
        last->edit->setSelection(lastRange.start, lastRange.length);
    }
}

// The pointer stays good as long as this object, because fields_ is not changed after
// construction; the queued left() depends on that.
EntryFields::Field* EntryFields::fieldOf(QObject* control) {
    for (Field& field : fields_) {
        if (field.control == control) {
            return &field;
        }
    }
    return nullptr;
}

EntryFields::Field* EntryFields::fieldOf(QStringView label) {
    for (Field& field : fields_) {
        if (field.binding->label == label) {
            return &field;
        }
    }
    return nullptr;
}

bool EntryFields::eventFilter(QObject* watched, QEvent* event) {
    Field* field = fieldOf(watched);
    if (field == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        // Entering a field announces an edit even if one was announced before; setting the flag
        // keeps the typing that follows from announcing it again.
        if (!movingFocus_ && isFieldMove(static_cast<QFocusEvent*>(event)->reason())) {
            editSignalled_ = true;
            emit editBegun();
        }
        break;
    case QEvent::FocusOut:
        // The text is read once the focus has settled, not in the middle of the focus change
        // (a message box now would fight the control that is taking the focus).
        if (isFieldMove(static_cast<QFocusEvent*>(event)->reason())) {
            // With `this` as context, Qt drops the queued call if the object is destroyed first.
            QTimer::singleShot(0, this, [this, field] { left(*field); });
        }
        break;
    case QEvent::KeyPress:
        // Esc is consumed only while there is something to put back; in an unchanged field it
        // passes on to the control as usual.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && edited(*field)) {
            field->edit->setText(field->accepted);
            field->edit->selectAll();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace shv::mainwindow::editing
