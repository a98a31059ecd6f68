/*
 * Filters what can be typed into an entry by its picture: first the length, then the characters
 * that a date, a number or a text allows. pictureInputLimit supplies the length that validate
 * checks.
 */
#include "platform/PictureEntry.h"

#include "catalogue/Windows1252.h"

namespace shv::platform {

namespace {

// Room for a four-digit year: "12/31/2026".
constexpr int dateInputLimit = 10;

bool onlyCharacters(const QString& input, QStringView allowed) {
    for (const QChar character : input) {
        if (!allowed.contains(character)) {
            return false;
        }
    }
    return true;
}

} // namespace

PictureValidator::PictureValidator(const catalogue::Picture& picture, QObject* parent)
    : QValidator(parent), picture_(picture) {}

// Answers Acceptable or Invalid and not Intermediate, since QLineEdit holds back returnPressed for
// unfinished text. An empty number or date passes.
QValidator::State PictureValidator::validate(QString& input, int& /*position*/) const {
    if (input.size() > pictureInputLimit(picture_)) {
        return Invalid;
    }
    if (std::holds_alternative<catalogue::DatePicture>(picture_)) {
        return onlyCharacters(input, u"0123456789/- ") ? Acceptable : Invalid;
    }
    if (const auto* number = std::get_if<catalogue::NumberPicture>(&picture_)) {
        QString allowed = QStringLiteral("0123456789 ");
        if (number->places > 0) {
            allowed += u'.';
        }
        if (number->separators) {
            allowed += u',';
        }
        if (number->currency) {
            allowed += u'$';
        }
        if (number->negativeAllowed) {
            allowed += u'-';
        }
        return onlyCharacters(input, allowed) ? Acceptable : Invalid;
    }
    // The conversion is tried for its verdict alone; the converted text is thrown away.
    return catalogue::utf8ToWindows1252(input.toStdString()).ok() ? Acceptable : Invalid;
}

int pictureInputLimit(const catalogue::Picture& picture) {
    if (const auto* text = std::get_if<catalogue::TextPicture>(&picture)) {
        return static_cast<int>(text->width);
    }
    if (const auto* number = std::get_if<catalogue::NumberPicture>(&picture)) {
        // The dollar sign comes on top of the width: width 8 with currency allows 9 characters.
        return number->width + (number->currency ? 1 : 0);
    }
    return dateInputLimit;
}

bool isNumberPicture(const catalogue::Picture& picture) {
    return std::holds_alternative<catalogue::NumberPicture>(picture);
}

} // namespace shv::platform
