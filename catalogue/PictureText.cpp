#include "catalogue/Picture.h"

namespace shv::catalogue {

std::string formatText(const TextPicture& picture, std::string_view text) {
    text = text.substr(0, picture.width);
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

Result<std::string> parseText(const TextPicture& picture, std::string_view typed) {
    if (typed.size() > picture.width) {
        return Result<std::string>::failure("The text is longer than " +
                                            std::to_string(picture.width) + " characters.");
    }
    return std::string(typed);
}

} // namespace shv::catalogue
