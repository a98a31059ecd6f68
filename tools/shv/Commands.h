#pragma once

#include "tools/shv/Arguments.h"
#include "tools/shv/Console.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace shv::tool {

// A command of the tool: its name, what it takes, one line on what it does, the options it
// accepts and the function that runs it (returning the exit status).
struct CommandDeclaration {
    std::string_view name;
    std::string_view synopsis; // "FILE [--force]"
    std::string_view summary;
    std::span<const OptionDeclaration> options;
    int (*run)(const ParsedArguments& arguments, const Console& console);
    std::size_t positionalCount = 1; // the arguments it takes besides its options
    // An option that stands instead of the positional arguments ("report --list").
    std::string_view instead = {};
};

int runCreate(const ParsedArguments& arguments, const Console& console);
int runCheck(const ParsedArguments& arguments, const Console& console);
int runDump(const ParsedArguments& arguments, const Console& console);
int runAdd(const ParsedArguments& arguments, const Console& console);
int runPut(const ParsedArguments& arguments, const Console& console);
int runDelete(const ParsedArguments& arguments, const Console& console);
int runBuild(const ParsedArguments& arguments, const Console& console);
int runExport(const ParsedArguments& arguments, const Console& console);
int runImport(const ParsedArguments& arguments, const Console& console);
int runReport(const ParsedArguments& arguments, const Console& console);
int runFind(const ParsedArguments& arguments, const Console& console);

std::span<const CommandDeclaration> commands();

// The whole tool: the arguments after the program name, the exit status back.
int runTool(std::span<const std::string> arguments, const Console& console);

} // namespace shv::tool
