#pragma once

#include "catalogue/Picture.h"

#include <QValidator>

namespace shv::platform {

// Keystroke filter of an entry with a display picture. It refuses only what the picture could
// never read (a letter in a number, a character outside the catalogue's character set); whether
// the whole text reads as a value is decided when the entry is accepted, through the
// catalogue's picture service, so the window can say why a text was refused.
class PictureValidator : public QValidator {
public:
    PictureValidator(const catalogue::Picture& picture, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    catalogue::Picture picture_;
};

// The number of characters that can be typed into an entry with this picture.
int pictureInputLimit(const catalogue::Picture& picture);
// Numbers are shown right-aligned.
bool isNumberPicture(const catalogue::Picture& picture);

} // namespace shv::platform
