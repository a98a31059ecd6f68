/*
 * Turns the texts of one command into a checked list of assignments, then writes that list to a
 * record. Parsing needs no record, so mistakes in labels are found before any value is examined;
 * whether a value suits its field is decided only when the list is applied.
 */
#include "tools/shv/BookEdits.h"

#include <algorithm>

namespace shv::tool {

using catalogue::Outcome;
using catalogue::Result;

Result<std::vector<BookAssignment>> parseBookEdits(const std::vector<std::string>& texts,
                                                   std::span<const std::uint16_t> setByCommand,
                                                   const std::string& why) {
    using Edits = Result<std::vector<BookAssignment>>;
    std::vector<BookAssignment> edits;
    for (const std::string& text : texts) {
        auto assignment = parseBookAssignment(text);
        if (!assignment) {
            return Edits::failure(assignment.message());
        }
        const std::uint16_t field = assignment->field;
        // Compared by field number, after the label has been looked up, so the spelling of the
        // label plays no part.
        if (std::find(setByCommand.begin(), setByCommand.end(), field) != setByCommand.end()) {
            return Edits::failure(bookFieldLabel(field) + " " + why);
        }
        if (editsField(edits, field)) {
            return Edits::failure(bookFieldLabel(field) + " is set twice");
        }
        edits.push_back(std::move(assignment.value()));
    }
    return edits;
}

Outcome applyBookEdits(catalogue::BookRecord& record, const std::vector<BookAssignment>& edits) {
    // The edits go to a copy, which replaces the record only when all have succeeded. If the third
    // of three is refused, the first two are dropped with the copy.
    catalogue::BookRecord changed = record;
    for (const BookAssignment& edit : edits) {
        if (Outcome applied = setBookField(changed, edit.field, edit.value); !applied) {
            return applied;
        }
    }
    record = changed;
    return Outcome::success();
}

bool editsField(const std::vector<BookAssignment>& edits, std::uint16_t field) {
    return std::any_of(edits.begin(), edits.end(),
                       [field](const BookAssignment& edit) { return edit.field == field; });
}

} // namespace shv::tool
