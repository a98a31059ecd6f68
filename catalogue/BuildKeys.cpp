#include "catalogue/BuildKeys.h"

#include <string>

namespace shv::catalogue {

namespace {

std::string bracketed(std::string_view first, std::string_view second) {
    std::string text(first);
    text += " (";
    text += second;
    text += ')';
    return text;
}

} // namespace

void BUILDKEYS(BookRecord& MOV) {
    MOV.TITLEKEY.assign(bracketed(MOV.TITLE.trimmed(), MOV.AUTHOR.trimmed()));
    MOV.AUTHORKEY.clear();
    if (!MOV.AUTHOR.isBlank()) {
        MOV.AUTHORKEY.assign(bracketed(MOV.AUTHOR.trimmed(), MOV.TITLE.trimmed()));
    }
}

} // namespace shv::catalogue
