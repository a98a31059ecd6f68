// A catalogue file written by the tests' own writer: the book table with its 37-field
// definition stream and 22 stored keys, and a second table in the same file, read and changed
// through the engine with the catalogue's own declaration.
#include "PeopleFixture.h"
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookTable.h"

namespace shv::storage::interop {
namespace {

using namespace catalogue::bookfield;

// Cuts the field's bytes out of the raw row by offset and size, so padding blanks stay in the
// result. Folding lowers only A to Z; every other byte is compared as it stands.
std::string fieldText(const Bytes& row, std::uint16_t n, bool folded) {
    const catalogue::FieldInfo& f = catalogue::kBookFields[n];
    std::string s(row.begin() + f.offset, row.begin() + f.offset + f.size);
    if (folded)
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Builds the value from its lowest byte up, so the result does not depend on the host's byte
// order: 2A 00 00 00 gives 42.
std::int32_t longField(const Bytes& row, std::uint16_t n) {
    const std::size_t at = catalogue::kBookFields[n].offset;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(row[at + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// A DECIMAL(7,2) field in hundredths.
std::int32_t decimalField(const Bytes& row, std::uint16_t n) {
    const std::size_t at = catalogue::kBookFields[n].offset;
    // The first byte holds the sign in its high half and the first digit in its low half; the next
    // three bytes hold two digits each. So 00 01 23 45 runs 0, 1, 123, 12345, which is 123.45, and
    // any non-zero high half in the first byte makes it negative.
    std::int32_t value = row[at] & 0x0F;
    for (std::size_t i = 1; i < 4; ++i)
        value = value * 100 + (row[at + i] >> 4) * 10 + (row[at + i] & 0x0F);
    return (row[at] >> 4) != 0 ? -value : value;
}

// An empty string counts as blank too, since nothing but a blank is searched for.
bool allBlank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

// Case-insensitive text components, then the record id: the order of the catalogue's text keys.
RowOrder textOrder(std::vector<std::uint16_t> components) {
    // The components are captured by copy because the returned function outlives the parameter.
    return [components](const Bytes& a, std::uint32_t ia, const Bytes& b, std::uint32_t ib) {
        for (std::uint16_t c : components) {
            const std::string x = fieldText(a, c, true), y = fieldText(b, c, true);
            if (x != y)
                return x < y;
        }
        // Makes the order total when the ids differ. A caller that passes the same id for both
        // rows gets false both ways for equal texts, which verifyBooks uses to test for equality.
        return ia < ib;
    };
}

// Tells which rows a text key holds: one component that is not blank is enough, and a row with all
// of them blank is expected to be absent from the key.
RowFilter anyText(std::vector<std::uint16_t> components) {
    return [components](const Bytes& row) {
        for (std::uint16_t c : components)
            if (!allBlank(fieldText(row, c, false)))
                return true;
        return false;
    };
}

class BookFileTest : public PeopleTest {
protected:
    // Compares the open table with the model, first row by row, then through several stored keys,
    // then by key lookups. It overwrites the table's buffer and moves its position, so a caller
    // must read a row again before changing it.
    void verifyBooks(OpenTable& t, const HandTable& expected) {
        expectRows(t, expected);
        expectKeyOrder(t, 8, expected, textOrder({TITLE, CATEGORY, AUTHOR}),
                       anyText({TITLE, CATEGORY, AUTHOR}));
        expectKeyOrder(t, 9, expected, textOrder({AUTHOR, TITLE, CATEGORY}),
                       anyText({AUTHOR, TITLE, CATEGORY}));
        expectKeyOrder(t, 19, expected, textOrder({ISBN, TITLE}), anyText({ISBN, TITLE}));
        expectKeyOrder(t, 0, expected,
                       [](const Bytes& a, std::uint32_t ia, const Bytes& b, std::uint32_t ib) {
                           const auto ka =
                               std::make_tuple(longField(a, CREATEDDATE), longField(a, CREATEDTIME),
                                               a[catalogue::kBookFields[DELETED].offset], ia);
                           const auto kb =
                               std::make_tuple(longField(b, CREATEDDATE), longField(b, CREATEDTIME),
                                               b[catalogue::kBookFields[DELETED].offset], ib);
                           return ka < kb;
                       });
        // Only rows whose DELETED byte is not zero belong to this key, so setting that byte with a
        // PUT must make a row appear here. Among them the record id alone decides.
        expectKeyOrder(
            t, 1, expected,
            [](const Bytes&, std::uint32_t ia, const Bytes&, std::uint32_t ib) { return ia < ib; },
            [](const Bytes& row) { return row[catalogue::kBookFields[DELETED].offset] != 0; });
        expectKeyOrder(
            t, 23, expected,
            [](const Bytes& a, std::uint32_t ia, const Bytes& b, std::uint32_t ib) {
                // Values are compared as whole hundredths, so the order is exact and negative
                // values come first. Equal values fall back to the title without regard to case,
                // then to the record id.
                if (decimalField(a, VALUE) != decimalField(b, VALUE))
                    return decimalField(a, VALUE) < decimalField(b, VALUE);
                return textOrder({TITLE})(a, ia, b, ib);
            },
            [](const Bytes& row) {
                return decimalField(row, VALUE) != 0 || !allBlank(fieldText(row, TITLE, false));
            });
        // Run-time indexes keep nothing in the file: they must be built before use.
        EXPECT_EQ(files().set(t.file, {SetRequest::Form::KeyOrder, 2}).error,
                  error::kKeyFileMustBeRebuilt);

        // GET by the title key: the same title, category and author in other cases finds the
        // first such row.
        for (const auto& [id, row] : expected.rows) {
            // A row with all three components blank is not in key 8, so a lookup could not find
            // it.
            if (!anyText({TITLE, CATEGORY, AUTHOR})(row))
                continue;
            // Wipes what the previous lookup read, so only the three key fields set below carry
            // text from the row.
            std::fill(t.buffer.begin(), t.buffer.end(), std::uint8_t{' '});
            for (std::uint16_t n : {TITLE, CATEGORY, AUTHOR}) {
                std::string upper = fieldText(row, n, false);
                // The cast to unsigned char is needed because toupper is undefined for negative
                // values, which a plain char above 127 can be.
                for (char& c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                putString(t.buffer, catalogue::kBookFields[n].offset,
                          catalogue::kBookFields[n].size, upper);
            }
            ASSERT_EQ(files().getByKey(t.file, 8).error, 0);
            std::uint32_t got = 0;
            ASSERT_EQ(files().pointer(t.file, -1, got).error, 0);
            std::uint32_t first = 0;
            // Two rows have equal keys when neither sorts before the other; passing 0 for both ids
            // keeps the tie-break out. With "Emma" as row 7 and "EMMA" as row 12, otherwise alike,
            // both lookups must give 7. Here 0 means nothing found yet, so no row may have the id
            // 0.
            for (const auto& [other, otherRow] : expected.rows)
                if (first == 0 && !textOrder({TITLE, CATEGORY, AUTHOR})(row, 0, otherRow, 0) &&
                    !textOrder({TITLE, CATEGORY, AUTHOR})(otherRow, 0, row, 0))
                    first = other;
            EXPECT_EQ(got, first);
        }
    }
};

// Makes the file deliberately irregular, with gaps, interleaved pages and trailing junk, so that
// reading it cannot depend on a tidy layout.
HandFileOptions catalogueOptions() {
    HandFileOptions o;
    o.shape = {{4, 3, 6}, {3, 2}};
    o.placement.gapUnits = 2;
    o.placement.order = Placement::Order::Interleaved;
    o.placement.trailingJunk = 300;
    o.commitCounter = 77;
    o.style = [](std::size_t i, const HandPage& page) {
        PageStyle s;
        static const Framing framings[] = {Framing::BothLengthsNoShare,
                                           Framing::BothLengthsMaxShare, Framing::HalfShare,
                                           Framing::Alternating};
        // The differing cycles mix the variants over the pages. Page 7 takes the fourth framing,
        // minimal counts, no split limit and a final zero, and as 7 % 5 is 2 it stays unpacked if
        // its level is 0.
        s.framing = framings[i % 4];
        s.packing.nonMinimalCounts = i % 2 == 0;
        s.packing.splitRunsAbove = i % 2 == 0 ? 1000 : 0;
        s.packing.finalZero = i % 4 != 0;
        // A page holding a book row unpacked is 57 units; the format allows it.
        if (i % 5 == 2 && page.level == 0)
            s.packing.when = Packing::When::Never;
        return s;
    };
    return o;
}

// Each change made through the engine is repeated in the model, so the same checks serve before
// the changes, after them and again after a restart.
TEST_F(BookFileTest, CatalogueWithTwoTablesIsReadChangedAndStaysSound) {
    HandTable books = books::table("UNNAMED", 2, books::sampleBooks(10));
    HandTable extra = people::table("PEOPLE", 5, 40, 12);
    extra.withCollation = false; // as EMPTY leaves a table: the program's collation serves
    extra.flagsWord = 0x2A;
    HandFileOptions options = catalogueOptions();
    // Leaves a gap above the largest id in use. If that is 100, the header says 103, and the ADD
    // below must give at least 104; an engine that merely took the largest row id plus one would
    // fail.
    options.lastIdentifier = largestIdentifier({&books, &extra}) + 3;
    const HandLayout layout = layOut(entriesOf({&books, &extra}), options);
    EXPECT_GE(layout.levels(), 3u);
    std::size_t unpackedRowPages = 0;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const Bytes img = layout.image(i);
        unpackedRowPages += sizesOf(img).units >= 57 ? 1 : 0;
    }
    // Guards the test itself: without a page of at least 57 units the unpacked case would go
    // untested unnoticed.
    EXPECT_GT(unpackedRowPages, 0u);
    putFile("/catalogue.shv", layout.fileBytes());
    // Checked before the engine opens the file, so a flaw in the handmade file is not mistaken for
    // one the engine caused.
    EXPECT_EQ(problems("/catalogue.shv"), "");

    {
        OpenTable t("catalogue.shv", catalogue::bookEngineDeclaration());
        ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
        verifyBooks(t, books);
        OpenTable p("catalogue.shv\\!people", people::declaration());
        ASSERT_EQ(files().open(p.file, kReadOnly).error, 0);
        verifyPeople(p, extra);
        std::string flags;
        ASSERT_EQ(files().send(p.file, "FLAGS", flags).error, 0);
        // The flags word 0x2A set above comes back as decimal text.
        EXPECT_EQ(flags, "42");
        ASSERT_EQ(files().close(p.file).error, 0);
        ASSERT_EQ(files().close(t.file).error, 0);
    }
    {
        OpenTable t("catalogue.shv", catalogue::bookEngineDeclaration());
        ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
        // ADD a new version, mark the old one deleted with PUT, DELETE the deleted one.
        const Bytes added = books::row({"The Silmarillion", "Fantasy", "tolkien", "Shelf 1", "",
                                        "Ainulindale", 2000, 0, 80010, 5});
        std::copy(added.begin(), added.end(), t.buffer.begin());
        ASSERT_EQ(files().add(t.file).error, 0);
        std::uint32_t id = 0;
        ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
        EXPECT_GT(id, options.lastIdentifier);
        books.rows[id] = added;
        const std::uint32_t hobbit = books.rows.begin()->first;
        // The row must be read first: PUT writes the whole buffer, and only the DELETED byte is to
        // differ from what was stored.
        ASSERT_EQ(files().get(t.file, hobbit).error, 0);
        t.buffer[catalogue::kBookFields[DELETED].offset] = 1;
        ASSERT_EQ(files().put(t.file).error, 0);
        books.rows[hobbit] = t.buffer;
        // The sixth row of the model, so never the one just marked, which is the first. The id is
        // copied out, so it stays valid after the erase.
        const std::uint32_t old = std::next(books.rows.begin(), 5)->first;
        ASSERT_EQ(files().get(t.file, old).error, 0);
        ASSERT_EQ(files().deleteRow(t.file).error, 0);
        books.rows.erase(old);
        verifyBooks(t, books);

        // Another mix of cases than in the other opens: the table name must be found regardless of
        // case, here while the book table is still open in the same file.
        OpenTable p("catalogue.shv\\!PeoPle", people::declaration());
        ASSERT_EQ(files().open(p.file, kReadWrite).error, 0);
        changePeople(p, extra);
        ASSERT_EQ(files().close(p.file).error, 0);
        ASSERT_EQ(files().close(t.file).error, 0);
    }
    restartSession();
    EXPECT_EQ(problems("/catalogue.shv"), "");
    OpenTable t("catalogue.shv", catalogue::bookEngineDeclaration());
    ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
    verifyBooks(t, books);
    OpenTable p("catalogue.shv\\!people", people::declaration());
    ASSERT_EQ(files().open(p.file, kReadWrite).error, 0);
    verifyPeople(p, extra);
    ASSERT_EQ(files().close(p.file).error, 0);
    ASSERT_EQ(files().close(t.file).error, 0);
}

} // namespace
} // namespace shv::storage::interop
