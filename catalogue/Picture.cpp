/*
 * Parses picture text such as "N$9.2B" by consuming a string view from the front. The first
 * letter, after an optional '@', picks the kind, and text left over at the end is a refusal. The
 * three kind-specific functions run the same parse and then check which alternative of the variant
 * came out. Refusals come back as failed results whose message quotes the picture as given.
 */
#include "catalogue/Picture.h"

#include <charconv>

namespace shv::catalogue {

namespace {

Result<Picture> unknown(std::string_view pictureText) {
    return Result<Picture>::failure("\"" + std::string(pictureText) +
                                    "\" is not a display picture.");
}

// Reads a positive decimal count at the front of rest; false when there is none.
bool takeCount(std::string_view& rest, int& count) {
    const auto* begin = rest.data();
    const auto* end = rest.data() + rest.size();
    const auto [next, error] = std::from_chars(begin, end, count);
    // from_chars accepts a leading minus, so without the sign test "n5.-2" would yield -2 places.
    // Zero passes here because "n5.0" is valid; the callers check a width for at least 1
    // themselves. A number too large for int fails through the error code.
    if (error != std::errc() || next == begin || count < 0) {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(next - begin));
    return true;
}

Result<Picture> numeric(std::string_view pictureText, std::string_view rest) {
    NumberPicture picture;
    picture.separators = rest.front() == 'N';
    rest.remove_prefix(1);
    // The flags may stand in either order and may repeat.
    while (!rest.empty() && (rest.front() == '$' || rest.front() == '-')) {
        (rest.front() == '$' ? picture.currency : picture.negativeAllowed) = true;
        rest.remove_prefix(1);
    }
    picture.negativeAllowed = picture.negativeAllowed || picture.currency;
    if (!takeCount(rest, picture.width) || picture.width < 1 || picture.width > 40) {
        return unknown(pictureText);
    }
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        // The point and one integer digit need two positions besides the decimals: "n4.2" passes
        // with 2 + 2 = 4, "n3.2" is refused.
        if (!takeCount(rest, picture.places) || picture.places > Decimal::kMaxPlaces ||
            picture.places + 2 > picture.width) {
            return unknown(pictureText);
        }
    }
    if (!rest.empty() && rest.front() == 'B') {
        picture.blankWhenZero = true;
        rest.remove_prefix(1);
    }
    if (!rest.empty()) {
        return unknown(pictureText);
    }
    return Picture{picture};
}

} // namespace

Result<Picture> parsePicture(std::string_view pictureText) {
    std::string_view rest = pictureText;
    if (!rest.empty() && rest.front() == '@') {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return unknown(pictureText);
    }
    const char letter = rest.front();
    if (letter == 's' || letter == 'S') {
        rest.remove_prefix(1);
        int width = 0;
        if (!takeCount(rest, width) || width < 1 || !rest.empty()) {
            return unknown(pictureText);
        }
        return Picture{TextPicture{static_cast<std::size_t>(width)}};
    }
    if (letter == 'd' || letter == 'D') {
        // The text is not empty here, so substr(1) cannot throw; a bare "d" leaves nothing to
        // compare and is refused like "d2".
        if (rest.substr(1) != "1") {
            return Result<Picture>::failure("The date picture \"" + std::string(pictureText) +
                                            "\" is not supported; dates use d1.");
        }
        return Picture{DatePicture{1}};
    }
    if (letter == 'n' || letter == 'N') {
        return numeric(pictureText, rest);
    }
    return unknown(pictureText);
}

namespace {

template <class Kind> Result<Kind> pictureOfKind(std::string_view pictureText, const char* what) {
    const auto picture = parsePicture(pictureText);
    if (!picture) {
        return Result<Kind>::failure(picture.message());
    }
    // get_if gives null when the text parsed as another kind, such as "n5" passed to textPicture.
    // That case gets its own message, while a failed parse keeps the parser's.
    if (const auto* wanted = std::get_if<Kind>(&picture.value())) {
        return *wanted;
    }
    return Result<Kind>::failure("\"" + std::string(pictureText) + "\" is not " + what + ".");
}

} // namespace

Result<TextPicture> textPicture(std::string_view pictureText) {
    return pictureOfKind<TextPicture>(pictureText, "a text picture");
}
Result<DatePicture> datePicture(std::string_view pictureText) {
    return pictureOfKind<DatePicture>(pictureText, "a date picture");
}
Result<NumberPicture> numberPicture(std::string_view pictureText) {
    return pictureOfKind<NumberPicture>(pictureText, "a number picture");
}

} // namespace shv::catalogue
