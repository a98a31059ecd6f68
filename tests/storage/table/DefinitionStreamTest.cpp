/*
 * Checks the byte form of a table definition and its cutting into numbered blocks of up to 512
 * bytes. A declaration becomes a StoredDefinition, which is encoded to a stream, cut into blocks,
 * joined again and decoded. The tests pin the exact bytes, then the round trips, then the block
 * edges. The last ones feed cut or damaged streams, which must end in an error code and, for
 * truncations, leave the output alone.
 */
#include "storage/table/DefinitionStream.h"

#include "DeclarationSamples.h"
#include "storage/table/DeclaredDefinition.h"
#include "storage/table/DefinitionBlocks.h"
#include "storage/table/DefinitionValidation.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
}

// Suits only texts that are not empty. In the stream an empty text is 00 00 and an absent one 00
// 01, so a first byte of zero always needs a second to tell them apart.
void appendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Goes through the same conversion as production code; a declaration that is refused fails the
// calling test.
Bytes encode(const TableDeclaration& declaration) {
    StoredDefinition definition;
    EXPECT_TRUE(definitionFromDeclaration(declaration, definition).ok());
    return encodeDefinition(definition);
}

TEST(DefinitionStream, SmallDeclarationByteForByte) {
    Bytes expected;
    // Five 16-bit numbers, low byte first: version 1, record length 10, 3 fields, 1 memo and 1
    // key.
    append(expected, {0x01, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00});
    // STRING(4) at 0: name, 1 element, 4 bytes, no overlay, field 0, element 4, empty picture.
    append(expected, {0x12, 0x00, 0x00});
    appendText(expected, "T:NAME");
    // The last two zeros are the empty picture; the numbers before them take two bytes each.
    append(expected, {0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00});
    // LONG at 4, field 1.
    append(expected, {0x06, 0x04, 0x00});
    appendText(expected, "T:ID");
    append(expected, {0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00});
    // DECIMAL at 8 under its external name, field 2, 1 place, 2 bytes.
    append(expected, {0x0A, 0x08, 0x00});
    appendText(expected, "PRICE");
    // Places and decimal size take one byte each, unlike the two-byte numbers before them.
    append(expected, {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x02});
    // Memo: absent external name, label, size 100, BINARY.
    append(expected, {0x00, 0x01});
    appendText(expected, "T:NOTE");
    // Size and flags are two bytes each: 0x64 is 100, and 0x02 marks the memo as BINARY.
    append(expected, {0x64, 0x00, 0x02, 0x00});
    // Key: absent external name, label, flags 01h, one component: field 1 ascending.
    append(expected, {0x00, 0x01});
    appendText(expected, "T:IDKEY");
    // The flags take one byte; the component count, field number and direction take two each.
    append(expected, {0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00});

    EXPECT_EQ(encode(samples::smallTable()), expected);

    // Element sizes left 0 by a declaration are the total size over the elements.
    TableDeclaration unsized = samples::smallTable();
    // STRING has 4 bytes over 1 element, so a size of 0 must again be stored as 4.
    for (auto& f : unsized.fields)
        f.elementSize = 0;
    EXPECT_EQ(encode(unsized), expected);
}

// A BLOB raises the version to 2, which is also the first byte of the stream. An external name
// that is given but empty must not be stored as absent.
TEST(DefinitionStream, BlobMemoMakesVersionTwoAndEmptyExternalNameIsStoredEmpty) {
    TableDeclaration t = samples::smallTable();
    t.memos[0].blob = true;
    t.memos[0].externalName = "";
    t.fields[0].picture = "@s4";
    StoredDefinition definition;
    ASSERT_TRUE(definitionFromDeclaration(t, definition).ok());
    EXPECT_EQ(definition.version, 2);
    EXPECT_EQ(definition.memos[0].flags, memoflag::kBinary | memoflag::kBlob);
    const Bytes bytes = encodeDefinition(definition);
    EXPECT_EQ(bytes[0], 2);
    // The picture follows the element length of field 0.
    const Bytes picture = {'@', 's', '4', 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), picture.begin(), picture.end()), bytes.end());
    // The second zero stands for the empty external name; an absent one would give 00 01 before
    // the label.
    const Bytes memoStart = {0x00, 0x00, 'T', ':', 'N', 'O', 'T', 'E', 0x00};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), memoStart.begin(), memoStart.end()),
              bytes.end());
}

// Empty and absent texts are different values here, so each of the three changes would show as a
// mismatch if decoding merged them.
TEST(DefinitionStream, RoundTripKeepsAbsentAndEmptyTexts) {
    StoredDefinition definition;
    ASSERT_TRUE(definitionFromDeclaration(samples::smallTable(), definition).ok());
    definition.keys[0].externalName = "";
    definition.memos[0].label = std::nullopt;
    definition.fields[0].picture = std::nullopt;

    StoredDefinition decoded;
    ASSERT_TRUE(decodeDefinition(encodeDefinition(definition), decoded).ok());
    EXPECT_EQ(decoded, definition);
}

// Takes a declaration from a stored definition and stores it again. The two streams must match
// byte for byte, although the declaration need not be the same: the price now carries its external
// name as its label.
TEST(DefinitionStream, StoredLayoutBecomesADeclarationThatStoresTheSameDefinition) {
    TableDeclaration t = samples::smallTable();
    t.recordLength = 30;
    t.fields.push_back(samples::field(FieldType::Group, 10, "T:G", 20));
    // Two elements in 20 bytes give 10 each. The field covers bytes 10 to 29, the same as the
    // group before it, hence its nesting of 1.
    t.fields.push_back(samples::field(FieldType::CString, 10, "T:C", 20, 2));
    t.keys.push_back(samples::key("T:IDX", keyattr::kIndex | keyattr::kNoCase, {}));
    StoredDefinition definition;
    ASSERT_TRUE(definitionFromDeclaration(t, definition).ok());

    TableDeclaration taken;
    ASSERT_TRUE(declarationFromDefinition(definition, taken).ok());
    EXPECT_EQ(taken.recordLength, 30);
    EXPECT_EQ(taken.fields[2].label, "PRICE");
    EXPECT_EQ(taken.fields[2].elementSize, 2);
    EXPECT_EQ(taken.fields[2].places, 1);
    EXPECT_EQ(taken.fields[4].elementSize, 10);
    EXPECT_EQ(taken.fields[4].nesting, 1);
    EXPECT_EQ(taken.keys[1].attributes, keyattr::kIndex | keyattr::kNoCase);
    EXPECT_TRUE(taken.memos[0].binary);

    StoredDefinition again;
    ASSERT_TRUE(definitionFromDeclaration(taken, again).ok());
    EXPECT_EQ(encodeDefinition(again), encodeDefinition(definition));
}

// A declaration whose stream is exactly `length` bytes: one STRING field with a padded label.
TableDeclaration declarationOfStreamLength(std::size_t length) {
    TableDeclaration t;
    t.recordLength = 4;
    t.fields.push_back(samples::field(FieldType::String, 0, "X", 4));
    const std::size_t base = encode(t).size();
    // The measured base already counts one X, so that one is added back. The base is 27 bytes, so
    // a length of 512 needs a label of 486. The length must not be below the base, or the unsigned
    // subtraction wraps.
    t.fields[0].label = std::string(length - base + 1, 'X');
    return t;
}

// A stream of 512 bytes must not leave an empty second block, and the byte after it opens block 1.
TEST(DefinitionBlocks, ExactlyOneBlockAndOneByteMore) {
    std::vector<DefinitionBlock> blocks;
    const Bytes full = encode(declarationOfStreamLength(512));
    ASSERT_EQ(full.size(), 512u);
    ASSERT_TRUE(cutDefinition(full, blocks).ok());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].number, 0);
    EXPECT_EQ(blocks[0].bytes, full);

    const Bytes longer = encode(declarationOfStreamLength(513));
    ASSERT_EQ(longer.size(), 513u);
    ASSERT_TRUE(cutDefinition(longer, blocks).ok());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].bytes.size(), 512u);
    EXPECT_EQ(blocks[1].number, 1);
    EXPECT_EQ(blocks[1].bytes, Bytes{longer.back()});

    Bytes joined;
    std::swap(blocks[0], blocks[1]); // any order
    // Joining goes by block number and not by position in the list.
    ASSERT_TRUE(joinDefinition(blocks, joined).ok());
    EXPECT_EQ(joined, longer);
}

// The highest block sets the length: two full blocks and 3 bytes give 2 * 512 + 3 = 1027. Block 1
// is absent, so bytes 512 to 1023 are zeros.
TEST(DefinitionBlocks, MissingBlockReadsAsZeros) {
    std::vector<DefinitionBlock> blocks = {{0, Bytes(512, 7)}, {2, Bytes{1, 2, 3}}};
    Bytes joined;
    ASSERT_TRUE(joinDefinition(blocks, joined).ok());
    ASSERT_EQ(joined.size(), 1027u);
    EXPECT_EQ(joined[511], 7);
    EXPECT_TRUE(std::all_of(joined.begin() + 512, joined.begin() + 1024,
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(joined[1026], 3);

    // A short block below the highest is padded with zeros as well.
    blocks = {{0, Bytes{9}}, {1, Bytes{5}}};
    // Block 1 starts at byte 512 however short block 0 is, so the result has 513 bytes.
    ASSERT_TRUE(joinDefinition(blocks, joined).ok());
    ASSERT_EQ(joined.size(), 513u);
    EXPECT_EQ(joined[0], 9);
    EXPECT_EQ(joined[1], 0);
    EXPECT_EQ(joined[512], 5);
}

// A block of 513 bytes and a block number used twice are both refused. The 42 shows that a failed
// join does not touch its output.
TEST(DefinitionBlocks, InconsistentBlocksAreInvalidDataFile) {
    Bytes joined = {42};
    const std::vector<DefinitionBlock> tooLong = {{0, Bytes(513, 0)}};
    EXPECT_EQ(joinDefinition(tooLong, joined).error, error::kInvalidDataFile);
    const std::vector<DefinitionBlock> twice = {{0, Bytes(512, 0)}, {0, Bytes(3, 0)}};
    EXPECT_EQ(joinDefinition(twice, joined).error, error::kInvalidDataFile);
    EXPECT_EQ(joined, Bytes{42});
}

// Tries each shorter length, the empty stream included. Decoding may hand over its result only on
// success, so the marked definition must come back unchanged.
TEST(DefinitionStream, EveryTruncationIsInvalidDataFile) {
    StoredDefinition definition;
    ASSERT_TRUE(definitionFromDeclaration(samples::smallTable(), definition).ok());
    const Bytes full = encodeDefinition(definition);
    StoredDefinition untouched;
    untouched.recordLength = 1234;
    for (std::size_t length = 0; length < full.size(); ++length) {
        StoredDefinition decoded = untouched;
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(decodeDefinition(cut, decoded).error, error::kInvalidDataFile) << length;
        EXPECT_EQ(decoded, untouched);
    }
}

TEST(DefinitionStream, DamagedStreamsGiveAnErrorNeverAnOverrun) {
    // A text whose zero first byte is followed by neither 00 nor 01.
    Bytes badMarker;
    append(badMarker, {1, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0x06, 0, 0, 0x00, 0x02});
    // The rest of the field is well formed, so the marker alone causes the error.
    append(badMarker, {1, 0, 4, 0, 0, 0, 0, 0});
    StoredDefinition decoded;
    EXPECT_EQ(decodeDefinition(badMarker, decoded).error, error::kInvalidDataFile);

    // Counts far beyond what the stream holds.
    const Bytes hugeCounts = {1, 0, 0x98, 0x3A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0, 0};
    EXPECT_EQ(decodeDefinition(hugeCounts, decoded).error, error::kInvalidDataFile);

    // A text running to the end without its zero byte.
    const Bytes endlessText = {1, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0x12, 0, 0, 'A', 'B'};
    EXPECT_EQ(decodeDefinition(endlessText, decoded).error, error::kInvalidDataFile);

    // Every single-byte change of a valid stream decodes or fails cleanly, and what decodes is
    // judged by the validation without reading outside the definition.
    StoredDefinition definition;
    ASSERT_TRUE(definitionFromDeclaration(samples::smallTable(), definition).ok());
    const Bytes full = encodeDefinition(definition);
    // Four values are tried at each place. Some equal the byte already there or only alter a
    // letter in a name, so success is a proper outcome too.
    for (std::size_t at = 0; at < full.size(); ++at) {
        for (const int value : {0x00, 0x01, 0x7F, 0xFF}) {
            Bytes damaged = full;
            damaged[at] = static_cast<std::uint8_t>(value);
            StoredDefinition result;
            const Status status = decodeDefinition(damaged, result);
            if (status.ok()) {
                // A stream can decode and still describe an impossible table, such as a record
                // length out of range. The validation must then answer with one of these codes.
                const int verdict = validateDefinition(result).error;
                EXPECT_TRUE(verdict == error::kNone ||
                            verdict == error::kInvalidRecordDeclaration ||
                            verdict == error::kInvalidFieldTypeDescriptor ||
                            verdict == error::kUnsupportedDataType)
                    << at << " " << verdict;
            } else
                EXPECT_EQ(status.error, error::kInvalidDataFile);
        }
    }
}

} // namespace
} // namespace shv::storage
