/*
 * Pins down how the entries of a page are packed into a byte area by frameEntries and read back by
 * unframeEntries. Each entry starts with a flag byte: 0x80 says that a length follows, 0x40 that a
 * key length follows, and the low six bits say how many leading bytes are taken from the previous
 * entry. The lengths are two bytes each, low byte first, and a length left out is the previous
 * entry's. The writer is held to exact flags, whereas the reader must also take less compact
 * choices and answer malformed areas with status 1602. Round trips tie the two together.
 */
#include "storage/container/PageImage.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace shv::storage {
namespace {

Entry makeEntry(const std::string& text, std::size_t keyLength) {
    Entry e;
    e.bytes.assign(text.begin(), text.end());
    e.keyLength = static_cast<std::uint16_t>(keyLength);
    return e;
}

// Both the bytes and the key boundary must agree: "abcd" with a key of 2 is a different entry from
// "abcd" with a key of 3.
bool sameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].bytes != b[i].bytes || a[i].keyLength != b[i].keyLength)
            return false;
    return true;
}

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int v : list)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(EntryFraming, WriterSetsFlagsExactly) {
    // "" (the empty entry), "abc"/key 2, "abd"/key 2 (same lengths, 2 shared), "abdxy"/key 3.
    const std::vector<Entry> entries{makeEntry("", 0), makeEntry("abc", 2), makeEntry("abd", 2),
                                     makeEntry("abdxy", 3)};
    std::vector<std::uint8_t> area;
    frameEntries(entries, area);
    // The first entry writes both lengths even though they are 0, as it has no predecessor to
    // inherit from. "abd" shares "ab" with "abc" and has the same lengths, so flag 0x02 and the
    // letter d are enough. "abdxy" shares three bytes and changes both lengths, which gives 0xC0 |
    // 3 = 0xC3.
    const auto expected = bytesOf({0xC0, 0,   0, 0, 0,                // first: both lengths
                                   0xC0, 3,   0, 2, 0, 'a', 'b', 'c', // both differ, 0 shared
                                   0x02, 'd',                         // nothing differs
                                   0xC3, 5,   0, 3, 0, 'x', 'y'});    // 3 shared
    EXPECT_EQ(area, expected);
}

TEST(EntryFraming, SharedPrefixIsCappedAt63AndAtBothLengths) {
    const std::string long100(100, 'k');
    struct Case {
        const char* name;
        Entry previous;
        Entry entry;
        std::uint8_t flags;
    };
    // Six bits can count no further than 63, which is 0x3F. With 100 equal bytes, 63 are shared
    // and the other 38 of the 101 are written out. In the key length case "abcd" and "abce" share
    // 3 bytes and only the key length differs, hence 0x40 | 3 = 0x43.
    const std::vector<Case> cases{
        {"nothing shared", makeEntry("xyz", 3), makeEntry("abc", 3), 0x00},
        {"exactly 63", makeEntry(std::string(63, 'k') + "A", 64),
         makeEntry(std::string(63, 'k') + "B", 64), 0x3F},
        {"more than 63", makeEntry(long100 + "A", 101), makeEntry(long100 + "B", 101), 0x3F},
        {"previous is a prefix", makeEntry("abc", 3), makeEntry("abcd", 4), 0xC3},
        {"entry is a prefix", makeEntry("abcd", 4), makeEntry("abc", 3), 0xC3},
        {"only the key length differs", makeEntry("abcd", 2), makeEntry("abce", 3), 0x43},
        {"only the length differs", makeEntry("abcd", 2), makeEntry("abcde", 2), 0x84},
    };
    for (const Case& c : cases) {
        const std::vector<Entry> entries{c.previous, c.entry};
        std::vector<std::uint8_t> area;
        frameEntries(entries, area);
        // The first entry takes one flag byte, two lengths of two bytes and all of its own bytes,
        // so the flag byte of the second entry lies right behind that.
        const std::size_t firstSize = 5 + c.previous.length();
        ASSERT_GT(area.size(), firstSize) << c.name;
        EXPECT_EQ(area[firstSize], c.flags) << c.name;
        std::vector<Entry> back;
        ASSERT_TRUE(unframeEntries(area, 2, back)) << c.name;
        EXPECT_TRUE(sameEntries(back, entries)) << c.name;
    }
}

TEST(EntryFraming, SharedPrefixEndsAtTheFirstDifferenceWhereverItLies) {
    // Neighbours that differ first at byte d share d bytes (at most 63): before, inside and
    // after each group of eight bytes, in entries of every length up to beyond the cap, the
    // differing byte higher and lower.
    for (std::size_t length = 1; length <= 72; ++length) {
        std::string base;
        for (std::size_t i = 0; i < length; ++i) {
            // The letters run from a to g, so a step up or down always gives a different byte, and
            // the first difference is exactly at d.
            base += static_cast<char>('a' + i % 7);
        }
        for (std::size_t d = 0; d <= length; ++d) {
            for (const int step : {1, -1}) {
                std::string other = base;
                if (d < length) {
                    other[d] = static_cast<char>(other[d] + step);
                } else {
                    // Here d equals length, so the longer entry starts with the whole of the
                    // shorter one and the shared count is limited by the shorter length.
                    other += 'z'; // no difference within the shorter one
                }
                const std::vector<Entry> entries{makeEntry(base, 1), makeEntry(other, 1)};
                std::vector<std::uint8_t> area;
                frameEntries(entries, area);
                const std::size_t at = 5 + length;
                ASSERT_GT(area.size(), at);
                // The mask drops the two length flags, one of which is set when a byte was
                // appended. For length 72 and a difference at 70 the expected count is 63, not 70.
                EXPECT_EQ(area[at] & 0x3F, std::min<std::size_t>(d, 63))
                    << "length " << length << ", difference at " << d;
                std::vector<Entry> back;
                ASSERT_TRUE(unframeEntries(area, 2, back));
                EXPECT_TRUE(sameEntries(back, entries)) << length << "/" << d;
            }
        }
    }
}

TEST(EntryFraming, RoundTripsManyEntries) {
    std::vector<Entry> entries{makeEntry("", 0)};
    for (int i = 0; i < 300; ++i) {
        // Each key has 13 bytes, so neighbours share most of the key and the key length needs
        // writing only where it changes, after the empty first entry. The value length runs from 0
        // to 69, so entries without a value and entries longer than 63 bytes both occur.
        std::string key = "\x01\x02 table " + std::to_string(1000 + i);
        std::string value(static_cast<std::size_t>(i % 70), static_cast<char>('a' + i % 26));
        entries.push_back(makeEntry(key + value, key.size()));
    }
    std::vector<std::uint8_t> area;
    frameEntries(entries, area);
    std::vector<Entry> back;
    ASSERT_TRUE(unframeEntries(area, entries.size(), back));
    EXPECT_TRUE(sameEntries(back, entries));
}

TEST(EntryFraming, ReaderAcceptsOtherCorrectChoices) {
    // Lengths written although equal, and fewer shared bytes than possible.
    const auto area = bytesOf({0xC0, 3,   0,   1,   0,   'a', 'b', 'c', // first entry
                               0xC1, 3,   0,   1,   0,   'b', 'd', // lengths repeated, 1 shared
                               0x00, 'a', 'b', 'e', // nothing shared although 'ab' is
                               0x80, 4,   0,   'a', 'b', 'e', 'f'}); // only the length, 0 shared
    std::vector<Entry> back;
    // The second entry takes "a" from the first and adds "bd". The third has no lengths and keeps
    // 3 and 1 from its predecessor. The last gives only its new length, 4, and inherits the key
    // length 1.
    ASSERT_TRUE(unframeEntries(area, 4, back));
    EXPECT_TRUE(sameEntries(back, {makeEntry("abc", 1), makeEntry("abd", 1), makeEntry("abe", 1),
                                   makeEntry("abef", 1)}));
}

TEST(EntryFraming, MalformedAreasAreRefusedWithoutTouchingTheOutput) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> area;
        std::size_t count;
    };
    // The number of entries is passed in separately, so an area can be wrong by holding too few or
    // too many bytes for it. A first entry must give both lengths and share nothing. Later, 0xC2
    // after the one-byte entry "a" asks for more than there is, and 0xC3 shares three bytes for an
    // entry of two.
    const std::vector<Case> cases{
        {"first entry without its length", bytesOf({0x40, 1, 0, 'a'}), 1},
        {"first entry without its key length", bytesOf({0x80, 1, 0, 'a'}), 1},
        {"first entry with a shared count", bytesOf({0xC1, 1, 0, 0, 0, 'a'}), 1},
        {"shared count beyond the previous entry",
         bytesOf({0xC0, 1, 0, 0, 0, 'a', 0xC2, 3, 0, 0, 0, 'b'}), 2},
        {"shared count beyond the entry itself",
         bytesOf({0xC0, 3, 0, 0, 0, 'a', 'b', 'c', 0xC3, 2, 0, 0, 0}), 2},
        {"key longer than the entry", bytesOf({0xC0, 1, 0, 2, 0, 'a'}), 1},
        {"entry runs past the area", bytesOf({0xC0, 9, 0, 0, 0, 'a', 'b'}), 1},
        {"length cut short", bytesOf({0xC0, 9}), 1},
        {"key length cut short", bytesOf({0xC0, 1, 0, 0}), 1},
        {"fewer entries than counted", bytesOf({0xC0, 1, 0, 0, 0, 'a'}), 2},
        {"bytes left after the last entry", bytesOf({0xC0, 1, 0, 0, 0, 'a', 'z'}), 1},
        {"bytes but no entries", bytesOf({0xC0}), 0},
        {"empty area, one entry", {}, 1},
    };
    for (const Case& c : cases) {
        // The output starts with an entry so that a reader which cleared or partly filled it
        // before failing would be noticed.
        std::vector<Entry> out{makeEntry("kept", 4)};
        EXPECT_EQ(unframeEntries(c.area, c.count, out), Status::corrupt(1602)) << c.name;
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].keyLength, 4) << c.name;
    }
}

TEST(EntryFraming, RandomBytesGiveEntriesOrStatus1602) {
    // The seed is fixed and the generator's sequence is defined by the standard, so a failure can
    // be repeated.
    std::mt19937 rng(63);
    int decodedSome = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::uint8_t> area(rng() % 24);
        // About one byte in four looks like a flag byte with both lengths present, and the rest
        // are 0 to 5. Lengths thus stay small, which lets some of the areas decode; evenly spread
        // bytes would nearly always be refused.
        for (auto& b : area)
            b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0xC0 | (rng() % 3) : rng() % 6);
        const std::size_t count = rng() % 4;
        std::vector<Entry> entries;
        const Status s = unframeEntries(area, count, entries);
        if (!s) {
            ASSERT_EQ(s, Status::corrupt(1602));
            continue;
        }
        ++decodedSome;
        ASSERT_EQ(entries.size(), count);
        // Whatever another writer chose, our own framing of the same entries reads back alike.
        std::vector<std::uint8_t> again;
        // The new area need not equal the random one, because the writer makes its own choices.
        // Only the entries are compared.
        frameEntries(entries, again);
        std::vector<Entry> back;
        ASSERT_TRUE(unframeEntries(again, count, back));
        ASSERT_TRUE(sameEntries(back, entries));
    }
    // Without this the test would also pass if every area were refused and the round trip never
    // ran.
    EXPECT_GT(decodedSome, 0);
}

TEST(EntryFraming, EmptyAreaHoldsNoEntries) {
    // Both outputs start out filled, which shows that reading and framing replace the old contents
    // and do not append.
    std::vector<Entry> out{makeEntry("old", 1)};
    ASSERT_TRUE(unframeEntries({}, 0, out));
    EXPECT_TRUE(out.empty());
    std::vector<std::uint8_t> area{1, 2, 3};
    frameEntries({}, area);
    EXPECT_TRUE(area.empty());
}

} // namespace
} // namespace shv::storage
