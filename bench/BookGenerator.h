#pragma once

#include "catalogue/BookRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shv::bench {

// A deterministic synthetic collection: book i is the same record on every run and whatever
// else has been generated, so the benchmark can regenerate any book instead of keeping the
// whole collection in memory, and both stores are given exactly the same books.
//
// The books look like a private collection: titles of 10 to 80 characters from a word list,
// authors from a pool of a few thousand generated names (a few prolific, many occasional),
// a few dozen categories, shelf locations, ISBN-13s (most with a valid check digit), notes of
// a few hundred characters for about a fifth of the books, bought prices and values for some,
// text dates (day numbers written as digits) for some, loans for a few percent, most other
// fields short or blank, and the derived MOV:TITLEKEY / MOV:AUTHORKEY computed by BUILDKEYS.
class BookGenerator {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x5348564245E4C301ULL;

    // The text the find workload searches for: a word of the title and notes vocabulary that
    // is in a few percent of the books (as a whole word or inside notes).
    static constexpr std::string_view kFindNeedle = "lantern";

    explicit BookGenerator(std::uint64_t seed = kDefaultSeed);

    std::uint64_t seed() const { return seed_; }

    // The header record a catalogue starts with: every field cleared except the created and
    // changed stamps.
    void header(catalogue::BookRecord& record) const;
    // Book number `index` (from 0), live (MOV:DELETED 0).
    void book(std::uint32_t index, catalogue::BookRecord& record) const;

    // Which book (from 0) save number `saveNumber` edits in a collection of `books` books.
    // The same book can come up more than once; each save edits its current version.
    std::uint32_t saveTarget(std::uint32_t saveNumber, std::uint32_t books) const;
    // The edited version that save number `saveNumber` writes for the book whose current
    // version is `current`: a new location and condition, sometimes a line of notes added, new
    // changed stamps, the derived keys rebuilt, live.
    void edit(const catalogue::BookRecord& current, std::uint32_t saveNumber,
              catalogue::BookRecord& edited) const;

private:
    std::uint64_t seed_;
    std::vector<std::string> authors_;
    std::vector<std::string> publishers_;
    std::vector<std::string> borrowers_;
    std::int32_t firstBuyDay_ = 0;
    std::int32_t lastBuyDay_ = 0;
    std::int32_t firstCreatedDay_ = 0;
    std::int32_t lastCreatedDay_ = 0;
};

} // namespace shv::bench
