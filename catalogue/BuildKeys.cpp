/*
 * Derives the title and author display texts from TITLE and AUTHOR, either always or only where
 * they are blank.
 */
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

void buildTitleKey(BookRecord& MOV) {
    MOV.TITLEKEY.assign(bracketed(MOV.TITLE.trimmed(), MOV.AUTHOR.trimmed()));
}

void buildAuthorKey(BookRecord& MOV) {
    // Clearing first keeps an old text from surviving when the author is now blank.
    MOV.AUTHORKEY.clear();
    if (!MOV.AUTHOR.isBlank()) {
        MOV.AUTHORKEY.assign(bracketed(MOV.AUTHOR.trimmed(), MOV.TITLE.trimmed()));
    }
}

} // namespace

void BUILDKEYS(BookRecord& MOV) {
    buildTitleKey(MOV);
    buildAuthorKey(MOV);
}

void fillBlankKeys(BookRecord& MOV) {
    if (MOV.TITLE.isBlank()) {
        return;
    }
    if (MOV.TITLEKEY.isBlank()) {
        buildTitleKey(MOV);
    }
    // Each key is tested separately; with a blank author this one simply stays blank.
    if (MOV.AUTHORKEY.isBlank()) {
        buildAuthorKey(MOV);
    }
}

} // namespace shv::catalogue
