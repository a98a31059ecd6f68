#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/Picture.h"
#include "catalogue/Result.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace shv::mainwindow::editing {

// What a book field holds, and so how its entry shows and takes it.
enum class FieldType {
    Text,     // STRING(n): Windows-1252 text, shown and typed through sN
    Amount,   // DECIMAL(7,2): shown and typed through a number picture (N$9.2B)
    TextDate, // STRING(n) holding a day number's digits: shown and typed through d1
};

// One entry field of the main window and the field of the book record it is bound to: the
// field's place in the record (its bytes at `offset`, `size` long) and what it holds.
struct FieldBinding {
    QString label; // the entry control, "?MOV:TITLE"
    FieldType type = FieldType::Text;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The eighteen entry fields ?MOV:TITLE to ?MOV:BUYDATE, in the order of their field numbers.
const std::vector<FieldBinding>& fieldBindings();

// The picture a field is shown through: the layout's picture when it suits the field's type,
// else the type's own (sN of the field's size, N$9.2B, d1).
catalogue::Picture bindingPicture(const FieldBinding& field, const QString& layoutPicture);

// The characters that can be typed into the field: a text field never takes more than the
// record holds, whatever its picture says.
int bindingInputLimit(const FieldBinding& field, const catalogue::Picture& picture);

// The field's value in `book` as the picture shows it (without the padding blanks of numbers).
QString shownValue(const FieldBinding& field, const catalogue::Picture& picture,
                   const catalogue::BookRecord& book);

// Reads `typed` through the picture into the field of `book`. Refused, with the reason in
// words a user can read, when the picture cannot read it, when it is a date before the first
// day a day number holds, or when it holds a character Windows-1252 has no byte for; `book`
// is then left as it was.
catalogue::Outcome storeValue(const FieldBinding& field, const catalogue::Picture& picture,
                              const QString& typed, catalogue::BookRecord& book);

} // namespace shv::mainwindow::editing
