/*
 * Checks text as it enters an editor and turns back what the catalogue cannot store. A single-line
 * entry is guarded before the change, by a validator wrapped around the one it already had. A
 * multi-line box has no validator, so the place of a change is noted from the document's signal
 * and the insertion is removed or shortened just after it happened. Both report a bad character
 * through refuseLater().
 */
#include "mainwindow/secondary/CharacterGuard.h"

#include "mainwindow/secondary/RecordText.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QValidator>

namespace shv::mainwindow::secondary {

namespace {

// The box is shown once the key press or paste that brought the character has been handled,
// not from inside the editor's own input handling.
void refuseLater(QWidget* window, const QString& message) {
    // The delayed call must not touch a window destroyed in the meantime: Qt drops the call
    // together with its context object, and this pointer turns null.
    QPointer<QWidget> owner(window);
    QTimer::singleShot(0, window, [owner, message] {
        platform::MessageRequest request;
        request.text = message;
        request.caption = owner ? owner->windowTitle() : QString();
        request.icon = platform::MessageIcon::Warning;
        request.buttons = platform::ButtonOk;
        request.defaultButton = platform::ButtonOk;
        platform::showMessage(owner, request);
    });
}

// Puts the storable-character test in front of the entry's earlier validator. Invalid makes the
// line edit refuse the whole edit, so a paste with one bad character brings in nothing.
class StorableTextValidator : public QValidator {
public:
    StorableTextValidator(const QValidator* picture, QWidget* window, QObject* parent)
        : QValidator(parent), picture_(picture), window_(window) {}

    State validate(QString& input, int& position) const override {
        const qsizetype bad = firstUnstorableCharacter(input);
        if (bad >= 0) {
            refuseLater(window_, unstorableCharacterMessage(input, bad));
            return Invalid;
        }
        // Without an earlier validator, or once it has been destroyed, storable text is accepted
        // as it is.
        return picture_ ? picture_->validate(input, position) : Acceptable;
    }

private:
    QPointer<const QValidator> picture_;
    QWidget* window_;
};

// Removes characters from the end of the inserted run until the stored text fits the limit.
void cutToLimit(QTextDocument* document, int position, int added, qsizetype storedLimit) {
    QString text = document->toPlainText();
    qsizetype length = storedLinesLength(text);
    int keep = added;
    // Walks back from the end of the run, a line end counting 2. With a limit of 10, a stored
    // length of 13 and "ab", a line end and "c" inserted, dropping "c" gives 12 and dropping the
    // line end 10, so "ab" stays. Text outside the run is not cut, even if it exceeds the limit by
    // itself.
    while (keep > 0 && length > storedLimit) {
        --keep;
        length -= text[position + keep] == u'\n' ? 2 : 1;
    }
    QTextCursor cursor(document);
    cursor.setPosition(position + keep);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

void guardEntry(QLineEdit* entry, QWidget* window) {
    // The earlier validator is read before it is replaced, so a display picture must be set before
    // this call. The entry owns the new validator.
    entry->setValidator(new StorableTextValidator(entry->validator(), window, entry));
}

void guardText(QPlainTextEdit* text, qsizetype storedLimit, QWidget* window) {
    struct Insertion {
        int position = 0;
        int added = 0;
        bool busy = false;
    };
    // Shared by the two handlers below and kept alive by them. The document's contentsChange comes
    // before textChanged, so the place is known when the second handler runs.
    auto insertion = std::make_shared<Insertion>();
    QTextDocument* document = text->document();
    QObject::connect(document, &QTextDocument::contentsChange, text,
                     [insertion](int position, int, int added) {
                         if (!insertion->busy) {
                             insertion->position = position;
                             insertion->added = added;
                         }
                     });
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [=] {
        // Pure deletions bring nothing to check, and this handler's own removals must not start it
        // again.
        if (insertion->busy || insertion->added <= 0) {
            return;
        }
        const int position = insertion->position;
        const int added = insertion->added;
        insertion->added = 0;
        insertion->busy = true;
        const QString all = document->toPlainText();
        // Qt may count the closing block end as added, one more than the plain text holds: 5 added
        // at 0 in a text of 4 gives an end of 4.
        const int end = std::min<int>(position + added, static_cast<int>(all.size()));
        const QStringView inserted = QStringView(all).mid(position, end - position);
        const qsizetype bad = firstUnstorableCharacter(inserted);
        // The whole insertion goes, not just the bad character, as in a single-line entry.
        if (bad >= 0) {
            QTextCursor cursor(document);
            cursor.setPosition(position);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            refuseLater(window, unstorableCharacterMessage(inserted, bad));
        } else if (storedLinesLength(all) > storedLimit) {
            cutToLimit(document, position, end - position, storedLimit);
            QApplication::beep();
        }
        insertion->busy = false;
    });
}

} // namespace shv::mainwindow::secondary
