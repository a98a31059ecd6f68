/*
 * Applies a long random mix of adds, puts and deletes to one wide table with many keys and
 * compares the result with a std::map holding the bytes each row should have. bookLayout supplies
 * the declaration, fillRandomly and randomText make row contents that fit it, and verify reads the
 * table back in file order and through its stored keys. The map is keyed by the row's file-order
 * pointer and is updated right after each successful operation, while the buffer still holds that
 * row. A last pass repeats the check through a new session, which has only the closed file to go
 * by.
 */
#include "DriverFixture.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyValue.h"
#include "storage/keys/OptionalKey.h"
#include "storage/tree/IntegrityChecker.h"

#include <map>
#include <random>

namespace shv::storage::test {
namespace {

// A table laid out like the catalogue's book record: 37 fields, two groups, 14516 bytes, and
// its 24 keys (two of them run-time indexes).
struct BookLayout {
    TableDeclaration declaration;
    std::vector<std::size_t> stringFields; // field numbers of the STRING fields
};

// Works in two passes: the columns are laid end to end to get offsets and the record length, then
// the keys are declared over them by zero-based field number. Inserting a column in the middle
// would shift the components of the keys without any compile error.
BookLayout bookLayout() {
    struct Column {
        const char* name;
        FieldType type;
        std::uint16_t size;
    };
    const Column columns[] = {
        {"TITLE", FieldType::String, 100},       {"BUYDATE", FieldType::String, 20},
        {"BUYPRICE", FieldType::Decimal, 4},     {"GIVENTO", FieldType::String, 50},
        {"DATEGIVEN", FieldType::String, 20},    {"CATEGORY", FieldType::String, 80},
        {"AUTHOR", FieldType::String, 80},       {"REVIEW", FieldType::String, 15},
        {"LOCATION", FieldType::String, 80},     {"LENGTH", FieldType::String, 25},
        {"EDITION", FieldType::String, 80},      {"VALUE", FieldType::Decimal, 4},
        {"ISBN", FieldType::String, 50},         {"COPYDATE", FieldType::String, 50},
        {"PRINTDATE", FieldType::String, 50},    {"CUSTOM1", FieldType::String, 50},
        {"PUBLISHER", FieldType::String, 80},    {"CUSTOM2", FieldType::String, 50},
        {"CONDITION", FieldType::String, 80},    {"RATING", FieldType::String, 10},
        {"LENTTO", FieldType::String, 80},       {"DATELENT", FieldType::String, 30},
        {"GRAPHICFILE", FieldType::String, 120}, {"DELETED", FieldType::Byte, 1},
        {"CREATED", FieldType::Group, 8},        {"CREATEDDATE", FieldType::Long, 4},
        {"CREATEDTIME", FieldType::Long, 4},     {"CHANGED", FieldType::Group, 8},
        {"CHANGEDDATE", FieldType::Long, 4},     {"CHANGEDTIME", FieldType::Long, 4},
        {"AUTHORKEY", FieldType::String, 80},    {"STAR2KEY", FieldType::String, 80},
        {"STAR3KEY", FieldType::String, 80},     {"TITLEKEY", FieldType::String, 50},
        {"LISTBYSTARS", FieldType::Byte, 1},     {"CONTENTS", FieldType::String, 5000},
        {"CAST", FieldType::String, 8000},
    };
    BookLayout layout;
    std::uint16_t offset = 0;
    for (const Column& column : columns) {
        FieldDeclaration field;
        field.type = column.type;
        field.offset = offset;
        field.label = std::string("MOV:") + column.name;
        field.totalSize = column.size;
        field.elementSize = column.size;
        if (column.type == FieldType::Decimal) {
            field.places = 2;
        }
        if (column.type == FieldType::String) {
            // Taken before the push_back below, so size() is still the number this field is about
            // to get: TITLE stores 0, BUYDATE 1 and, after the decimal at 2, GIVENTO stores 3.
            layout.stringFields.push_back(layout.declaration.fields.size());
        }
        layout.declaration.fields.push_back(field);
        // A group adds no bytes of its own; the fields that follow it lie inside it. CREATED and
        // CREATEDDATE both get offset 1209, CREATEDTIME gets 1213 and CHANGED starts at 1217.
        // Counting the two groups as well would make the record 16 bytes too long.
        if (column.type != FieldType::Group) {
            offset = static_cast<std::uint16_t>(offset + column.size);
        }
    }
    layout.declaration.recordLength = offset;
    // Duplicates are allowed here and in CREATEDKEY too, so no random row can be refused because
    // its key values are already taken.
    const std::uint32_t k7 = keyattr::kDuplicates | keyattr::kOptional | keyattr::kNoCase;
    // The number of a key is its position in this list of calls: CREATEDKEY is 0 and VALUEKEY is
    // 23.
    auto key = [&](const char* name, std::uint32_t attributes,
                   std::initializer_list<std::uint16_t> components) {
        KeyDeclaration k;
        k.label = std::string("MOV:") + name;
        k.attributes = attributes;
        for (std::uint16_t c : components) {
            k.components.push_back({c, false});
        }
        layout.declaration.keys.push_back(k);
    };
    // Fields 25, 26 and 23 are CREATEDDATE, CREATEDTIME and DELETED. The group at 24 uses up a
    // field number even though it takes no bytes.
    key("CREATEDKEY", keyattr::kDuplicates, {25, 26, 23});
    key("DELETEKEY", k7, {23});
    // With no components there is nothing to sort by until a build names them. This test runs no
    // build, so verify expects keys 2 and 7 to be refused.
    key("STARSKEY", keyattr::kIndex | k7, {});
    key("GIVENTOKEY", k7, {3, 0});
    key("DATEGIVENKEY", k7, {4, 0});
    key("LENTTOKEY", k7, {20, 21});
    key("DATELENTKEY", k7, {21, 20});
    key("STARSKEYKEY", keyattr::kIndex | k7, {});
    key("TITLEKEYKEY", k7, {0, 5, 6});
    key("AUTHORKEYKEY", k7, {6, 0, 5});
    key("LOCATIONKEY", k7, {8, 0, 5});
    key("EDITIONKEY", k7, {10, 0, 5});
    key("COPYDATEKEY", k7, {13, 0});
    key("CATEGORYKEY", k7, {5, 0});
    key("REVIEWKEY", k7, {7, 0});
    key("CUSTOM2KEY", k7, {17, 0});
    key("LENGTHKEY", k7, {9, 0});
    key("PUBLISHERKEY", k7, {16, 0});
    key("PRINTDATEKEY", k7, {14, 0});
    key("ISBNKEY", k7, {12, 0});
    key("CUSTOM1KEY", k7, {15, 0});
    key("CONDITIONKEY", k7, {18, 0});
    key("RATINGKEY", k7, {19, 0});
    key("VALUEKEY", k7, {11, 0});
    layout.declaration.createAllowed = true;
    return layout;
}

class BookRoundTripTest : public DriverTest {
protected:
    BookLayout layout = bookLayout();
    // The fixed seed makes a failing run repeatable with the same standard library. All random
    // choices draw from this one generator, so an added or removed draw changes every later
    // operation.
    std::mt19937 random{20261220};

    // The length may be 0, which gives an empty string. Letters in both cases and blanks are mixed
    // so that values can differ in case alone, which matters for the no-case keys.
    std::string randomText(std::size_t maxLength) {
        static const char letters[] = "abcABC xyz";
        std::uniform_int_distribution<std::size_t> length(0, maxLength);
        // sizeof counts the terminating zero, so 11 - 2 = 9 is the index of the last real letter,
        // 'z'.
        std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
        std::string text(length(random), ' ');
        for (char& c : text) {
            c = letters[letter(random)];
        }
        return text;
    }

    // Overwrites the whole buffer, so nothing of the row handled before leaks into the new one.
    // Groups are skipped because their member fields fill the same bytes.
    void fillRandomly(Table& t) {
        std::fill(t.buffer.begin(), t.buffer.end(), std::uint8_t{' '});
        for (const FieldDeclaration& field : layout.declaration.fields) {
            if (field.type == FieldType::Group) {
                continue;
            }
            if (field.type == FieldType::String) {
                // Only GRAPHICFILE, CONTENTS and CAST are larger than 100; TITLE, at exactly 100,
                // gets the short text. Texts of at most 3 characters make repeated key values
                // likely, and verify needs those to test the order among equals.
                t.setString(field.offset, field.totalSize,
                            randomText(field.totalSize > 100 ? 40 : 3));
            } else if (field.type == FieldType::Decimal) {
                // One digit goes into the low half of the third byte and one into the high half of
                // the fourth: drawing 7 and 5 gives 00 00 07 50.
                const std::uint8_t price[4] = {0x00, 0x00, static_cast<std::uint8_t>(random() % 10),
                                               static_cast<std::uint8_t>((random() % 10) << 4)};
                std::copy(std::begin(price), std::end(price), t.buffer.begin() + field.offset);
            } else if (field.type == FieldType::Byte) {
                t.buffer[field.offset] = static_cast<std::uint8_t>(random() % 2);
            } else {
                // random() is unsigned, so the cast must come before the subtraction: a remainder
                // of 0 then becomes -2 and not a huge number. The range is -2 to 2, which puts
                // both signs into the date and time fields.
                const auto value = static_cast<std::int32_t>(random() % 5) - 2;
                // Copied as bytes because the field may start at an odd offset, such as 1209 for
                // CREATEDDATE.
                std::memcpy(t.buffer.data() + field.offset, &value, 4);
            }
        }
    }

    // Checks the table against the model: rows in file order, row count, and for every stored
    // key its count, its entries (one per row that has one) and their order.
    void verify(Table& t, const std::map<std::uint32_t, std::vector<std::uint8_t>>& model) {
        ASSERT_EQ(records(t), model.size());
        ASSERT_EQ(files().set(t.file).error, 0);
        // The map iterates by ascending id, so stepping through it alongside the file also
        // requires rows to come back in ascending pointer order.
        auto expected = model.begin();
        while (files().next(t.file).ok()) {
            ASSERT_NE(expected, model.end());
            std::uint32_t id = 0;
            ASSERT_EQ(files().pointer(t.file, kFileOrder, id).error, 0);
            ASSERT_EQ(id, expected->first);
            ASSERT_EQ(t.buffer, expected->second);
            ++expected;
        }
        // The loop ends on any status that is not ok, so a walk that stopped too early shows up
        // here as rows left over in the model.
        ASSERT_EQ(expected, model.end());
        const Collation collation = Collation::programDefault();
        for (std::size_t k = 0; k < layout.declaration.keys.size(); ++k) {
            KeyDescription description;
            ASSERT_EQ(
                describeDeclaredKey(layout.declaration.keys[k], layout.declaration, description)
                    .error,
                0);
            const int key = static_cast<int>(k);
            if (description.runtimeIndex()) {
                EXPECT_EQ(files().set(t.file, {SetRequest::Form::KeyOrder, key}).error,
                          error::kKeyFileMustBeRebuilt);
                continue;
            }
            std::size_t withEntry = 0;
            for (const auto& [id, row] : model) {
                // The expected count comes from the model's bytes, independently of what the key
                // itself holds.
                withEntry += skipsRow(description, row) ? 0 : 1;
            }
            ASSERT_EQ(records(t, key), withEntry) << "key " << k;
            ASSERT_EQ(files().set(t.file, {SetRequest::Form::KeyOrder, key}).error, 0);
            std::size_t seen = 0;
            std::vector<std::uint8_t> previous;
            std::uint32_t previousId = 0;
            while (files().next(t.file).ok()) {
                std::uint32_t id = 0;
                ASSERT_EQ(files().pointer(t.file, kFileOrder, id).error, 0);
                ASSERT_TRUE(model.count(id) == 1);
                std::vector<std::uint8_t> value;
                ASSERT_EQ(buildKeyValue(description, collation, false, t.buffer, value).error, 0);
                if (seen > 0) {
                    // Vectors compare byte by byte, so the built values must sort as the key does.
                    // Equal values must follow in ascending pointer order: the same value at
                    // pointers 40 and 72 has to arrive in that order. Both tests are strict, so
                    // the same row delivered twice running fails.
                    ASSERT_TRUE(previous < value || (previous == value && previousId < id))
                        << "key " << k;
                }
                previous = value;
                previousId = id;
                ++seen;
            }
            ASSERT_EQ(seen, withEntry) << "key " << k;
        }
    }
};

// Of 100 choices 45 add, 35 put and 20 delete, so the table grows by about one row in four
// operations and ends near 750 rows. An empty table forces an add, since the other branches need a
// row to pick.
TEST_F(BookRoundTripTest, RandomAddPutDeleteMatchesAModel) {
    ASSERT_EQ(layout.declaration.recordLength, 14516);
    ASSERT_EQ(layout.declaration.fields.size(), 37u);
    Table t("books.shv", layout.declaration);
    createAndOpen(t);
    std::map<std::uint32_t, std::vector<std::uint8_t>> model;
    std::vector<std::uint32_t> ids;
    for (int op = 0; op < 3000; ++op) {
        const auto choice = random() % 100;
        if (choice < 45 || ids.empty()) {
            fillRandomly(t);
            ASSERT_EQ(files().add(t.file).error, 0);
            std::uint32_t id = 0;
            ASSERT_EQ(files().pointer(t.file, kFileOrder, id).error, 0);
            model[id] = t.buffer;
            ids.push_back(id);
            continue;
        }
        const std::size_t at = random() % ids.size();
        const std::uint32_t id = ids[at];
        ASSERT_EQ(files().get(t.file, id).error, 0);
        // Checked before any change, because the put below alters a few fields and then stores the
        // whole buffer as the model's new row.
        ASSERT_EQ(t.buffer, model[id]);
        if (choice < 80) {
            // Change a few fields, or none at all.
            for (int n = static_cast<int>(random() % 3); n > 0; --n) {
                const FieldDeclaration& field =
                    layout.declaration
                        .fields[layout.stringFields[random() % layout.stringFields.size()]];
                t.setString(field.offset, field.totalSize, randomText(3));
            }
            ASSERT_EQ(files().put(t.file).error, 0);
            model[id] = t.buffer;
        } else {
            ASSERT_EQ(files().deleteRow(t.file).error, 0);
            model.erase(id);
            // Fills the gap with the last id, so removal needs no shifting. The order of ids does
            // not matter, as rows are picked at random.
            ids[at] = ids.back();
            ids.pop_back();
        }
        if (op % 1000 == 999) {
            verify(t, model);
        }
    }
    verify(t, model);
    ASSERT_EQ(files().close(t.file).error, 0);

    // After reopening, the committed file is sound and holds the same table.
    session = std::make_unique<StorageSession>(fs);
    PhysicalFile* physical = nullptr;
    ASSERT_EQ(session->registry()
                  .acquire("/books.shv",
                           os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone),
                           false, physical)
                  .error,
              0);
    const CheckReport report = checkFile(*physical);
    EXPECT_TRUE(report.ok()) << (report.problems.empty() ? "" : report.problems.front());
    ASSERT_EQ(session->registry().release(physical).error, 0);
    Table reopened("books.shv", layout.declaration);
    ASSERT_EQ(files().open(reopened.file, kCatalogueMode).error, 0);
    verify(reopened, model);
}

} // namespace
} // namespace shv::storage::test
