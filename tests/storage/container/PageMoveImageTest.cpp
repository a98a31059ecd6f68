// The two things a page move does to a page image it does not decode: read the first key (to
// find the parent) and change one child number (in the parent).
#include "storage/container/Packing.h"
#include "storage/container/PageImage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A random page as a tree holds them: keys that grow and share prefixes, leaves with values
// that are often long runs (so that many images are packed), index pages with child numbers.
Page randomPage(std::mt19937& rng) {
    // The level is 0 for about half of the pages and 1 to 3 for the rest. The entry count runs
    // from 0 to 29, so pages without entries come up too and take the short branch of the test
    // below.
    Page page;
    page.number = static_cast<std::int32_t>(rng() % 1000);
    page.level = static_cast<std::uint8_t>(rng() % 2 == 0 ? 1 + rng() % 3 : 0);
    const std::size_t count = rng() % 30;
    Bytes key{'k'};
    for (std::size_t e = 0; e < count; ++e) {
        // Each key is the previous one plus a byte of 0 to 2, so the keys ascend without sorting
        // and each has the one before it as a prefix.
        key.push_back(static_cast<std::uint8_t>(rng() % 3));
        Bytes bytes = key;
        const std::size_t valueLength = page.isIndex() ? 0 : rng() % 400;
        bytes.insert(bytes.end(), valueLength, static_cast<std::uint8_t>(' '));
        Entry entry;
        entry.bytes = std::move(bytes);
        entry.keyLength = static_cast<std::uint16_t>(key.size());
        page.entries.push_back(std::move(entry));
        if (page.isIndex()) {
            // Child numbers run from -100 to 4899 and are drawn independently, so a page can name
            // the same child twice. The test relies on both the range and the repeats.
            page.children.push_back(static_cast<std::int32_t>(rng() % 5000) - 100);
        }
    }
    page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
    return page;
}

TEST(PageMoveImage, FirstKeyAndChildChangeAgreeWithTheFullDecode) {
    // The fixed seed gives the same pages on every run, so the index printed with a failure
    // identifies the page.
    std::mt19937 rng(1891);
    int packedPages = 0;
    int indexPages = 0;
    for (int i = 0; i < 600; ++i) {
        const Page page = randomPage(rng);
        Bytes image;
        ASSERT_TRUE(encodePage(page, image)) << i;
        // Both sizes are 16-bit numbers with the low byte first. The page counts as packed when
        // the one at byte 4 is smaller than the one at byte 6.
        packedPages += image[4] + 256 * image[5] < image[6] + 256 * image[7] ? 1 : 0;

        // No random page has these values: levels end at 3, counts at 29, and keys start with 'k'.
        // The decode must therefore overwrite all three, and for a page without entries it must
        // empty the key.
        std::uint8_t level = 0xEE;
        std::size_t count = 99;
        Bytes key{1, 2, 3};
        ASSERT_TRUE(decodeFirstKey(image, level, count, key)) << i;
        EXPECT_EQ(level, page.level) << i;
        EXPECT_EQ(count, page.entries.size()) << i;
        EXPECT_EQ(key, page.entries.empty()
                           ? Bytes{}
                           : Bytes(page.entries[0].key().begin(), page.entries[0].key().end()))
            << i;

        // Here the child list is empty, so no number can be found or changed. Setting all numbers
        // from an empty list still succeeds on an index page without entries, where the counts
        // agree, but is refused on a leaf.
        if (!page.isIndex() || page.entries.empty()) {
            EXPECT_EQ(childPosition(image, page.level, 0), std::nullopt) << i;
            EXPECT_FALSE(setChildNumber(image, 0, page.children.empty() ? 0 : page.children[0], 7))
                << i;
            EXPECT_EQ(setChildNumbers(image, page.children), page.isIndex()) << "no children " << i;
            continue;
        }
        ++indexPages;
        const std::size_t position = rng() % page.children.size();
        const Bytes before = image;
        const std::int32_t from = page.children[position];
        // A position is only given for a number that occurs once. With children 7, 9, 7 the search
        // for 9 gives position 1, while the search for 7 gives nothing.
        const bool namedOnce = std::count(page.children.begin(), page.children.end(), from) == 1;
        EXPECT_EQ(childPosition(image, page.level, from),
                  namedOnce ? std::optional<std::size_t>(position) : std::nullopt)
            << i;
        EXPECT_EQ(childPosition(image, static_cast<std::uint8_t>(page.level + 1), from),
                  std::nullopt)
            << "another level " << i;
        // The caller names the number it expects to replace, and the change is refused if the
        // position holds another one. The position after the last child is refused as well.
        EXPECT_FALSE(setChildNumber(image, position, from + 1, 7)) << "wrong child " << i;
        EXPECT_FALSE(setChildNumber(image, page.children.size(), from, 7)) << "past the end";
        EXPECT_EQ(image, before) << "a refused change leaves the image alone " << i;

        // The new number lies below the random range, so the image really changes. Comparing it
        // with a fresh encoding covers every byte, not just the four of the number.
        ASSERT_TRUE(setChildNumber(image, position, from, -12345)) << i;
        Page expected = page;
        expected.children[position] = -12345;
        Bytes reencoded;
        ASSERT_TRUE(encodePage(expected, reencoded));
        EXPECT_EQ(image, reencoded) << "the same image the page would be written as " << i;

        // Every child moved after the page was encoded: its image takes their new numbers.
        for (std::int32_t& child : expected.children) {
            // These numbers may repeat. That does no harm here, because setChildNumbers assigns by
            // position and is given no old numbers to look for.
            child = static_cast<std::int32_t>(rng() % 90000) - 500;
        }
        const Bytes encodedBefore = image;
        // The list is one shorter than the entry count. For a page with a single child it is
        // empty, which must be refused here although a page without entries accepts it.
        std::vector<std::int32_t> tooFew = expected.children;
        tooFew.pop_back();
        EXPECT_FALSE(setChildNumbers(image, tooFew)) << i;
        EXPECT_EQ(image, encodedBefore) << "a refused change leaves the image alone " << i;
        ASSERT_TRUE(setChildNumbers(image, expected.children)) << i;
        ASSERT_TRUE(encodePage(expected, reencoded));
        EXPECT_EQ(image, reencoded) << "all children renumbered " << i;
    }
    // These floors keep the test meaningful: if randomPage changed so that few images were packed
    // or few index pages arose, the checks above would pass without testing much.
    EXPECT_GT(packedPages, 100);
    EXPECT_GT(indexPages, 100);
}

TEST(PageMoveImage, PackedStartIsThePrefixOfTheWholeArea) {
    Bytes area(3000, 'x');
    // A differing byte every 97 places breaks up the runs of 'x', so the area is not one single
    // run. The cast keeps the low byte, so position 291 gets the value 35.
    for (std::size_t i = 0; i < area.size(); i += 97) {
        area[i] = static_cast<std::uint8_t>(i);
    }
    const std::optional<Bytes> packed = packEntryArea(area);
    ASSERT_TRUE(packed);
    // The lengths include nothing at all, one byte short of the area, exactly the area, and 50
    // bytes more than it holds.
    for (const std::size_t wanted :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{98}, std::size_t{2999},
          area.size(), area.size() + 50}) {
        Bytes start;
        ASSERT_TRUE(unpackAreaStart(*packed, area.size(), wanted, start)) << wanted;
        // The result may be longer than asked for but never longer than the area. The upper bound
        // must be asserted before std::equal, which would otherwise read past the end of area.
        ASSERT_GE(start.size(), std::min(wanted, area.size())) << wanted;
        ASSERT_LE(start.size(), area.size()) << wanted;
        EXPECT_TRUE(std::equal(start.begin(), start.end(), area.begin())) << wanted;
    }
}

// A damaged image is refused with the statuses of the full decode wherever the part read is
// damaged; no damage makes it read outside the image.
TEST(PageMoveImage, DamagedImagesAreRefusedAndNeverReadOutOfBounds) {
    Page page;
    page.level = 0;
    Entry entry;
    entry.bytes = Bytes{'k', 'e', 'y'};
    entry.bytes.insert(entry.bytes.end(), 900, ' ');
    entry.keyLength = 3;
    page.entries.push_back(entry);
    page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
    Bytes packed;
    ASSERT_TRUE(encodePage(page, packed));
    ASSERT_EQ(packed.size(), 256u); // 900 blanks pack into one unit

    std::uint8_t level = 0;
    std::size_t count = 0;
    Bytes key;
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        int status;
    };
    const Case cases[] = {
        {"stored size of another zone", 5, 0x02, 1477},
        {"first entry without its lengths", 13 + 1, 0x00, 1602},
        {"first entry sharing a prefix", 13 + 1, 0xC1, 1602},
        {"literal count beyond the packed data", 13, 0x7F, 522},
        {"child numbers beyond the data", 10, 0xFF, 1602},
    };
    for (const Case& c : cases) {
        // Each case starts from the undamaged image, so its status comes from its own change
        // alone.
        Bytes b = packed;
        b[c.at] = c.value;
        // The level has to be raised along with the count, because a leaf carries no child numbers
        // that could run past the data.
        if (c.at == 10) {
            b[12] = 1; // an index page of 255 entries cannot fit
        }
        EXPECT_EQ(decodeFirstKey(b, level, count, key), Status::corrupt(c.status)) << c.name;
    }
    // Twelve bytes end just before byte 12, where the case above sets the level.
    EXPECT_EQ(decodeFirstKey(Bytes(12, 0), level, count, key), Status::corrupt(1477));

    const std::set<int> known{522, 530, 1477, 1602};
    std::mt19937 rng(1894);
    for (int i = 0; i < 4000; ++i) {
        Bytes b = packed;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            // Positions can repeat and a byte can receive its old value, so some images stay
            // readable. That is why a status is only checked when the decode fails.
            b[rng() % 40] = static_cast<std::uint8_t>(rng());
        }
        const Status s = decodeFirstKey(b, level, count, key);
        if (!s) {
            EXPECT_TRUE(known.count(s.status)) << s.status;
        }
        // The result is ignored on purpose, since the call may succeed or refuse. Positions up to
        // 299 go far beyond the page's single entry.
        setChildNumber(b, rng() % 300, static_cast<std::int32_t>(rng()), 1);
    }
}

} // namespace
} // namespace shv::storage
