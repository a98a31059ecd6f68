/*
 * Tests an index that is built in memory from a table's rows by a textual description such as
 * "-CITY, NAME". The fixture fills a small table, describe turns text into a key description, and
 * buildIndex runs the build inside a file operation. Results are compared with entries computed
 * from the fixture's own rows, and in the last test with a real entry tree that holds the same
 * entries. Other tests cover filters, optional keys, bad texts and builds that fail.
 */
#include "storage/keys/RuntimeIndex.h"

#include "BuildTableFixture.h"
#include "storage/keys/KeySearch.h"

#include <random>

namespace shv::storage::test {
namespace {

using sample::row;

// Duplicates are allowed by default because the sample rows repeat a city; tests that need unique
// keys mask that flag out.
constexpr std::uint8_t kRuntimeFlags =
    keyflag::kDuplicates | keyflag::kBuildOnly | keyflag::kRunTimeIndex;

class RuntimeIndexTest : public BuildTableFixture {
protected:
    // The base set-up must run first, then the table must exist before rows are added. The rows
    // get record ids 2 to 6 in this order, which the expected orders below rely on.
    void SetUp() override {
        BuildTableFixture::SetUp();
        createTable();
        write(Write::Add, {row("Ann", 4, "Oslo"), row("bob", 2, "Rome"), row("Cy", 3, "Oslo"),
                           row("dee", 8, "Lima"), row("Ed", 5, "")});
    }

    KeyDescription describe(std::string_view text, std::uint8_t flags = kRuntimeFlags) {
        KeyDescription description;
        const Status s = describeRuntimeKey(flags, text, definition, description);
        // The qualified name is needed because the member describe hides the free function that
        // prints a Status.
        EXPECT_TRUE(s.ok()) << test::describe(s);
        return description;
    }

    Status buildIndex(RuntimeIndex& index, const KeyDescription& description, BuildContext& c) {
        // The build must run between beginOperation and endOperation. The operation is ended even
        // when the build fails, so one test can try several builds in a row.
        EXPECT_TRUE(file->beginOperation(false).ok());
        const Status s = index.build(c, sample::kRuntimeIndex, description);
        (void)file->endOperation();
        return s;
    }
    // Uses a fresh context, so a filter or progress callback set for an earlier build does not
    // carry over.
    Status buildIndex(RuntimeIndex& index, const KeyDescription& description) {
        BuildContext c = context();
        return buildIndex(index, description, c);
    }

    // A predicate for expectedEntries that leaves no row out.
    static bool all(std::uint32_t, const Bytes&) { return true; }
};

TEST_F(RuntimeIndexTest, ComponentsComeFromTheTextWithTheirDirections) {
    // Blanks around names and letter case do not matter, and a name is found with or without its
    // prefix. A minus makes the component descending; a plus, like no sign, means ascending.
    const KeyDescription description = describe(" -city ,+T:NAME");
    ASSERT_EQ(description.components.size(), 2u);
    // CITY is field 2, at offset 14 with 12 bytes, and descending.
    EXPECT_EQ(description.components[0], (KeyComponentLayout{2, FieldType::String, 14, 12, true}));
    EXPECT_EQ(description.components[1], (KeyComponentLayout{0, FieldType::String, 0, 10, false}));
    EXPECT_EQ(description.flags, kRuntimeFlags);

    // The same text read against the declared fields gives the same key.
    TableDeclaration layout;
    layout.recordLength = sample::kRecordLength;
    // Copies the stored fields into declarations, so both overloads of describeRuntimeKey see the
    // same layout and their results can be compared whole.
    for (const StoredField& field : definition.fields) {
        FieldDeclaration declared;
        declared.type = field.type;
        declared.offset = field.offset;
        declared.label = *field.name;
        declared.totalSize = field.totalSize;
        declared.elementSize = field.elementSize();
        layout.fields.push_back(declared);
    }
    KeyDescription declared;
    ASSERT_TRUE(describeRuntimeKey(kRuntimeFlags, " -city ,+T:NAME", layout, declared).ok());
    EXPECT_EQ(declared, description);
}

TEST_F(RuntimeIndexTest, UnknownFieldIsError76AndLeavesTheDescriptionAlone) {
    // An unknown name after a good one, an empty text, an empty part between commas and a sign
    // without a name are all refused.
    for (const char* text : {"NAME, NOSUCH", "", "NAME,,CITY", "-"}) {
        SCOPED_TRACE(text);
        KeyDescription description = describe("NAME");
        const KeyDescription before = description;
        EXPECT_EQ(describeRuntimeKey(kRuntimeFlags, text, definition, description).error,
                  error::kInvalidIndexString);
        EXPECT_EQ(description, before);
    }
}

// The index holds one entry per row in the order of its components, the descending one first;
// nothing reaches the file and its bookkeeping stays 0 and 0.
TEST_F(RuntimeIndexTest, BuiltInMemoryOnlyInComponentOrder) {
    // Taken before the build, to show afterwards that the file's entries did not change.
    const EntryMap before = allEntries();
    const KeyDescription description = describe("-CITY, NAME");
    RuntimeIndex index;
    EXPECT_FALSE(index.built());
    ASSERT_TRUE(buildIndex(index, description).ok());
    EXPECT_TRUE(index.built());
    EXPECT_EQ(index.keyNumber(), sample::kRuntimeIndex);
    EXPECT_EQ(index.description(), description);

    EXPECT_EQ(entriesIn(index, sample::kRuntimeIndex),
              expectedEntries(sample::kRuntimeIndex, description, all));
    std::vector<std::uint32_t> order;
    for (const auto& [key, value] : entriesIn(index, sample::kRuntimeIndex)) {
        // The flag true matches the duplicates flag of the description, and tells the function
        // where to find the record id. The result is dereferenced unchecked, so each entry must
        // carry one.
        order.push_back(*keyEntryRecordId(true, key, value));
    }
    // Rome; Oslo (Ann, Cy); Lima; blank.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 2, 4, 5, 6}));
    EXPECT_EQ(allEntries(), before);
    EXPECT_EQ(bookkeeping(sample::kRuntimeIndex), (BookkeepingValue{0, 0}));
    // The build reads rows through the context's buffer in record order, so the last row stays in
    // it.
    EXPECT_EQ(rowBuffer, rows.rbegin()->second);

    index.clear();
    EXPECT_FALSE(index.built());
    EXPECT_EQ(index.size(), 0u);
}

TEST_F(RuntimeIndexTest, FilterAndOptionalKeyLeaveRowsOut) {
    const KeyDescription description = describe("CITY", kRuntimeFlags | keyflag::kOptional);
    BuildContext c = context();
    // Byte 10 is the lowest byte of NUMBER, which is enough to tell odd from even.
    const auto evenNumber = [](std::uint32_t, const Bytes& r) { return r[10] % 2 == 0; };
    // The filter is called with the row's bytes and its record id; returning false keeps the row
    // out of the index.
    c.filter = [&](std::span<const std::uint8_t> r, std::uint32_t id) {
        EXPECT_EQ(Bytes(r.begin(), r.end()), rows[id]) << "the filter sees the row read";
        return evenNumber(id, rows[id]);
    };
    RuntimeIndex index;
    ASSERT_TRUE(buildIndex(index, description, c).ok());
    const EntryMap expected = expectedEntries(sample::kRuntimeIndex, description, evenNumber);
    EXPECT_EQ(entriesIn(index, sample::kRuntimeIndex), expected);
    EXPECT_EQ(index.size(), 3u) << "numbers 4, 2 and 8; 3 and 5 are filtered out";

    // Without the filter only the blank city is left out.
    ASSERT_TRUE(buildIndex(index, description).ok());
    EXPECT_EQ(index.size(), 4u);
}

// A failed build leaves the index empty and not built: a duplicate in an index without
// duplicates, a cancel, a row buffer shorter than the record.
TEST_F(RuntimeIndexTest, FailedBuildLeavesTheIndexNotBuilt) {
    RuntimeIndex index;
    // Starts from a built index, so the failure below has to remove existing entries and not
    // merely add none.
    ASSERT_TRUE(buildIndex(index, describe("NAME")).ok());
    ASSERT_TRUE(index.built());

    // Oslo occurs twice, for Ann and Cy, so CITY cannot be a unique key here.
    EXPECT_EQ(buildIndex(index, describe("CITY", kRuntimeFlags & ~keyflag::kDuplicates)).error,
              error::kCreatesDuplicateKey);
    EXPECT_FALSE(index.built());
    EXPECT_EQ(index.size(), 0u);

    ASSERT_TRUE(buildIndex(index, describe("NAME")).ok());
    BuildContext c = context();
    c.progressStep = 25;
    // Returning false cancels, so the first report at 50 percent or more stops the build partway.
    c.progress = [](const BuildProgress& p) { return p.percent < 50; };
    EXPECT_EQ(buildIndex(index, describe("NAME"), c).error, error::kBuildCancelled);
    EXPECT_FALSE(index.built());
    EXPECT_EQ(index.size(), 0u);

    // One byte short of the record, which is enough to make the build refuse the buffer.
    Bytes shortBuffer(sample::kRecordLength - 1, 0);
    BuildContext shortContext(*file, tableId, definition, keys, collation, oem, shortBuffer);
    EXPECT_EQ(buildIndex(index, describe("NAME"), shortContext).error,
              error::kInvalidRecordDeclaration);
    EXPECT_FALSE(index.built());
}

// The index answers every search as the entry tree does over the same entries, so that
// positioning code can use either through KeyEntrySource.
TEST_F(RuntimeIndexTest, SearchesAnswerAsTheEntryTreeDoes) {
    std::vector<Bytes> more;
    for (int i = 0; i < 300; ++i) {
        // Names and cities repeat, but the numbers 1000 to 1299 are unique and differ from those
        // of the first rows. The pass without duplicates can therefore use NUMBER as its key.
        more.push_back(row("n" + std::to_string(i % 37), 1000 + i, "c" + std::to_string(i % 11)));
    }
    write(Write::Add, more);
    for (const std::uint8_t flags :
         {kRuntimeFlags, std::uint8_t{kRuntimeFlags & ~keyflag::kDuplicates}}) {
        SCOPED_TRACE(int{flags});
        const KeyDescription description =
            describe(flags & keyflag::kDuplicates ? "CITY, -NAME" : "NUMBER", flags);
        RuntimeIndex index;
        ASSERT_TRUE(buildIndex(index, description).ok());

        // The same entries in a file of their own.
        PhysicalFile* mirror = nullptr;
        // The flags go into the path so that each pass gets a separate file.
        const std::string mirrorPath = "/mirror" + std::to_string(flags) + ".shv";
        ASSERT_TRUE(
            registry
                ->acquire(mirrorPath,
                          os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite),
                          true, mirror)
                .ok());
        const EntryMap entries = entriesIn(index, sample::kRuntimeIndex);
        // With no filter and no optional flag each row has one entry, 305 in all.
        ASSERT_EQ(entries.size(), rows.size());
        // The inserts run in an operation opened with true, while the searches further down open
        // one with false.
        ASSERT_TRUE(mirror->beginOperation(true).ok());
        std::vector<Bytes> probes;
        for (const auto& [key, value] : entries) {
            ASSERT_TRUE(mirror->tree().insert(makeEntry(key, value)).ok());
            probes.push_back(key);
        }
        ASSERT_TRUE(mirror->endOperation().ok());

        // Probes: every key part, each cut short or lengthened, the key's bounds and the
        // positioning keys of some values, and random bytes after the prefix.
        const KeyAddress address{tableId, sample::kRuntimeIndex};
        std::mt19937 random(5);
        // The count is fixed before the loop because probes grows inside it.
        const std::size_t keyCount = probes.size();
        for (std::size_t i = 0; i < keyCount; ++i) {
            // A copy is required: push_back may move the vector's storage and would invalidate a
            // reference into it.
            Bytes cut = probes[i];
            // Removes 1 to 6 bytes, so the probe is a true prefix of a stored key.
            cut.resize(cut.size() - 1 - random() % 6);
            probes.push_back(cut);
            Bytes longer = probes[i];
            longer.push_back(static_cast<std::uint8_t>(random()));
            probes.push_back(longer);
        }
        // Row n3 with c5 matches the CITY, -NAME value of the added row with i = 225 (225 % 37 is
        // 3, 225 % 11 is 5), but number 17 exists nowhere. The zz row sorts before all entries in
        // both passes, by its blank city and descending name or by number -1.
        for (const Bytes& r : {rows.begin()->second, row("n3", 17, "c5"), row("zz", -1, "")}) {
            Bytes value;
            ASSERT_TRUE(buildKeyValue(description, collation, oem, r, value).ok());
            probes.push_back(forwardSearchKey(description.duplicates(), address, value));
            probes.push_back(backwardSearchKey(description.duplicates(), address, value));
            probes.push_back(findByValueKey(address, value));
        }
        probes.push_back(keyRangeStart(address));
        probes.push_back(keyRangeEnd(address));
        probes.push_back({});
        for (int i = 0; i < 200; ++i) {
            Bytes probe = keyRangeStart(address);
            // From 0 to 19 bytes, so the bare prefix can turn up as well.
            const std::size_t extra = random() % 20;
            for (std::size_t b = 0; b < extra; ++b) {
                probe.push_back(static_cast<std::uint8_t>("c n1234567 \xFF\x00"[random() % 12]));
            }
            probes.push_back(probe);
        }

        ASSERT_TRUE(mirror->beginOperation(false).ok());
        TreeEntrySource tree(mirror->tree());
        using Search = Status (KeyEntrySource::*)(Key, std::optional<Entry>&);
        const std::pair<const char*, Search> searches[] = {
            {"find", &KeyEntrySource::find},
            {"firstAfter", &KeyEntrySource::firstAfter},
            {"lastBefore", &KeyEntrySource::lastBefore},
            {"firstAtOrAfter", &KeyEntrySource::firstAtOrAfter},
            {"firstWithPrefix", &KeyEntrySource::firstWithPrefix},
            {"lastWithPrefix", &KeyEntrySource::lastWithPrefix},
        };
        std::size_t answered = 0;
        for (const Bytes& probe : probes) {
            for (const auto& [name, search] : searches) {
                std::optional<Entry> fromTree;
                std::optional<Entry> fromIndex;
                ASSERT_TRUE((tree.*search)(probe, fromTree).ok());
                ASSERT_TRUE((index.*search)(probe, fromIndex).ok());
                // Must stop here on a difference, since the index result is dereferenced below
                // whenever the tree found something.
                ASSERT_EQ(fromTree.has_value(), fromIndex.has_value()) << name;
                if (fromTree) {
                    ++answered;
                    EXPECT_EQ(fromTree->bytes, fromIndex->bytes) << name;
                    // The length is compared separately because equal bytes could still be split
                    // differently into key and value.
                    EXPECT_EQ(fromTree->keyLength, fromIndex->keyLength) << name;
                }
            }
        }
        (void)mirror->endOperation();
        // Each probe makes six searches, so more than half must find an entry. Otherwise two
        // sources that find nothing would agree and prove little.
        EXPECT_GT(answered, probes.size() * 3) << "most searches find something";
        ASSERT_TRUE(registry->release(mirror).ok());
    }
}

} // namespace
} // namespace shv::storage::test
