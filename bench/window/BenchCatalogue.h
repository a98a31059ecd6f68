#pragma once

#include <cstdint>
#include <string>

namespace shv::bench::window {

// The catalogue the window benchmark runs on: the header record and `books` books with titles,
// authors (a few thousand, some books without one), twelve categories and notes, the same
// every time for the same `seed`. One book in a thousand has the word "marginalia" in its
// notes, which the benchmark's find looks for.
struct BenchCatalogue {
    std::uint32_t books = 100000;
    std::uint32_t seed = 1;
};

inline constexpr const char* kFindWord = "marginalia";

// Writes the catalogue at `path` (replacing it) through the engine: the records streamed in
// one run, then every key built, as an import makes them. Returns an empty text, or what
// failed.
std::string writeBenchCatalogue(const std::string& path, const BenchCatalogue& shape);

// The number of records at `path` (the header record included), or -1 when it cannot be read.
long countRecords(const std::string& path);

} // namespace shv::bench::window
