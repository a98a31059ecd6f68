// shv: the command-line tool for catalogue files.
#include "tools/shv/Commands.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return shv::tool::runTool(arguments, shv::tool::Console{});
}
