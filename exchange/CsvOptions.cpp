/*
 * Holds the starting values of the CSV options and changes them from text commands of the form
 * NAME=value. A command is upper-cased and stripped of blanks, split at its first equals sign and
 * matched by name; the small take functions then parse numbers and byte codes from the front of
 * the value. Each known command answers with the setting as it was before, and a bare name only
 * asks. Several commands can be given in one string, each after a slash.
 */
#include "exchange/CsvOptions.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace shv::exchange {

// The buffer holds at least two records: with a record length of 400 it is 1024 bytes if the mode
// denies others access and 800 if not.
CsvOptions CsvOptions::defaults(storage::os::OpenMode mode, std::size_t recordLength) {
    CsvOptions options;
    const auto share = mode.share();
    const bool denies = share == storage::os::OpenMode::kDenyAll ||
                        share == storage::os::OpenMode::kDenyWrite ||
                        share == storage::os::OpenMode::kDenyRead;
    options.quickScan = denies;
    options.bufferSize = std::max<std::size_t>(denies ? 1024 : 512, 2 * recordLength);
    return options;
}

namespace {

// The option text as it is matched: upper case, blanks dropped.
std::string normalised(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == ' ')
            continue;
        result.push_back(base::upperAscii(c));
    }
    return result;
}

// A decimal number at the start of `text`, advancing past it; none when no digit is there.
// Saturates rather than overflowing, so that a huge count is still seen as too large.
std::optional<std::uint64_t> takeNumber(std::string_view& text) {
    std::size_t used = 0;
    std::uint64_t value = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        const auto digit = static_cast<std::uint64_t>(text[used] - '0');
        // The limit is tested before multiplying, because the product itself could wrap round to a
        // small number. Once saturated, the value stays so for the remaining digits.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
        ++used;
    }
    if (used == 0)
        return std::nullopt;
    text.remove_prefix(used);
    return value;
}

// Takes one byte value from 0 to 255. The digits are consumed even if the number is refused, so
// callers give up at that point.
std::optional<std::uint8_t> takeCode(std::string_view& text) {
    const auto code = takeNumber(text);
    if (!code || *code > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*code);
}

// "n,c1,...,cn": a count and exactly that many codes (more text after them is ignored).
std::optional<std::string> takeCodeList(std::string_view text) {
    const auto count = takeNumber(text);
    // Each code needs at least a comma and a digit, so a count above the remaining length cannot
    // be met and is refused before the loop.
    if (!count || *count == 0 || *count > text.size())
        return std::nullopt;
    std::string sequence;
    // "2,13,10" gives carriage return and line feed; "2,13" fails at the second code, and the
    // caller then keeps its old sequence.
    for (std::uint64_t i = 0; i < *count; ++i) {
        if (text.empty() || text.front() != ',')
            return std::nullopt;
        text.remove_prefix(1);
        const auto code = takeCode(text);
        if (!code)
            return std::nullopt;
        sequence.push_back(static_cast<char>(*code));
    }
    return sequence;
}

enum class Switch { kOn, kOff, kNeither };

// Only the start of the value is compared, so text after ON or OFF does not matter.
Switch switchValue(std::string_view value) {
    if (value.starts_with("OFF"))
        return Switch::kOff;
    if (value.starts_with("ON"))
        return Switch::kOn;
    return Switch::kNeither;
}

std::string onOff(bool on) {
    return on ? "ON" : "OFF";
}

} // namespace

std::string applyCsvOption(CsvOptions& options, std::string_view text, std::size_t recordLength) {
    const std::string command = normalised(text);
    const std::size_t equals = command.find('=');
    // name and value are views into command, which therefore has to outlive them. Without an
    // equals sign, name is the whole command.
    const std::string_view name = std::string_view(command).substr(0, equals);
    const bool setting = equals != std::string::npos;
    std::string_view value =
        setting ? std::string_view(command).substr(equals + 1) : std::string_view{};

    if (name == "FIELDDELIMITER") {
        std::string answer = options.fieldDelimiter;
        if (setting)
            if (auto sequence = takeCodeList(value))
                options.fieldDelimiter = std::move(*sequence);
        return answer;
    }
    if (name == "COMMA") {
        // This answer is a single code, so it is empty while the delimiter has more than one byte.
        // The cast keeps codes above 127 from coming out negative.
        std::string answer =
            options.fieldDelimiter.size() == 1
                ? std::to_string(static_cast<std::uint8_t>(options.fieldDelimiter[0]))
                : std::string{};
        if (setting)
            if (auto code = takeCode(value))
                options.fieldDelimiter = std::string(1, static_cast<char>(*code));
        return answer;
    }
    if (name == "QUOTE") {
        std::string answer = std::to_string(options.quote);
        if (setting)
            if (auto code = takeCode(value))
                options.quote = *code;
        return answer;
    }
    if (name == "ALWAYSQUOTE" || name == "QUICKSCAN") {
        bool& flag = name == "ALWAYSQUOTE" ? options.alwaysQuote : options.quickScan;
        std::string answer = onOff(flag);
        // A value that is neither ON nor OFF leaves these two flags unchanged.
        if (setting && switchValue(value) != Switch::kNeither)
            flag = switchValue(value) == Switch::kOn;
        return answer;
    }
    if (name == "ENDOFRECORD") {
        std::string answer = options.endOfRecord;
        if (setting)
            if (auto sequence = takeCodeList(value))
                options.endOfRecord = std::move(*sequence);
        return answer;
    }
    if (name == "ENDOFRECORDINQUOTE" || name == "CTRLZISEOF") {
        bool& flag = name == "CTRLZISEOF" ? options.ctrlZIsEof : options.endOfRecordInQuote;
        std::string answer = onOff(flag);
        // Unlike the flags above, these two are turned on by any value that does not start with
        // OFF, even an empty one.
        if (setting)
            flag = switchValue(value) != Switch::kOff;
        return answer;
    }
    if (name == "FILEBUFFERS") {
        std::string answer = std::to_string(options.bufferSize);
        if (setting) {
            const auto blocks = takeNumber(value);
            // A count of 0 or one at or above the limit keeps the old size. The test comes before
            // the multiplication, so a saturated count never reaches it.
            if (blocks && *blocks != 0 && *blocks < kMaxFileBufferBlocks)
                options.bufferSize =
                    std::max<std::size_t>(*blocks * kFileBufferBlock, recordLength);
        }
        return answer;
    }
    return {};
}

void applyCsvOptionText(CsvOptions& options, std::string_view text, std::size_t recordLength) {
    // Text before the first slash is skipped, and without a slash nothing is applied.
    // "/COMMA=59/QUICKSCAN=ON" runs two commands from left to right, so the later of two settings
    // for one option wins; their answers are dropped.
    std::size_t slash = text.find('/');
    while (slash != std::string_view::npos) {
        const std::size_t next = text.find('/', slash + 1);
        const std::size_t length =
            next == std::string_view::npos ? text.size() - slash - 1 : next - slash - 1;
        applyCsvOption(options, text.substr(slash + 1, length), recordLength);
        slash = next;
    }
}

} // namespace shv::exchange
