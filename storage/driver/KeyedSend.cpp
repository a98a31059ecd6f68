// The engine driver: SEND options (TCF, FULLBUILD, FLAGS, PNM=) and the properties it answers.
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/TableEntries.h"
#include "storage/table/AsciiCase.h"
#include "storage/table/Blanks.h"

#include <algorithm>
#include <charconv>

namespace shv::storage {
namespace {

// Answers text commands and named properties for a table, comparing names in an upper-cased copy
// so that letter case does not matter. An option in send() is tested against one form after
// another and the first match returns, with the answer holding the setting as it stood before any
// new value is stored. The FULLBUILD switch and the build's progress step live in the table's
// KeyedTable, so both entry points see the same switch. send() needs that state to exist, while
// the property calls also cope with a file that has none.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = upperAscii(c);
    }
    return result;
}

// substr stops at the end of a short text, so a text shorter than the prefix compares unequal
// instead of reading past its end. Only the start counts: "ONLY" starts with "ON".
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The text after the first '=' (none when there is no '=').
std::optional<std::string_view> valueAfterEquals(std::string_view text) {
    // The first '=' splits the text, so "FLAGS=1=2" yields "1=2", which is then no number.
    // "FLAGS=" yields an empty value, which differs from none: a value was given. The result is a
    // view into `text`, which must outlive it.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return text.substr(equals + 1);
}

// A whole number from 0 to 4294967295, blanks around it allowed; none for any other text.
std::optional<std::uint32_t> unsignedNumber(std::string_view text) {
    // from_chars skips no leading blanks, so they are cut off first.
    const std::string_view digits = withoutBlanks(text);
    std::uint32_t number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Both tests are needed: ec catches empty text, a sign and overflow (4294967296), while the
    // end pointer catches trailing text, as in "12a", where from_chars succeeds after the 12.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

Status KeyedDriver::send(DeclaredFile& file, std::string_view option, std::string& answer) {
    KeyedTable& table = *tableOf(file);
    // Upper-casing goes byte by byte and keeps the length, so an offset found in `text` is also
    // valid in `option`, where the caller's spelling is kept.
    const std::string text = upper(option);
    // Matched anywhere in the option and before the other forms, so an option containing "TCF"
    // never reaches them.
    if (text.find("TCF") != std::string::npos) {
        answer = table.file->controlFileName();
        const auto at = text.find("TCF");
        // The new name is cut from `option`, not `text`, to keep its letter case: "tcf=Ab.tcf" is
        // found at 0, the rest is "=Ab.tcf" and the name set is "Ab.tcf". The '=' must follow TCF
        // directly, otherwise the option only asks for the name.
        const std::string_view rest = std::string_view(option).substr(at + 3);
        if (!rest.empty() && rest.front() == '=') {
            table.file->setControlFileName(std::string(withoutBlanks(rest.substr(1))));
        }
        return Status::success();
    }
    if (startsWith(withoutBlanks(text), "FULLBUILD")) {
        // Taken before the assignment below, so "FULLBUILD=ON" on a table where it was off answers
        // "OFF".
        answer = table.fullBuild ? "ON" : "OFF";
        if (auto value = valueAfterEquals(text)) {
            // A value that does not start with ON switches it off, the empty one of "FULLBUILD="
            // included.
            table.fullBuild = startsWith(withoutBlanks(*value), "ON");
        }
        return Status::success();
    }
    if (startsWith(withoutBlanks(text), "FLAGS")) {
        // The second argument is true only when a value follows '=', so a plain "FLAGS" begins in
        // the same way as the reads do.
        if (Status s = begin(table, valueAfterEquals(text).has_value()); !s) {
            return s;
        }
        std::optional<BookkeepingValue> value;
        if (Status s = checked(table, findBookkeeping(table.tree(), table.tableId,
                                                      entrykind::kTableItself, value));
            !s) {
            return s;
        }
        // The search succeeded but the table has no such entry, so there are no flags to answer or
        // change.
        if (!value) {
            return Status::failure(error::kAccessDenied);
        }
        // The flags are the second half of the entry. The answer is the old number, even when a
        // new one is written below.
        answer = std::to_string(value->second);
        if (auto given = valueAfterEquals(text)) {
            const std::optional<std::uint32_t> flags = unsignedNumber(*given);
            if (!flags) {
                return Status::success(); // not a number: the flags stay
            }
            // Only the second half is replaced; the first goes back as it was read.
            value->second = *flags;
            return checked(table, writeBookkeeping(table.tree(), table.tableId,
                                                   entrykind::kTableItself, *value));
        }
        return Status::success();
    }
    if (const auto at = text.find("PNM="); at != std::string::npos) {
        if (Status s = begin(table, false); !s) {
            return s;
        }
        // The name after "PNM=" (4 characters) is upper-cased for the search, so a caller can pass
        // a name in either case.
        const std::string after = upper(withoutBlanks(std::string_view(option).substr(at + 4)));
        std::optional<std::string> next;
        if (Status s = checked(table, nextTableName(table.tree(), after, next)); !s) {
            return s;
        }
        // An empty answer means that no further name was found, which ends a walk that feeds each
        // answer back in as the next "PNM=" name.
        answer = next.value_or(std::string());
        return Status::success();
    }
    // Anything else ("QUICKSCAN=on" around the reports) is accepted and changes nothing.
    return Status::success();
}

namespace {

// Types without a case here give an empty text, so FIELD:TYPE still succeeds for them.
const char* typeName(FieldType type) {
    switch (type) {
    case FieldType::Byte:
        return "BYTE";
    case FieldType::Short:
        return "SHORT";
    case FieldType::UShort:
        return "USHORT";
    case FieldType::Date:
        return "DATE";
    case FieldType::Time:
        return "TIME";
    case FieldType::Long:
        return "LONG";
    case FieldType::ULong:
        return "ULONG";
    case FieldType::SReal:
        return "SREAL";
    case FieldType::Real:
        return "REAL";
    case FieldType::Decimal:
        return "DECIMAL";
    case FieldType::PDecimal:
        return "PDECIMAL";
    case FieldType::String:
        return "STRING";
    case FieldType::CString:
        return "CSTRING";
    case FieldType::PString:
        return "PSTRING";
    case FieldType::Group:
        return "GROUP";
    default:
        return "";
    }
}

} // namespace

// Properties by name, fields, keys and memos numbered from 1 by `index`:
//   FULLBUILD (get and set, as the option), PROGRESS (get and set: the build's progress step
//   in percent, 0 = none), NAME, FIELDS, KEYS, MEMOS, RECORDLENGTH;
//   FIELD:LABEL, FIELD:TYPE, FIELD:SIZE (total bytes), FIELD:PLACE (offset),
//   FIELD:DIMENSION (elements), FIELD:PLACES (decimal places), FIELD:PICTURE;
//   KEY:LABEL, KEY:ATTRIBUTES, KEY:COMPONENTS; MEMO:LABEL, MEMO:SIZE.
Status KeyedDriver::getProperty(DeclaredFile& file, std::string_view property, int index,
                                std::string& value) {
    KeyedTable* table = tableOf(file);
    // Without table state the program's own declaration answers, so the layout can be asked for
    // then too.
    const TableDeclaration& layout = table != nullptr ? table->usedLayout : file.declaration;
    const std::string name = upper(property);
    // Turns the 1-based index into a subscript: index 3 reads element 2. Each branch that uses it
    // first refuses an index below 1 or past the end of its list.
    const auto at = static_cast<std::size_t>(index - 1);
    if (name == "FULLBUILD") {
        // && binds tighter than ?:, so a file without table state answers "OFF".
        value = table != nullptr && table->fullBuild ? "ON" : "OFF";
    } else if (name == "PROGRESS") {
        value = std::to_string(table != nullptr ? table->progressStep : 0);
    } else if (name == "NAME") {
        value = fullName(file);
    } else if (name == "FIELDS") {
        value = std::to_string(layout.fields.size());
    } else if (name == "KEYS") {
        value = std::to_string(layout.keys.size());
    } else if (name == "MEMOS") {
        value = std::to_string(layout.memos.size());
    } else if (name == "RECORDLENGTH") {
        value = std::to_string(layout.recordLength);
    } else if (startsWith(name, "FIELD:")) {
        if (index < 1 || at >= layout.fields.size()) {
            return Status::failure(error::kUnsupportedFunction);
        }
        const FieldDeclaration& field = layout.fields[at];
        // 6 is the length of "FIELD:", so "FIELD:TYPE" leaves "TYPE"; the key and memo branches
        // cut 4 and 5 in the same way.
        const std::string what = name.substr(6);
        if (what == "LABEL") {
            value = field.label;
        } else if (what == "TYPE") {
            value = typeName(field.type);
        } else if (what == "SIZE") {
            value = std::to_string(field.totalSize);
        } else if (what == "PLACE") {
            value = std::to_string(field.offset);
        } else if (what == "DIMENSION") {
            value = std::to_string(field.elements);
        } else if (what == "PLACES") {
            value = std::to_string(field.places);
        } else if (what == "PICTURE") {
            value = field.picture;
        } else {
            return Status::failure(error::kUnsupportedFunction);
        }
    } else if (startsWith(name, "KEY:")) {
        if (index < 1 || at >= layout.keys.size()) {
            return Status::failure(error::kUnsupportedFunction);
        }
        const KeyDeclaration& key = layout.keys[at];
        const std::string what = name.substr(4);
        if (what == "LABEL") {
            value = key.label;
        } else if (what == "ATTRIBUTES") {
            value = std::to_string(key.attributes);
        } else if (what == "COMPONENTS") {
            value = std::to_string(key.components.size());
        } else {
            return Status::failure(error::kUnsupportedFunction);
        }
    } else if (startsWith(name, "MEMO:")) {
        if (index < 1 || at >= layout.memos.size()) {
            return Status::failure(error::kUnsupportedFunction);
        }
        const MemoDeclaration& memo = layout.memos[at];
        const std::string what = name.substr(5);
        if (what == "LABEL") {
            value = memo.label;
        } else if (what == "SIZE") {
            value = std::to_string(memo.size);
        } else {
            return Status::failure(error::kUnsupportedFunction);
        }
    } else {
        // On this and the other failures `value` keeps what the caller had in it.
        return Status::failure(error::kUnsupportedFunction);
    }
    return Status::success();
}

Status KeyedDriver::setProperty(DeclaredFile& file, std::string_view property, int index,
                                std::string_view value) {
    (void)index;
    KeyedTable* table = tableOf(file);
    const std::string name = upper(property);
    // Without table state there is nowhere to keep a setting, so the call falls through to the
    // failure at the end, as it does for the read-only properties.
    if (name == "FULLBUILD" && table != nullptr) {
        // The upper-cased temporary lives until the end of this statement, long enough for the
        // view that startsWith takes of it.
        table->fullBuild = startsWith(upper(withoutBlanks(value)), "ON");
        return Status::success();
    }
    if (name == "PROGRESS" && table != nullptr) {
        const std::optional<std::uint32_t> step = unsignedNumber(value);
        // 0 to 100 is accepted; "101", "-1" or an empty text fails and leaves the earlier step in
        // place. FLAGS in send() differs: there a text that is no number still succeeds.
        if (!step || *step > 100) {
            return Status::failure(error::kUnsupportedFunction);
        }
        table->progressStep = *step;
        return Status::success();
    }
    return Status::failure(error::kUnsupportedFunction);
}

} // namespace shv::storage
