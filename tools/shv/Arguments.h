#pragma once

#include "catalogue/Result.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shv::tool {

// An option a command accepts: "--force" (a flag) or "--table NAME" (with a value, also
// written "--table=NAME"). A repeatable option ("--set") may be given any number of times.
struct OptionDeclaration {
    std::string_view name; // without the dashes
    bool takesValue = false;
    bool repeatable = false;
};

// A command line after parsing: the positional arguments and the options given.
class ParsedArguments {
public:
    const std::vector<std::string>& positional() const { return positional_; }
    bool has(std::string_view option) const;
    // The value of an option given once; none when it was not given.
    std::optional<std::string> value(std::string_view option) const;
    // Every value of a repeatable option, in command-line order.
    std::vector<std::string> values(std::string_view option) const;

    void addPositional(std::string text) { positional_.push_back(std::move(text)); }
    void addOption(std::string_view option, std::string value);

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::vector<std::string>, std::less<>> options_;
};

// Parses the arguments after the command name against the options the command accepts and
// the number of positional arguments it takes. Refused, with a message for the user, for an
// unknown option, an option without its value, a non-repeatable option given twice, or a
// wrong number of positional arguments. "--" ends the options; what follows is positional.
catalogue::Result<ParsedArguments> parseArguments(std::span<const std::string> arguments,
                                                  std::span<const OptionDeclaration> options,
                                                  std::size_t positionalCount);

} // namespace shv::tool
