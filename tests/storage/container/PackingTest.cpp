#include "storage/container/Packing.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::initializer_list<int> list) {
    Bytes out;
    for (int v : list)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool hasRunOfFour(const Bytes& area) {
    std::size_t run = 1;
    for (std::size_t i = 1; i < area.size(); ++i) {
        run = area[i] == area[i - 1] ? run + 1 : 1;
        if (run >= 4)
            return true;
    }
    return false;
}

TEST(Packing, EncodesRunsAsTheFormatPrescribes) {
    struct Case {
        const char* name;
        Bytes area;
        Bytes packed;
    };
    const std::vector<Case> cases{
        {"run at the start", text("AAAAb"), bytesOf({1, 'A', 3, 1, 'b'})},
        {"run at the end stores a final 00", text("bAAAA"), bytesOf({2, 'b', 'A', 3, 0})},
        {"whole area one run", text("AAAAAAAAA"), bytesOf({1, 'A', 8, 0})},
        {"two adjacent runs", text("AAAABBBBB"), bytesOf({1, 'A', 3, 1, 'B', 4, 0})},
        {"run in the middle", text("xyAAAAAz"), bytesOf({3, 'x', 'y', 'A', 4, 1, 'z'})},
        {"runs of three stay literal", text("CCCxAAAAyyy"),
         bytesOf({5, 'C', 'C', 'C', 'x', 'A', 3, 3, 'y', 'y', 'y'})},
    };
    for (const Case& c : cases) {
        const auto packed = packEntryArea(c.area);
        ASSERT_TRUE(packed.has_value()) << c.name;
        EXPECT_EQ(*packed, c.packed) << c.name;
        Bytes back;
        ASSERT_TRUE(unpackEntryArea(*packed, c.area.size(), back)) << c.name;
        EXPECT_EQ(back, c.area) << c.name;
    }
}

TEST(Packing, AreaWithoutARunOfFourIsNotPacked) {
    for (const Bytes& area :
         {Bytes{}, text("a"), text("abcabc"), text("aaabbbaaa"), text("AAAxAAAyAAA")})
        EXPECT_FALSE(packEntryArea(area).has_value());
    EXPECT_TRUE(packEntryArea(text("aaaa")).has_value());
}

TEST(Packing, CountsUseTheFewestBase128Bytes) {
    // x, then a run of R + 1 'A' bytes, then y: the repeat count is R.
    struct Case {
        std::size_t repeat;
        Bytes count;
    };
    const std::vector<Case> cases{
        {3, bytesOf({0x03})},           {127, bytesOf({0x7F})},
        {128, bytesOf({0x80, 0x01})},   {200, bytesOf({0xC8, 0x01})},
        {16383, bytesOf({0xFF, 0x7F})}, {16384, bytesOf({0x80, 0x80, 0x01})},
    };
    for (const Case& c : cases) {
        const Bytes area = text("x") + Bytes(c.repeat + 1, 'A') + text("y");
        const auto packed = packEntryArea(area);
        ASSERT_TRUE(packed.has_value()) << c.repeat;
        EXPECT_EQ(*packed, bytesOf({2, 'x', 'A'}) + c.count + bytesOf({1, 'y'})) << c.repeat;
        Bytes back;
        ASSERT_TRUE(unpackEntryArea(*packed, area.size(), back)) << c.repeat;
        EXPECT_EQ(back, area) << c.repeat;
    }
    // A literal count of 201 (200 bytes without a run, plus the run's first byte).
    Bytes literal;
    for (int i = 0; i < 200; ++i)
        literal.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? 'p' : 'q'));
    const auto packed = packEntryArea(literal + Bytes(4, 'Z'));
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ((Bytes(packed->begin(), packed->begin() + 2)), bytesOf({0xC9, 0x01}));
}

TEST(Packing, ReaderStopsBeforeTheFinalZeroGroup) {
    const Bytes area = text("bAAAA");
    // Without the final 00, and with anything after the end: neither is read.
    Bytes back;
    ASSERT_TRUE(unpackEntryArea(bytesOf({2, 'b', 'A', 3}), area.size(), back));
    EXPECT_EQ(back, area);
    ASSERT_TRUE(unpackEntryArea(bytesOf({2, 'b', 'A', 3, 0xFF, 0xFF}), area.size(), back));
    EXPECT_EQ(back, area);
}

TEST(Packing, ReaderAcceptsNonMinimalCountsAndEmptyLiterals) {
    struct Case {
        const char* name;
        Bytes packed;
        Bytes area;
    };
    const std::vector<Case> cases{
        {"literal count with a zero high group", bytesOf({0x82, 0x00, 'a', 'b'}), text("ab")},
        {"repeat count padded with zero groups", bytesOf({1, 'a', 0x83, 0x80, 0x00}), text("aaaa")},
        {"empty literal between repeats", bytesOf({1, 'a', 2, 0, 3}), text("aaaaaa")},
        {"zero repeat", bytesOf({1, 'a', 0, 1, 'b'}), text("ab")},
        {"zero length area reads nothing", bytesOf({0x55}), Bytes{}},
    };
    for (const Case& c : cases) {
        Bytes back;
        ASSERT_TRUE(unpackEntryArea(c.packed, c.area.size(), back)) << c.name;
        EXPECT_EQ(back, c.area) << c.name;
    }
}

TEST(Packing, HostileDataIsRefusedWithoutOverrun) {
    struct Case {
        const char* name;
        Bytes packed;
        std::size_t expanded;
        int status;
    };
    const std::vector<Case> cases{
        {"literal overruns the output", bytesOf({5, 'a', 'b', 'c', 'd', 'e'}), 3, 522},
        {"repeat overruns the output", bytesOf({1, 'a', 9}), 4, 530},
        {"large repeat overruns", bytesOf({1, 'a', 0xFF, 0xFF, 0x03}), 100, 530},
        {"repeat before any byte", bytesOf({0, 3}), 3, 530},
        {"literal bytes missing", bytesOf({4, 'a', 'b'}), 4, 522},
        {"nothing at all", Bytes{}, 2, 522},
        {"ends before the repeat count", bytesOf({1, 'a'}), 4, 522},
        {"ends before the next literal", bytesOf({1, 'a', 1}), 4, 522},
        {"count cut short", bytesOf({0x80}), 4, 522},
        {"repeat count cut short", bytesOf({1, 'a', 0x81}), 4, 522},
        {"endless count groups", Bytes(64, 0xFF), 4, 522},
        {"count beyond 32 bits", bytesOf({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), 4, 522},
        {"zero groups forever", Bytes(1000, 0x80), 4, 522},
    };
    for (const Case& c : cases) {
        Bytes back;
        EXPECT_EQ(unpackEntryArea(c.packed, c.expanded, back), Status::corrupt(c.status)) << c.name;
        EXPECT_LE(back.size(), c.expanded) << c.name;
    }
}

TEST(Packing, RandomPackedDataFillsTheAreaOrFails) {
    std::mt19937 rng(522);
    for (int i = 0; i < 5000; ++i) {
        Bytes packed(rng() % 16);
        for (auto& b : packed)
            b = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : rng() % 8);
        const std::size_t expanded = rng() % 40;
        Bytes area;
        const Status s = unpackEntryArea(packed, expanded, area);
        if (s) {
            ASSERT_EQ(area.size(), expanded);
        } else {
            ASSERT_TRUE(s == Status::corrupt(522) || s == Status::corrupt(530)) << s.status;
            ASSERT_LE(area.size(), expanded);
        }
    }
}

TEST(Packing, RoundTripsRandomAreas) {
    std::mt19937 rng(20261220);
    for (int iteration = 0; iteration < 2000; ++iteration) {
        Bytes area;
        const std::size_t pieces = rng() % 12;
        for (std::size_t p = 0; p < pieces; ++p) {
            const auto value = static_cast<std::uint8_t>(rng() % 4); // few symbols: many runs
            const std::size_t length = rng() % 3 == 0 ? rng() % 300 : rng() % 6;
            area.insert(area.end(), length, value);
        }
        const auto packed = packEntryArea(area);
        ASSERT_EQ(packed.has_value(), hasRunOfFour(area)) << iteration;
        if (!packed)
            continue;
        Bytes back;
        ASSERT_TRUE(unpackEntryArea(*packed, area.size(), back)) << iteration;
        ASSERT_EQ(back, area) << iteration;
        // Asking for more bytes than were packed runs out of data: a status, not an overrun.
        ASSERT_FALSE(unpackEntryArea(*packed, area.size() + 1, back)) << iteration;
    }
}

// The packer's groups, worked out byte by byte as the rule reads: every maximal run of four or
// more equal bytes is one group (the literal bytes since the last run and the run's first
// byte, then the repeat count), and a final literal group ends the data.
Bytes referencePacking(const Bytes& area) {
    auto count = [](Bytes& out, std::size_t n) {
        do {
            const auto low = static_cast<std::uint8_t>(n & 0x7F);
            n >>= 7;
            out.push_back(n != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
        } while (n != 0);
    };
    Bytes out;
    std::size_t literalFrom = 0;
    std::size_t i = 0;
    while (i < area.size()) {
        std::size_t end = i;
        while (end < area.size() && area[end] == area[i])
            ++end;
        if (end - i >= 4) {
            count(out, i + 1 - literalFrom);
            out.insert(out.end(), area.begin() + static_cast<std::ptrdiff_t>(literalFrom),
                       area.begin() + static_cast<std::ptrdiff_t>(i + 1));
            count(out, end - i - 1);
            literalFrom = end;
        }
        i = end;
    }
    count(out, area.size() - literalFrom);
    out.insert(out.end(), area.begin() + static_cast<std::ptrdiff_t>(literalFrom), area.end());
    return out;
}

// Text with runs of every length around four, at the start, in the middle and at the end, in
// rows as long as a book's: the packer finds exactly the runs the rule names.
TEST(Packing, AppendedBehindAPageHeaderTheGroupsAreTheSame) {
    // A page's packed area goes straight behind its header and child numbers: what is there
    // stays, and the groups behind it are those the area packs to on its own.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        Bytes area(random() % 600);
        for (auto& b : area) {
            b = static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random() % 256);
        }
        const Bytes header(13 + 4 * (random() % 4), 0xA5);
        Bytes alone;
        const bool packs = packEntryAreaInto(area, alone);
        Bytes behind = header;
        ASSERT_EQ(appendPackedEntryArea(area, behind), packs) << round;
        if (packs) {
            EXPECT_EQ(behind, header + alone) << round;
        }
    }
}

TEST(Packing, GroupsAreTheRulesGroups) {
    std::mt19937 rng(522);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        Bytes area;
        const std::size_t pieces = 1 + rng() % 40;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t length = rng() % 4 == 0 ? rng() % 2000 : 1 + rng() % 6;
            const auto value = static_cast<std::uint8_t>(rng() % 3 == 0 ? ' ' : 'a' + rng() % 3);
            area.insert(area.end(), length, value);
        }
        const auto packed = packEntryArea(area);
        ASSERT_EQ(packed.has_value(), hasRunOfFour(area)) << iteration;
        if (packed) {
            ASSERT_EQ(*packed, referencePacking(area)) << iteration;
        }
    }
}

// Runs of every byte value, of lengths around four, at every place relative to the words the
// packer compares at once, among neighbours that differ from the run's byte in one bit only
// (or in the top bit): the packer finds exactly the runs the rule names, no more, no fewer.
TEST(Packing, RunsOfAnyByteAtAnyPlaceAreFound) {
    const std::uint8_t values[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, ' ', 'a'};
    for (const std::uint8_t value : values) {
        for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
            for (std::size_t at = 0; at < 20; ++at) {
                for (std::size_t length = 2; length <= 10; ++length) {
                    for (std::size_t after = 0; after < 11; ++after) {
                        // Neighbours alternate, so they never make a run of their own.
                        Bytes area;
                        for (std::size_t i = 0; i < at; ++i)
                            area.push_back(static_cast<std::uint8_t>(value ^ (i % 2 ? flip : 2)));
                        area.insert(area.end(), length, value);
                        for (std::size_t i = 0; i < after; ++i)
                            area.push_back(static_cast<std::uint8_t>(value ^ (i % 2 ? 2 : flip)));
                        const auto packed = packEntryArea(area);
                        ASSERT_EQ(packed.has_value(), hasRunOfFour(area))
                            << int(value) << " " << at << " " << length << " " << after;
                        if (packed) {
                            ASSERT_EQ(*packed, referencePacking(area))
                                << int(value) << " " << at << " " << length << " " << after;
                        }
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace shv::storage
