// shv: the command-line tool for catalogue files.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

void printUsage(std::FILE* out) {
    std::fputs("Usage: shv COMMAND [ARGUMENTS]\n"
               "\n"
               "Create, check, dump, import, export and edit Shelvarium catalogue files.\n"
               "\n"
               "Options:\n"
               "  --help       show this text and exit\n"
               "  --version    show the version and exit\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::printf("shv %s\n", SHV_VERSION);
        return kExitOk;
    }
    std::fprintf(stderr, "shv: unknown command '%s'\n\n", argv[1]);
    printUsage(stderr);
    return kExitUsage;
}
