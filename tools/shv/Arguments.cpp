/*
 * Splits a command line into positional texts and options in one pass from left to right, checking
 * each option against the command's declarations as it is met. The first problem ends the parse
 * with a message, so a caller gets either a complete result or none. Options are kept as lists of
 * values under their names, which lets flags, single values and repeated ones share one map.
 */
#include "tools/shv/Arguments.h"

namespace shv::tool {

using catalogue::Result;

bool ParsedArguments::has(std::string_view option) const {
    return options_.find(option) != options_.end();
}

std::optional<std::string> ParsedArguments::value(std::string_view option) const {
    const auto found = options_.find(option);
    if (found == options_.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second.front();
}

std::vector<std::string> ParsedArguments::values(std::string_view option) const {
    const auto found = options_.find(option);
    return found == options_.end() ? std::vector<std::string>{} : found->second;
}

void ParsedArguments::addOption(std::string_view option, std::string value) {
    options_[std::string(option)].push_back(std::move(value));
}

Result<ParsedArguments> parseArguments(std::span<const std::string> arguments,
                                       std::span<const OptionDeclaration> options,
                                       std::size_t positionalCount) {
    using Parsed = Result<ParsedArguments>;
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only two dashes start an option, so "-" and "-5" are positional.
        if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            parsed.addPositional(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = std::string_view(argument).substr(2);
        std::optional<std::string> inlineValue;
        // Split at the first equals sign: "--set=TITLE=Emma" gives the name "set" and the value
        // "TITLE=Emma". "--set=" gives an empty value, which still counts as given.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionDeclaration* declared = nullptr;
        for (const OptionDeclaration& candidate : options) {
            if (candidate.name == name) {
                declared = &candidate;
            }
        }
        if (declared == nullptr) {
            return Parsed::failure("unknown option '--" + std::string(name) + "'");
        }
        if (!declared->repeatable && parsed.has(name)) {
            return Parsed::failure("option '--" + std::string(name) + "' is given twice");
        }
        if (!declared->takesValue) {
            if (inlineValue) {
                return Parsed::failure("option '--" + std::string(name) + "' takes no value");
            }
            // The empty string is a placeholder that makes has() true for a flag.
            parsed.addOption(name, std::string());
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) {
                return Parsed::failure("option '--" + std::string(name) + "' needs a value");
            }
            // The next argument is taken whatever it looks like, so "--set --force" gives "set"
            // the value "--force". Advancing i keeps it from being parsed again.
            inlineValue = arguments[++i];
        }
        parsed.addOption(name, std::move(*inlineValue));
    }
    // Checked last, when all positional texts are known. Commands rely on it when they take the
    // first one without testing; index positionalCount is the first surplus one.
    if (parsed.positional().size() != positionalCount) {
        if (parsed.positional().size() < positionalCount) {
            return Parsed::failure("a file name is missing");
        }
        return Parsed::failure("unexpected argument '" + parsed.positional()[positionalCount] +
                               "'");
    }
    return parsed;
}

} // namespace shv::tool
