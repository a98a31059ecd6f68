#pragma once

#include <cstdio>
#include <string>

namespace shv::tool {

// Where a command writes: its results to `out`, messages to `err` ("shv: ..." lines).
struct Console {
    std::FILE* out = stdout;
    std::FILE* err = stderr;

    void print(const std::string& line) const { std::fprintf(out, "%s\n", line.c_str()); }
    void message(const std::string& text) const { std::fprintf(err, "shv: %s\n", text.c_str()); }
};

} // namespace shv::tool
