/*
 * Shows text cut to the picture's width and checks typed text against that same width.
 */
#include "catalogue/Picture.h"
#include "storage/table/Blanks.h"

namespace shv::catalogue {

std::string formatText(const TextPicture& picture, std::string_view text) {
    // Trimming follows the cut, so blanks at the cut end go too: width 5 turns "AB   CD" into
    // "AB".
    return std::string(storage::withoutTrailingBlanks(text.substr(0, picture.width)));
}

Result<std::string> parseText(const TextPicture& picture, std::string_view typed) {
    if (typed.size() > picture.width) {
        return Result<std::string>::failure("The text is longer than " +
                                            std::to_string(picture.width) + " characters.");
    }
    return std::string(typed);
}

} // namespace shv::catalogue
