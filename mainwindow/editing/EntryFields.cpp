#include "mainwindow/editing/EntryFields.h"

#include "catalogue/BookRecord.h"
#include "catalogue/Picture.h"
#include "catalogue/TextDate.h"
#include "catalogue/Windows1252.h"
#include "platform/ControlTable.h"

#include <QComboBox>
#include <QLineEdit>

namespace shv::mainwindow::editing {

namespace {

QString fromBytes(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

template <std::size_t N> QString textOf(const catalogue::FixedString<N>& field) {
    return fromBytes(field.trimmed());
}

QString amountOf(const catalogue::Decimal72& field) {
    static const auto picture = catalogue::numberPicture("N$9.2B");
    const auto value = field.get();
    if (!picture.ok() || !value.ok()) {
        return {};
    }
    return QString::fromStdString(catalogue::formatNumber(picture.value(), value.value()))
        .trimmed();
}

} // namespace

EntryFields::EntryFields(platform::ControlTable& controls) : controls_(controls) {}

void EntryFields::show(const catalogue::BookRecord& book) {
    auto setEntry = [this](QStringView label, const QString& text) {
        if (auto* entry = controls_.get<QLineEdit>(label)) {
            entry->setText(text);
            entry->setCursorPosition(0);
        } else if (auto* combo = controls_.get<QComboBox>(label)) {
            combo->setEditText(text);
            if (combo->lineEdit() != nullptr) {
                combo->lineEdit()->setCursorPosition(0);
            }
        }
    };
    setEntry(u"?MOV:TITLE", textOf(book.TITLE));
    setEntry(u"?MOV:CATEGORY", textOf(book.CATEGORY));
    setEntry(u"?MOV:AUTHOR", textOf(book.AUTHOR));
    setEntry(u"?MOV:REVIEW", textOf(book.REVIEW));
    setEntry(u"?MOV:LOCATION", textOf(book.LOCATION));
    setEntry(u"?MOV:LENGTH", textOf(book.LENGTH));
    setEntry(u"?MOV:EDITION", textOf(book.EDITION));
    setEntry(u"?MOV:VALUE", amountOf(book.VALUE));
    setEntry(u"?MOV:ISBN", textOf(book.ISBN));
    setEntry(u"?MOV:COPYDATE", textOf(book.COPYDATE));
    setEntry(u"?MOV:PRINTDATE", textOf(book.PRINTDATE));
    setEntry(u"?MOV:CUSTOM1", textOf(book.CUSTOM1));
    setEntry(u"?MOV:PUBLISHER", textOf(book.PUBLISHER));
    setEntry(u"?MOV:CUSTOM2", textOf(book.CUSTOM2));
    setEntry(u"?MOV:CONDITION", textOf(book.CONDITION));
    setEntry(u"?MOV:BUYPRICE", amountOf(book.BUYPRICE));
    setEntry(u"?MOV:RATING", textOf(book.RATING));
    setEntry(u"?MOV:BUYDATE", QString::fromStdString(catalogue::showTextDate(book.BUYDATE)));
}

} // namespace shv::mainwindow::editing
