/*
 * Checks that a page written by encodePage has the exact bytes expected and that decodePage turns
 * it back into the same page, or refuses it with a fixed status. Helpers build pages whose bytes
 * pack well or not at all, and le16 and le32 read header fields straight from the image, so the
 * layout is tested apart from the reader. The header takes 13 bytes: own address at 0, stored size
 * at 4, expanded size at 6, size estimate at 8, entry count at 10 and level at 12. Child numbers
 * of an index page follow, then the entry area. The DamagedImage fixture patches these fields in
 * good images.
 */
#include "storage/container/PageImage.h"

#include "storage/container/Format.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(le16(b, at)) |
           (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}

Entry makeEntry(Bytes bytes, std::size_t keyLength) {
    Entry e;
    e.bytes = std::move(bytes);
    e.keyLength = static_cast<std::uint16_t>(keyLength);
    return e;
}

Entry textEntry(const std::string& s, std::size_t keyLength) {
    return makeEntry(Bytes(s.begin(), s.end()), keyLength);
}

// Bytes without any run of equal bytes.
Bytes varied(std::size_t n, unsigned seed = 1) {
    Bytes out(n);
    // Neighbours differ by 7 modulo 251, so two equal bytes never stand side by side and the
    // packer finds nothing to shorten.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
    return out;
}

Bytes withZeros(std::size_t variedBytes, std::size_t zeros) {
    Bytes out = varied(variedBytes);
    out.insert(out.end(), zeros, 0);
    return out;
}

// The estimate is computed last, from the entries in place, because the writer refuses a page
// whose expanded size exceeds it. A test that wants a wrong estimate overwrites the field
// afterwards.
Page leafOf(std::vector<Entry> entries, std::int32_t number = 0) {
    Page p;
    p.number = number;
    p.entries = std::move(entries);
    p.sizeEstimate = static_cast<std::uint16_t>(p.computeSizeEstimate());
    return p;
}

// The page number is left out, since decoding does not set it. The size check is fatal so that the
// loop never indexes past the shorter list; it leaves this helper only, and the calling test goes
// on.
void expectSamePage(const Page& a, const Page& b) {
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.sizeEstimate, b.sizeEstimate);
    EXPECT_EQ(a.children, b.children);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].bytes, b.entries[i].bytes) << i;
        EXPECT_EQ(a.entries[i].keyLength, b.entries[i].keyLength) << i;
    }
}

TEST(PageImage, FirstPageOfANewFile) {
    // The root leaf of a new tree holds only the empty entry.
    const Page page = leafOf({Entry{}});
    // 13 header bytes plus 5 for an entry without content: a flag byte and two lengths of two
    // bytes each.
    EXPECT_EQ(page.sizeEstimate, 18);
    Bytes image;
    ASSERT_TRUE(encodePage(page, image));
    ASSERT_EQ(image.size(), 256u);
    // Its area C0 00 00 00 00 holds a run, but packing it would save no unit.
    const Bytes head{0x00, 0x02, 0x00, 0x00, 18, 0, 18, 0, 18, 0, 1, 0, 0, 0xC0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), image.begin()));
    EXPECT_TRUE(std::all_of(image.begin() + 18, image.end(), [](auto b) { return b == 0xB0; }));
    EXPECT_EQ(storedSizeOf(image), 18);
    Page back;
    ASSERT_TRUE(decodePage(image, back));
    expectSamePage(back, page);
}

TEST(PageImage, OwnAddressFollowsThePageNumber) {
    Bytes image;
    ASSERT_TRUE(encodePage(leafOf({Entry{}}, 3), image));
    EXPECT_EQ(le32(image, 0), 3u * 256 + 512);
    setOwnAddress(image, 40);
    EXPECT_EQ(le32(image, 0), 40u * 256 + 512);
    // The reader does not check it, and leaves the page number alone.
    Page back;
    // A value the image does not hold (its address stands for page 40), so that a reader deriving
    // the number from the address would show.
    back.number = 9;
    ASSERT_TRUE(decodePage(image, back));
    EXPECT_EQ(back.number, 9);
}

TEST(PageImage, AreaWithoutARunIsStoredAsIs) {
    // The four zero length bytes of the empty entry do form a run, but packing them would cost a
    // byte: the remaining 650 literal bytes need a count of two bytes, which turns 655 area bytes
    // into 656. The image stays at 668 bytes, three units.
    const Page page = leafOf({Entry{}, makeEntry(varied(600), 10), makeEntry(varied(40, 3), 5)});
    Bytes image;
    ASSERT_TRUE(encodePage(page, image));
    const std::uint16_t stored = le16(image, 4);
    EXPECT_EQ(stored, le16(image, 6)); // stored = expanded
    EXPECT_EQ(image.size(), format::roundedSize(stored));
    EXPECT_TRUE(std::all_of(image.begin() + stored, image.end(), [](auto b) { return b == 0xB0; }));
    Page back;
    ASSERT_TRUE(decodePage(image, back));
    expectSamePage(back, page);
}

// What counts is the rounded size. In the second case the area packs to a two-byte count, 276
// literals, a repeat byte and a final 00, which is 280 bytes, or 293 with the header; like 300
// this rounds to 512. In the third, 260 rounds to 512 but 255 to 256, so packing pays.
TEST(PageImage, PackedOnlyWhenThatSavesAUnit) {
    struct Case {
        const char* name;
        Entry entry;
        bool packed;
        std::size_t units;
    };
    // 300 bytes expanded (2 units): a run of 12 saves bytes but not a unit (293 packed).
    const Bytes almost = withZeros(270, 12);
    // 260 bytes expanded (2 units): a run of 10 brings it to 255 packed, one unit.
    const std::vector<Case> cases{
        {"long run packs into one unit", makeEntry(Bytes(300, 'A'), 300), true, 1},
        {"saving bytes but no unit", makeEntry(almost, 8), false, 2},
        {"run just large enough to drop a unit", makeEntry(withZeros(232, 10), 8), true, 1},
    };
    for (const Case& c : cases) {
        const Page page = leafOf({c.entry});
        Bytes image;
        ASSERT_TRUE(encodePage(page, image)) << c.name;
        EXPECT_EQ(image.size(), c.units * 256) << c.name;
        // A stored size below the expanded size is the only sign in the header that the area is
        // packed; equal sizes mean it is stored as is.
        EXPECT_EQ(le16(image, 4) < le16(image, 6), c.packed) << c.name;
        Page back;
        ASSERT_TRUE(decodePage(image, back)) << c.name;
        expectSamePage(back, page);
    }
}

TEST(PageImage, PackedLayoutOfALongRun) {
    // One entry of 300 'A': area C0 2C 01 2C 01 then the run, packed as 06 <6 bytes> AB 02 00.
    const Page page = leafOf({makeEntry(Bytes(300, 'A'), 300)});
    Bytes image;
    ASSERT_TRUE(encodePage(page, image));
    // The expanded size 0x013E is 318 = 13 + 5 + 300, and the stored size 23 is 13 + 10. The
    // literal count 6 covers the five framing bytes and the first 'A'. The other 299 are the
    // repeat count: its low seven bits 0x2B with the continuation bit give AB, and 299 >> 7 gives
    // 02. The run reaches the end of the area, so an empty literal group, 00, closes it.
    const Bytes expected{0x00, 0x02, 0,    0,    23,   0,    0x3E, 0x01, 0x3E, 0x01, 1,   0,
                         0,    0x06, 0xC0, 0x2C, 0x01, 0x2C, 0x01, 'A',  0xAB, 0x02, 0x00};
    ASSERT_EQ(image.size(), 256u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()));
    EXPECT_TRUE(std::all_of(image.begin() + 23, image.end(), [](auto b) { return b == 0xB0; }));
}

TEST(PageImage, IndexPageKeepsChildNumbersUnpacked) {
    Page page;
    page.number = 1;
    page.level = 2;
    page.entries = {Entry{}, makeEntry(Bytes(500, 'K'), 500), makeEntry(Bytes(501, 'K'), 501)};
    page.children = {7, 0x01020304, -5};
    page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
    // Header, three entries at 5 bytes plus their content, and 4 bytes per child: 1041 in all.
    // Prefixes shared between the two long keys are not deducted, so the expanded size may be
    // smaller.
    EXPECT_EQ(page.sizeEstimate, 13 + 5 + 505 + 506 + 12);
    Bytes image;
    ASSERT_TRUE(encodePage(page, image));
    EXPECT_EQ(image[12], 2);
    EXPECT_EQ(le16(image, 10), 3);
    // Child numbers are four bytes each, little-endian, from offset 13 on; the packed area starts
    // behind them at 25. The negative child checks that the sign survives as two's complement.
    EXPECT_EQ(le32(image, 13), 7u);
    EXPECT_EQ(le32(image, 17), 0x01020304u);
    EXPECT_EQ(le32(image, 21), 0xFFFFFFFBu);
    EXPECT_LT(le16(image, 4), le16(image, 6)); // the area is packed, the children are not
    EXPECT_EQ(image.size(), 256u);
    Page back;
    ASSERT_TRUE(decodePage(image, back));
    expectSamePage(back, page);
}

TEST(PageImage, WriterRefusesPagesItCannotStore) {
    struct Case {
        const char* name;
        Page page;
        int status;
    };
    Page small = leafOf({textEntry("abc", 1)});
    small.sizeEstimate = 13 + 5 + 2; // below the expanded size 21
    // Two entries of 5 + 7600 bytes and the header make 15223 bytes, and varied bytes offer no run
    // that could bring this down.
    Page tooLarge = leafOf({makeEntry(varied(7600, 1), 4), makeEntry(varied(7600, 2), 4)});
    // Zeros would pack into a single unit, so this page is refused for the length of its entry and
    // not for the size of its image.
    Page longEntry = leafOf({makeEntry(Bytes(15094, 0), 4)});
    Page badKey = leafOf({textEntry("ab", 3)});
    Page badChildren;
    badChildren.level = 1;
    badChildren.entries = {Entry{}};
    // 13 + 5 + 4, the right estimate for one entry with one child, so that the missing child
    // number is the only thing wrong.
    badChildren.sizeEstimate = 22;
    const std::vector<Case> cases{
        {"expanded size above the estimate", small, 1659},
        {"image above 15104 bytes", tooLarge, 1678},
        {"entry longer than 15093 bytes", longEntry, 824},
        {"key longer than its entry", badKey, 1602},
        {"index page without child numbers", badChildren, 1602},
    };
    for (const Case& c : cases) {
        Bytes image{1, 2, 3};
        EXPECT_EQ(encodePage(c.page, image), Status::corrupt(c.status)) << c.name;
    }
}

TEST(PageImage, LargestPagesFitWhenPacked) {
    // 15111 bytes unpacked, but the run packs it into one unit.
    const Page page = leafOf({makeEntry(Bytes(15093, 0), 10)});
    Bytes image;
    ASSERT_TRUE(encodePage(page, image));
    EXPECT_EQ(image.size(), 256u);
    Page back;
    ASSERT_TRUE(decodePage(image, back));
    expectSamePage(back, page);
    // 15104 bytes exactly: 59 units.
    const Page full = leafOf({makeEntry(varied(15104 - 13 - 5), 2)});
    ASSERT_TRUE(encodePage(full, image));
    EXPECT_EQ(image.size(), 15104u);
    EXPECT_EQ(le16(image, 4), 15104);
}

// Holds one packed and one unpacked image with the pages they came from. Each test damages a copy,
// so a single field is wrong at a time.
class DamagedImage : public ::testing::Test {
protected:
    void SetUp() override {
        page = leafOf({Entry{}, textEntry("alpha", 3), makeEntry(Bytes(400, 'z'), 3)});
        ASSERT_TRUE(encodePage(page, packed));
        // The packing tests mean nothing unless this image really is packed. A fatal failure here
        // keeps the test body from running.
        ASSERT_LT(le16(packed, 4), le16(packed, 6));
        plainPage = leafOf({Entry{}, makeEntry(varied(300), 4)});
        ASSERT_TRUE(encodePage(plainPage, plain));
    }
    static void put16(Bytes& b, std::size_t at, std::uint16_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // A decode that fails must leave the page as it was.
    void expectRefused(const Bytes& image, int status, const char* name) {
        Page out = plainPage;
        EXPECT_EQ(decodePage(image, out), Status::corrupt(status)) << name;
        expectSamePage(out, plainPage);
    }
    Page page, plainPage;
    Bytes packed, plain;
};

TEST_F(DamagedImage, StoredSizeMustMatchTheZone) {
    Bytes b = plain; // 2 units
    // The plain image stores 323 bytes in 512. A stored size of 256 rounds to one unit, which no
    // longer agrees with the length of the image.
    put16(b, 4, 256);
    expectRefused(b, 1477, "stored size one unit smaller");
    b = plain;
    b.resize(256);
    expectRefused(b, 1477, "image of the wrong zone");
    expectRefused(Bytes(12, 0), 1477, "shorter than a page header");
    expectRefused(Bytes{}, 1477, "no bytes");
    b = plain;
    b.resize(600, 0xB0);
    expectRefused(b, 1477, "not a whole number of units");
}

TEST_F(DamagedImage, EntriesMustEndAtTheExpandedSize) {
    Bytes b = plain;
    put16(b, 10, 3); // one entry more than written
    expectRefused(b, 1602, "count too high");
    b = plain;
    put16(b, 10, 1);
    expectRefused(b, 1602, "count too low");
    b = plain;
    // Both sizes grow together, so the image still counts as unpacked, and 324 still rounds to two
    // units. The damage thus gets past the size checks and is found only when an entry byte is
    // left over.
    put16(b, 4, static_cast<std::uint16_t>(le16(b, 4) + 1));
    put16(b, 6, static_cast<std::uint16_t>(le16(b, 6) + 1));
    expectRefused(b, 1602, "expanded size beyond the entries");
    b = plain;
    // An entry may leave out its lengths only by taking them from the entry before it, and the
    // first has none.
    b[13] = 0x00; // first entry without lengths
    expectRefused(b, 1602, "first flag byte");
    b = plain;
    // With two entries the reader now takes 8 bytes from offset 13 as child numbers and starts on
    // the entries at 21, in the middle of the framing.
    b[12] = 1; // an index page would need child numbers in front of the entries
    expectRefused(b, 1602, "level changed");
    b = plain;
    // 2000 child numbers would need 8000 bytes, far more than the 323 stored.
    put16(b, 10, 2000); // child numbers beyond the stored size
    b[12] = 1;
    expectRefused(b, 1602, "child numbers beyond the data");
}

TEST_F(DamagedImage, BadPackingIsReported) {
    Bytes b = packed;
    put16(b, 6, static_cast<std::uint16_t>(le16(b, 6) - 10));
    expectRefused(b, 530, "expanded size smaller than the packed run");
    b = packed;
    // The top bit is clear, so this is a complete count of 127 literal bytes, more than the packed
    // data has left.
    b[13] = 0x7F; // first literal count
    expectRefused(b, 522, "literal count too large");
    b = packed;
    put16(b, 6, 4000);
    expectRefused(b, 522, "packed data ends before the output is full");
}

TEST_F(DamagedImage, RandomDamageNeverReadsOutOfBounds) {
    const std::set<int> known{522, 530, 1477, 1602};
    std::mt19937 rng(1602);
    for (int i = 0; i < 3000; ++i) {
        Bytes b = i % 2 == 0 ? packed : plain;
        const int flips = 1 + static_cast<int>(rng() % 4);
        // Damage is kept to the first 64 bytes, where the header, the counts and the first framing
        // lie; spread over the whole image, much of it would land in padding or values.
        for (int f = 0; f < flips; ++f)
            b[rng() % std::min<std::size_t>(b.size(), 64)] = static_cast<std::uint8_t>(rng());
        Page out;
        const Status s = decodePage(b, out);
        // Success is allowed: a changed value byte, for instance, still gives a well-formed page.
        // Only refusals are held to the known statuses.
        if (!s) {
            EXPECT_EQ(s.error, error::kFileSystemError);
            EXPECT_TRUE(known.count(s.status)) << s.status;
        }
    }
}

// Random pages of random shapes: the image is a whole number of units no larger than the
// largest page, padded with 0xB0 after the stored size, packed exactly when that saves a unit,
// and reads back as the same page.
TEST(PageImage, RandomPagesRoundTrip) {
    std::mt19937 rng(1477);
    int packedPages = 0;
    for (int i = 0; i < 500; ++i) {
        Page page;
        page.number = static_cast<std::int32_t>(rng() % 1000);
        page.level = static_cast<std::uint8_t>(rng() % 3 == 0 ? 1 + rng() % 4 : 0);
        // At most 39 entries, with keys of up to 40 bytes and values of up to 119, keep a page
        // under 6500 bytes, so the writer has no size reason to refuse one and the estimate fits
        // its 16 bits.
        const std::size_t count = rng() % 40;
        Bytes key{'t'};
        for (std::size_t e = 0; e < count; ++e) {
            key.push_back(static_cast<std::uint8_t>(rng() % 3)); // keys grow: a shared prefix
            if (rng() % 4 == 0)
                key.resize(1 + rng() % key.size());
            Bytes bytes = key;
            const std::size_t valueLength = page.isIndex() ? 0 : rng() % 120;
            // Two of three value bytes repeat this fill, so some values hold runs worth packing
            // while the noise breaks others up.
            const auto fill = static_cast<std::uint8_t>(rng() % 2);
            for (std::size_t v = 0; v < valueLength; ++v)
                bytes.push_back(rng() % 3 == 0 ? static_cast<std::uint8_t>(rng()) : fill);
            page.entries.push_back(makeEntry(bytes, key.size()));
            if (page.isIndex())
                page.children.push_back(static_cast<std::int32_t>(rng() % 5000));
        }
        page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
        Bytes image;
        ASSERT_TRUE(encodePage(page, image)) << i;
        const std::uint16_t stored = le16(image, 4);
        const std::uint16_t expanded = le16(image, 6);
        ASSERT_EQ(image.size(), format::roundedSize(stored)) << i;
        ASSERT_LE(image.size(), format::kMaxPageBytes) << i;
        ASSERT_TRUE(std::all_of(image.begin() + stored, image.end(), [](auto b) {
            return b == 0xB0;
        })) << i;
        // The estimate counts every key in full, while the area leaves out prefixes shared with
        // the entry before, so it is an upper bound and not always equal.
        ASSERT_LE(expanded, page.sizeEstimate) << i;
        if (stored < expanded) {
            ++packedPages;
            ASSERT_LT(format::roundedSize(stored), format::roundedSize(expanded)) << i;
        } else {
            ASSERT_EQ(stored, expanded) << i;
        }
        EXPECT_EQ(le32(image, 0), static_cast<std::uint32_t>(page.number) * 256 + 512);
        Page back;
        ASSERT_TRUE(decodePage(image, back)) << i;
        expectSamePage(back, page);
    }
    // Without a packed page among the 500, the branch above that checks the saved unit would pass
    // without having run.
    EXPECT_GT(packedPages, 0);
}

TEST(PageImage, StoredSizeOfShortImagesIsZero) {
    // Five bytes end in the middle of the stored size at offsets 4 and 5, so there is nothing to
    // read.
    EXPECT_EQ(storedSizeOf(Bytes{1, 2, 3, 4, 5}), 0);
    EXPECT_EQ(storedSizeOf(Bytes{0, 0, 0, 0, 0x34, 0x12}), 0x1234);
}

TEST(PageImage, SizeEstimateCountsEntriesAndChildren) {
    Page leaf = leafOf({Entry{}, textEntry("abcd", 2)});
    EXPECT_EQ(leaf.computeSizeEstimate(), 13u + 5 + 9);
    // The same entries as an index page add 4 bytes each, although the child list is still empty:
    // the estimate goes by the number of entries.
    leaf.level = 1;
    EXPECT_EQ(leaf.computeSizeEstimate(), 13u + 5 + 9 + 8);
    EXPECT_EQ(Page{}.computeSizeEstimate(), 13u);
}

} // namespace
} // namespace shv::storage
