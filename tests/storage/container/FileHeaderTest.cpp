/*
 * Checks the 512-byte header at the start of a data file in both directions, along with the file
 * end worked out from it. Fixed offsets are compared byte by byte, so a mistake that serialize and
 * parse had in common would still show. Empty input stands for a new file and gives default
 * values, while short or unsigned input is refused and leaves the target header as it was. The
 * numbers are stored low byte first, except for the identifier counter.
 */
#include "storage/container/FileHeader.h"

#include <gtest/gtest.h>
#include <vector>

namespace shv::storage {
namespace {

// Puts the number together byte by byte, so the result does not depend on the byte order of the
// machine: 45 23 01 00 gives 0x00012345. Four bytes must be readable from p on.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The values differ from field to field, and their bytes differ too, so swapped fields or a wrong
// byte order cannot go unnoticed. Zone k runs from 1000 + 10k to five more, for example 1010 to
// 1015 for zone 1, while zone 0 keeps its defaults.
FileHeader sampleHeader() {
    FileHeader h;
    h.logStart = 0x00012345;
    h.logEnd = 0x00023456;
    h.lastIdentifier = 0x01020304;
    h.commitCounter = 0x0A0B0C0D;
    h.rootPage = 7;
    for (std::uint32_t k = 1; k < format::kZoneCount; ++k) {
        h.zoneStart[k] = 1000 + 10 * k;
        h.zoneEnd[k] = 1000 + 10 * k + 5;
    }
    return h;
}

TEST(FileHeader, FieldsLieAtTheirOffsets) {
    const FileHeader h = sampleHeader();
    const auto b = h.serialize();
    ASSERT_EQ(b.size(), 512u);
    EXPECT_EQ(le32(&b[0]), 0u);
    EXPECT_EQ(b[4], 0x00);
    EXPECT_EQ(b[5], 0x02); // 512
    EXPECT_EQ(le32(&b[6]), 0x00012345u);
    EXPECT_EQ(le32(&b[10]), 0x00023456u);
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 14, b.begin() + 18)),
              (std::vector<std::uint8_t>{0x74, 0x4F, 0x70, 0x53}));
    EXPECT_EQ(b[18], 0);
    EXPECT_EQ(b[19], 0);
    // The identifier counter is the one big-endian field.
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 20, b.begin() + 24)),
              (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(le32(&b[24]), 0x0A0B0C0Du);
    EXPECT_EQ(le32(&b[28]), 7u);
    // The two tables fill the rest of the header exactly: 60 starts of four bytes from 32 reach
    // 272, and 60 ends from there reach 512.
    for (std::size_t k = 0; k < format::kZoneCount; ++k) {
        EXPECT_EQ(le32(&b[32 + 4 * k]), h.zoneStart[k]) << k;
        EXPECT_EQ(le32(&b[272 + 4 * k]), h.zoneEnd[k]) << k;
    }
}

TEST(FileHeader, RoundTripsEveryField) {
    FileHeader h = sampleHeader();
    h.ownAddress = 0x11223344; // carried as read, even though writers keep it 0
    h.headerSize = 0x1234;
    h.reserved = 0xBEEF;
    // The root page is signed, and -1 must come through as four bytes of 0xFF and back again.
    h.rootPage = -1;
    const auto b = h.serialize();
    EXPECT_EQ(le32(&b[28]), 0xFFFFFFFFu);
    FileHeader back;
    ASSERT_TRUE(FileHeader::parse(b, back));
    EXPECT_EQ(back, h);
    EXPECT_EQ(back.serialize(), b);
}

TEST(FileHeader, ReadsBytesWrittenElsewhere) {
    // The header is laid out by hand and not by serialize, so parse is tested on its own.
    std::vector<std::uint8_t> b(512, 0);
    b[4] = 0x00;
    b[5] = 0x02;
    b[6] = 0x00; // log start 0x0500
    b[7] = 0x05;
    b[10] = 0x00; // log end 0x0500
    b[11] = 0x05;
    b[14] = 0x74;
    b[15] = 0x4F;
    b[16] = 0x70;
    b[17] = 0x53;
    b[23] = 0x03;          // last identifier 3 (big-endian)
    b[24] = 0x04;          // commit counter 4
    b[32 + 4 * 1] = 0x00;  // zone 1 [0, 0)
    b[32 + 4 * 2] = 0x00;  // zone 2 starts at 0
    b[272 + 4 * 2] = 0x02; // and ends at 2
    // Zones 3 to 59 start and end at 2 and are therefore empty, which leaves zone 2 as the only
    // one with contents.
    for (std::size_t k = 3; k < 60; ++k)
        b[32 + 4 * k] = b[272 + 4 * k] = 0x02;
    FileHeader h;
    ASSERT_TRUE(FileHeader::parse(b, h));
    EXPECT_EQ(h.logStart, 0x500u);
    EXPECT_EQ(h.logEnd, 0x500u);
    // Start and end of the log are equal, which means that no log is waiting.
    EXPECT_FALSE(h.logPending());
    EXPECT_EQ(h.lastIdentifier, 3u);
    EXPECT_EQ(h.commitCounter, 4u);
    EXPECT_EQ(h.rootPage, 0);
    EXPECT_EQ(h.zoneEnd[2], 2u);
    EXPECT_EQ(h.zoneStart[59], 2u);
    // Zone bounds count units of 256 bytes behind the 512-byte header, so an end of 2 puts the end
    // of the file at 1024.
    EXPECT_EQ(h.logicalEnd(), 2u * 256 + 512);
}

TEST(FileHeader, EmptyFileIsANewFile) {
    // The target starts with sample values, so a field that parse forgot to reset would show up
    // below.
    FileHeader h = sampleHeader();
    ASSERT_TRUE(FileHeader::parse({}, h));
    EXPECT_EQ(h.signature, format::kSignature);
    EXPECT_EQ(h.headerSize, 512);
    EXPECT_EQ(h.commitCounter, 0u);
    EXPECT_EQ(h.lastIdentifier, 0u);
    EXPECT_EQ(h.logStart, 0u);
    EXPECT_EQ(h.logEnd, 0u);
    for (std::size_t k = 0; k < format::kZoneCount; ++k) {
        EXPECT_EQ(h.zoneStart[k], 0u);
        EXPECT_EQ(h.zoneEnd[k], 0u);
    }
    EXPECT_EQ(h.logicalEnd(), 512u);
}

TEST(FileHeader, LongerInputUsesTheFirst512Bytes) {
    const FileHeader h = sampleHeader();
    const auto b = h.serialize();
    std::vector<std::uint8_t> longer(b.begin(), b.end());
    // The added bytes are not zero, so reading past the first 512 would disturb the result.
    longer.resize(1024, 0xEE);
    FileHeader back;
    ASSERT_TRUE(FileHeader::parse(longer, back));
    EXPECT_EQ(back, h);
}

TEST(FileHeader, ShortOrUnsignedHeaderIsInvalidDataFileAndChangesNothing) {
    const auto good = sampleHeader().serialize();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The 18-byte case ends right behind an intact signature, so the signature alone is not
    // enough: all 512 bytes are required.
    std::vector<Case> cases{
        {"one byte", {0x00}},
        {"511 bytes", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"18 bytes with signature", std::vector<std::uint8_t>(good.begin(), good.begin() + 18)},
        {"all zero", std::vector<std::uint8_t>(512, 0)},
    };
    // The signature lies in bytes 14 to 17. One bit is flipped in one of them at a time, so a
    // comparison that skipped any of the four would be caught.
    for (std::size_t i = 14; i < 18; ++i) {
        std::vector<std::uint8_t> bad(good.begin(), good.end());
        bad[i] ^= 0x20;
        cases.push_back({"signature byte changed", bad});
    }
    for (const Case& c : cases) {
        FileHeader h;
        // A value other than the default makes it visible if a failed parse resets the header.
        h.commitCounter = 99;
        const FileHeader before = h;
        EXPECT_EQ(FileHeader::parse(c.bytes, h), Status::failure(error::kInvalidDataFile))
            << c.name;
        EXPECT_EQ(h, before) << c.name;
    }
}

TEST(FileHeader, LogicalEndFollowsTheHighestNonEmptyZone) {
    FileHeader h;
    // Zone 2 holds two pages; the empty zones above it lie further up and do not count.
    h.zoneStart[2] = 0;
    h.zoneEnd[2] = 4;
    for (std::size_t k = 3; k < format::kZoneCount; ++k)
        h.zoneStart[k] = h.zoneEnd[k] = 7;
    // The empty zones at 7 are passed over although 7 is greater than 4, which gives 4 * 256 + 512
    // = 1536.
    EXPECT_EQ(h.logicalEnd(), 4u * 256 + 512);
    // Zone 59 now covers 7 to 66 and is no longer empty, so it decides the end: 66 * 256 + 512 =
    // 17408.
    h.zoneStart[59] = 7;
    h.zoneEnd[59] = 66;
    EXPECT_EQ(h.logicalEnd(), 66u * 256 + 512);
}

} // namespace
} // namespace shv::storage
