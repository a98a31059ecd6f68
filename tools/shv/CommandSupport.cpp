/*
 * Turns failures into one message line and an exit status, and reads the record id that commands
 * take with --id. A caller can return the status it gets straight away when it is not zero.
 */
#include "tools/shv/CommandSupport.h"

#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"

#include <charconv>

namespace shv::tool {

int usageError(const Console& console, std::string_view command, const std::string& message) {
    console.message(std::string(command) + ": " + message);
    return kExitUsage;
}

int fileError(const Console& console, const std::string& what, const storage::Status& status) {
    console.message(what + ": " + statusText(status));
    return kExitUsage;
}

// The whole text must be consumed, so "12x" and "12 " are refused, and so is "4294967296", which
// overflows 32 bits. Zero parses but is no record id.
std::optional<std::uint32_t> parseRecordId(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc() ||
        end != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

int recordIdOption(const ParsedArguments& arguments, const Console& console,
                   std::string_view command, std::uint32_t& recordId) {
    const auto idText = arguments.value("id");
    if (!idText) {
        return usageError(console, command, "--id is missing");
    }
    const auto parsed = parseRecordId(*idText);
    if (!parsed) {
        return usageError(console, command, "'" + *idText + "' is no record id");
    }
    // Written only on success; after an error the caller's variable keeps its value.
    recordId = *parsed;
    return kExitOk;
}

} // namespace shv::tool
