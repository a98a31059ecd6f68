#pragma once

// An entry that takes only text a stored variable can hold: every character in the
// catalogue's character set (Windows-1252) and no more bytes than the variable's size.
#include <QValidator>

namespace shv::platform {

// Refuses, with the system's beep, a character Windows-1252 cannot hold or text longer than
// `limit` bytes in it; the entry keeps its text as it was.
class StoredTextValidator : public QValidator {
public:
    StoredTextValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& position) const override;

private:
    int limit_;
};

} // namespace shv::platform
