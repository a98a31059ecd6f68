#include "storage/container/FlatPage.h"

#include "storage/container/Format.h"
#include "storage/container/PageImage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A random page whose keys grow by small steps, so that neighbours share prefixes (also longer
// than 63 bytes, and cut back now and then); values are runs with noise, so that some areas
// pack and others do not.
Page randomPage(std::mt19937& rng) {
    Page page;
    page.level = static_cast<std::uint8_t>(rng() % 3 == 0 ? 1 + rng() % 4 : 0);
    const std::size_t count = rng() % 60;
    Bytes key{'t'};
    if (rng() % 5 == 0)
        key.resize(70, 'p'); // shared prefixes beyond the cap of 63
    for (std::size_t e = 0; e < count; ++e) {
        key.push_back(static_cast<std::uint8_t>(rng() % 3));
        if (rng() % 4 == 0)
            key.resize(1 + rng() % key.size());
        Entry entry;
        entry.bytes = key;
        entry.keyLength = static_cast<std::uint16_t>(key.size());
        const std::size_t valueLength = page.isIndex() ? 0 : rng() % 200;
        const auto fill = static_cast<std::uint8_t>(rng() % 2);
        for (std::size_t v = 0; v < valueLength; ++v)
            entry.bytes.push_back(rng() % 3 == 0 ? static_cast<std::uint8_t>(rng()) : fill);
        page.entries.push_back(std::move(entry));
        if (page.isIndex())
            page.children.push_back(static_cast<std::int32_t>(rng() % 5000) - 100);
    }
    page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
    return page;
}

bool keyBelow(const Entry& a, const Entry& b) {
    return Bytes(a.bytes.begin(), a.bytes.begin() + a.keyLength) <
           Bytes(b.bytes.begin(), b.bytes.begin() + b.keyLength);
}

void expectSameAsPage(const FlatPage& flat, const Page& page) {
    EXPECT_EQ(flat.level, page.level);
    EXPECT_EQ(flat.sizeEstimate, page.sizeEstimate);
    ASSERT_EQ(flat.size(), page.entries.size());
    Entry rebuilt;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        copyEntry(flat, i, rebuilt);
        EXPECT_EQ(rebuilt.bytes, page.entries[i].bytes) << i;
        EXPECT_EQ(rebuilt.keyLength, page.entries[i].keyLength) << i;
        if (!page.isIndex()) {
            const std::span<const std::uint8_t> bytes = flat.entryBytes(i);
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), page.entries[i].bytes) << i;
        }
        EXPECT_EQ(flat.entries[i].child, page.isIndex() ? page.children[i] : 0) << i;
    }
}

// Both decoded forms of every random page hold the same entries, and the flat form turns back
// into the very page the other decoder gives.
TEST(FlatPage, RandomPagesDecodeAsPagesDo) {
    std::mt19937 rng(2026);
    int packed = 0;
    int rebuilt = 0;
    for (int i = 0; i < 600; ++i) {
        const Page page = randomPage(rng);
        Bytes image;
        ASSERT_TRUE(encodePage(page, image)) << i;
        packed += image[4] + (image[5] << 8) < image[6] + (image[7] << 8) ? 1 : 0;
        Page decoded;
        ASSERT_TRUE(decodePage(image, decoded)) << i;
        FlatPage flat;
        ASSERT_TRUE(decodeFlatPage(image, flat)) << i;
        expectSameAsPage(flat, decoded);
        flat.number = 17;
        const Page back = pageOf(flat);
        EXPECT_EQ(back.number, 17);
        EXPECT_EQ(back.level, decoded.level);
        EXPECT_EQ(back.sizeEstimate, decoded.sizeEstimate);
        EXPECT_EQ(back.children, decoded.children);
        ASSERT_EQ(back.entries.size(), decoded.entries.size());
        for (std::size_t e = 0; e < back.entries.size(); ++e) {
            EXPECT_EQ(back.entries[e].bytes, decoded.entries[e].bytes);
            EXPECT_EQ(back.entries[e].keyLength, decoded.entries[e].keyLength);
        }
        // On leaves the entries that share a prefix are rebuilt behind the area, and every
        // entry lies whole within the buffer; index pages keep just the area.
        const std::size_t expanded = image[6] + (image[7] << 8);
        const std::size_t area = expanded - 13 - (page.isIndex() ? 4 * page.entries.size() : 0);
        if (page.isIndex()) {
            EXPECT_EQ(flat.bytes->size(), area) << i;
        } else {
            rebuilt += flat.bytes->size() > area ? 1 : 0;
            for (const FlatEntry& e : flat.entries)
                EXPECT_LE(e.at + e.length, flat.bytes->size()) << i;
        }
    }
    EXPECT_GT(packed, 50);
    EXPECT_GT(rebuilt, 50);
}

// The search of an index page agrees with a count over the rebuilt separators, for keys that
// equal a separator, lie between two, extend one or stop short of it, and for separators that
// carry a value part or share less than they could: the first searches of a page, along its
// framing, and the later ones, by halves over the separators the page rebuilt for them.
TEST(FlatPage, IndexPagesAreSearchedAlongTheirFraming) {
    std::mt19937 rng(4096);
    for (int i = 0; i < 400; ++i) {
        Page page = randomPage(rng);
        if (!page.isIndex() || page.entries.empty())
            continue;
        // Some separators with a value part; then the page put in key order, as a tree keeps
        // it (the random keys above are not).
        if (i % 3 == 0)
            for (Entry& e : page.entries)
                if (rng() % 2 == 0 && e.keyLength > 1)
                    e.keyLength = static_cast<std::uint16_t>(e.keyLength - 1);
        std::stable_sort(page.entries.begin(), page.entries.end(), keyBelow);
        std::vector<Entry> kept;
        for (Entry& e : page.entries)
            if (kept.empty() || keyBelow(kept.back(), e))
                kept.push_back(std::move(e));
        page.entries = std::move(kept);
        page.children.resize(page.entries.size());
        page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
        Bytes image;
        ASSERT_TRUE(encodePage(page, image));
        FlatPage flat;
        ASSERT_TRUE(decodeFlatPage(image, flat));
        std::vector<Bytes> probes;
        for (const Entry& e : page.entries) {
            const Bytes key(e.bytes.begin(), e.bytes.begin() + e.keyLength);
            probes.push_back(key);
            Bytes longer = key;
            longer.push_back(static_cast<std::uint8_t>(rng()));
            probes.push_back(longer);
            if (!key.empty()) {
                probes.emplace_back(key.begin(), key.end() - 1);
                Bytes changed = key;
                changed[rng() % key.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
                probes.push_back(changed);
            }
        }
        probes.emplace_back();
        probes.push_back(Bytes(80, 0xFF));
        const FlatPage untouched = flat;
        for (const Bytes& probe : probes) {
            std::size_t notAbove = 0;
            std::size_t below = 0;
            for (const Entry& e : page.entries) {
                const Bytes key(e.bytes.begin(), e.bytes.begin() + e.keyLength);
                notAbove += key <= probe ? 1 : 0; // bytes compare as unsigned, shorter first
                below += key < probe ? 1 : 0;
            }
            FlatPage fresh = untouched; // not searched yet
            EXPECT_EQ(fresh.countNotAbove(probe), notAbove) << i;
            fresh = untouched;
            EXPECT_EQ(fresh.countBelow(probe), below) << i;
            EXPECT_EQ(flat.countNotAbove(probe), notAbove) << i;
            EXPECT_EQ(flat.countBelow(probe), below) << i;
        }
    }
}

// An image written by hand with another correct framing: lengths repeated although equal,
// shared counts shorter than they could be, an entry with no shared prefix after one with.
TEST(FlatPage, OtherCorrectFramingsAreRead) {
    const Bytes area{
        0xC0, 3,   0,   2,   0,   'a', 'b', 'x', //
        0xC1, 3,   0,   2,   0,   'c', 'y',      // "acy": shares one byte, lengths repeated
        0x00, 'z', 'z', 'z',                     // "zzz": shares nothing, lengths as before
        0x82, 4,   0,   'w', 'q',                // "zzwq": new length, two bytes shared
    };
    Bytes image(256, format::kPadding);
    std::fill_n(image.begin(), 13, 0);
    const auto size = static_cast<std::uint8_t>(13 + area.size());
    image[4] = size; // stored
    image[6] = size; // expanded
    image[8] = 100;  // size estimate
    image[10] = 4;   // count
    image[12] = 0;   // leaf
    std::copy(area.begin(), area.end(), image.begin() + 13);
    FlatPage flat;
    ASSERT_TRUE(decodeFlatPage(image, flat));
    Page page;
    ASSERT_TRUE(decodePage(image, page));
    expectSameAsPage(flat, page);
    const std::vector<std::string> expected{"abx", "acy", "zzz", "zzwq"};
    ASSERT_EQ(flat.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto bytes = flat.entryBytes(i);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected[i]);
        EXPECT_EQ(flat.key(i).size(), 2u);
    }
}

// Damaged images are refused with the status the other decoder gives, and a refused decode
// leaves the flat page as it was.
TEST(FlatPage, DamagedImagesAreRefusedAlike) {
    std::mt19937 rng(1602);
    int refused = 0;
    for (int i = 0; i < 4000; ++i) {
        const Page page = randomPage(rng);
        Bytes image;
        ASSERT_TRUE(encodePage(page, image));
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            const std::size_t reach =
                rng() % 2 == 0 ? std::min<std::size_t>(image.size(), 40) : image.size();
            image[rng() % reach] = static_cast<std::uint8_t>(rng());
        }
        if (rng() % 10 == 0)
            image.resize(rng() % (image.size() + 300));
        Page decoded;
        const Status expected = decodePage(image, decoded);
        FlatPage flat;
        flat.number = 5;
        flat.bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
        flat.entries.resize(1);
        const Status got = decodeFlatPage(image, flat);
        EXPECT_EQ(got, expected) << i;
        if (!got) {
            ++refused;
            EXPECT_EQ(*flat.bytes, (Bytes{1, 2, 3})) << i;
            EXPECT_EQ(flat.entries.size(), 1u) << i;
        } else {
            expectSameAsPage(flat, decoded);
        }
        EXPECT_EQ(flat.number, 5) << i;
    }
    EXPECT_GT(refused, 1000);
}

TEST(FlatPage, CopyEntryReusesTheBuffer) {
    std::mt19937 rng(7);
    Page page;
    while (page.entries.size() < 3 || page.isIndex())
        page = randomPage(rng);
    Bytes image;
    ASSERT_TRUE(encodePage(page, image));
    FlatPage flat;
    ASSERT_TRUE(decodeFlatPage(image, flat));
    Entry scratch;
    scratch.bytes.assign(400, 0xEE);
    scratch.keyLength = 9;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        copyEntry(flat, i, scratch);
        EXPECT_EQ(scratch.bytes, page.entries[i].bytes);
        EXPECT_EQ(scratch.keyLength, page.entries[i].keyLength);
    }
}

} // namespace
} // namespace shv::storage
