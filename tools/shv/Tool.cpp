/*
 * Takes the command line from its raw words to the exit status of one command. A single table of
 * declarations drives it: runTool looks the first word up there, parses the rest against that
 * entry's options and positional count, and calls the entry's function. The usage texts are
 * printed from the same table, so a command added there is both found and listed. Help and results
 * go to the console's out stream, while usage shown because of a mistake goes to err.
 */
#include "tools/shv/Commands.h"
#include "tools/shv/ExitCode.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace shv::tool {

namespace {

constexpr OptionDeclaration kCreateOptions[] = {{"force"}};
constexpr OptionDeclaration kDumpOptions[] = {{"table", true}};
// The first true marks an option that takes a value, the second one that may be repeated: --set
// has both, --deleted is a bare flag.
constexpr OptionDeclaration kAddOptions[] = {{"set", true, true}, {"deleted"}};
constexpr OptionDeclaration kPutOptions[] = {{"id", true}, {"set", true, true}};
constexpr OptionDeclaration kDeleteOptions[] = {{"id", true}};
constexpr OptionDeclaration kBuildOptions[] = {{"key", true}, {"full"}};
constexpr OptionDeclaration kFindOptions[] = {{"ignore-case"}};
constexpr OptionDeclaration kReportOptions[] = {{"pages", true},  {"pdf", true},  {"list"},
                                                {"sort", true},   {"from", true}, {"to", true},
                                                {"fields", true}, {"notes"}};

// The order here is the order in the help text. The size is written out: an entry beyond 11 does
// not compile, but one too few leaves an empty declaration at the end, which the help would print.
// A 2 after the function is the number of positional arguments, and "list" names the option that
// may stand in place of them.
constexpr std::array<CommandDeclaration, 11> kDeclarations = {{
    {"create", "FILE [--force]",
     "make a new catalogue holding only its header record (--force replaces a file)",
     kCreateOptions, runCreate},
    {"check",
     "FILE",
     "check the file and its tables; exit status 1 when a problem is found",
     {},
     runCheck},
    {"dump", "FILE [--table NAME]",
     "print every row of a table (the first one) as one JSON object per line", kDumpOptions,
     runDump},
    {"add", "FILE --set LABEL=VALUE ... [--deleted]",
     "add a book as a save does and print its record id", kAddOptions, runAdd},
    {"put", "FILE --id N --set LABEL=VALUE ...",
     "change fields of the row with record id N in place; a new title or author\n"
     "      rebuilds MOV:TITLEKEY and MOV:AUTHORKEY",
     kPutOptions, runPut},
    {"delete", "FILE --id N", "delete the row with record id N", kDeleteOptions, runDelete},
    {"build", "FILE [--key LABEL] [--full]",
     "build every key, or one; --full builds them from scratch", kBuildOptions, runBuild},
    {"export",
     "FILE CSV",
     "write every record of the catalogue into the comma-delimited file CSV",
     {},
     runExport,
     2},
    {"import",
     "CSV FILE",
     "make the catalogue FILE from every line of the comma-delimited file",
     {},
     runImport,
     2},
    {"find", "FILE TEXT [--ignore-case]",
     "print every live book whose record holds TEXT, as the window's find lists them:\n"
     "      one JSON object a line with its record id and title",
     kFindOptions, runFind, 2},
    {"report", "FILE NAME [--pages FROM-TO] --pdf OUT.pdf | --list",
     "render a report of the catalogue into a PDF file without a window; --list names\n"
     "      the reports; CUSTOMREPORT2 takes --sort FIELD --from A --to B\n"
     "      --fields f1,f2,... [--notes]",
     kReportOptions, runReport, 2, "list"},
}};

void printUsage(std::FILE* out) {
    std::fputs("Usage: shv COMMAND [ARGUMENTS]\n"
               "\n"
               "Create, check, dump, import, export and edit Shelvarium catalogue files.\n"
               "\n"
               "Commands:\n",
               out);
    for (const CommandDeclaration& command : kDeclarations) {
        // A string_view need not end in a zero byte, so each is copied into a string for %s; the
        // copies live until fprintf returns.
        std::fprintf(out, "  %s %s\n      %s\n", std::string(command.name).c_str(),
                     std::string(command.synopsis).c_str(), std::string(command.summary).c_str());
    }
    std::fputs("\n"
               "Field labels are written MOV:TITLE or TITLE, in any case; values are UTF-8 and\n"
               "must fit their field. Text dates take a day number or month/day/year.\n"
               "\n"
               "Options:\n"
               "  --help       show this text and exit (also: shv COMMAND --help)\n"
               "  --version    show the version and exit\n"
               "\n"
               "Exit status: 0 success, 1 check found problems, 2 a usage error or a file that\n"
               "cannot be used.\n",
               out);
}

void printCommandUsage(std::FILE* out, const CommandDeclaration& command) {
    std::fprintf(out, "Usage: shv %s %s\n  %s\n", std::string(command.name).c_str(),
                 std::string(command.synopsis).c_str(), std::string(command.summary).c_str());
}

bool isHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

} // namespace

// The span refers to the constant table itself, so it stays valid for the whole run.
std::span<const CommandDeclaration> commands() {
    return kDeclarations;
}

// Handles the words that are not commands first, then the table. Each path returns an exit status,
// and the command's own status is passed on unchanged.
int runTool(std::span<const std::string> arguments, const Console& console) {
    // Calling the tool with nothing is a usage error: the same text as --help, but on err and with
    // exit status 2.
    if (arguments.empty()) {
        printUsage(console.err);
        return kExitUsage;
    }
    const std::string_view name = arguments.front();
    if (isHelp(name) || name == "help") {
        printUsage(console.out);
        return kExitOk;
    }
    if (name == "--version") {
        std::fprintf(console.out, "shv %s\n", SHV_VERSION);
        return kExitOk;
    }
    for (const CommandDeclaration& command : kDeclarations) {
        if (command.name != name) {
            continue;
        }
        const auto rest = arguments.subspan(1);
        // Help is looked for before parsing, so "shv put --help" works although FILE and --id are
        // missing. The search stops at "--", so in "shv find FILE -- --help" the last word is not
        // taken as a request for help.
        for (const std::string& argument : rest) {
            if (argument == "--") {
                break;
            }
            if (isHelp(argument)) {
                printCommandUsage(console.out, command);
                return kExitOk;
            }
        }
        // For "shv report --list" this is true and the parser is told to expect 0 positional
        // arguments instead of 2. For a command that declares no such option it stays false.
        const bool instead =
            !command.instead.empty() &&
            std::find(rest.begin(), rest.end(), "--" + std::string(command.instead)) != rest.end();
        const auto parsed =
            parseArguments(rest, command.options, instead ? 0 : command.positionalCount);
        if (!parsed) {
            console.message(std::string(command.name) + ": " + parsed.message());
            printCommandUsage(console.err, command);
            return kExitUsage;
        }
        return command.run(parsed.value(), console);
    }
    // Reached only when no entry has this name, since a match returns from inside the loop.
    console.message("unknown command '" + std::string(name) + "'");
    std::fputc('\n', console.err);
    printUsage(console.err);
    return kExitUsage;
}

} // namespace shv::tool
