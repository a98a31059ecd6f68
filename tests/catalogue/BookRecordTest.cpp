/*
 * Pins the book record in memory to the byte image of a stored row, and checks the tables that
 * describe its fields and keys against that image. The record is compared as raw bytes, so
 * offsets, byte order, blank padding and decimal packing count as much as the values read back.
 * The field table is walked to show that it covers the record without gaps, and the key table
 * refers to fields by their index in it. The last test sends a whole record through a ChangeRecord
 * and back.
 */
#include "catalogue/BookRecord.h"

#include "catalogue/BookTable.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace shv::catalogue {
namespace {

TEST(BookRecordTest, LayoutIsTheRowImage) {
    EXPECT_EQ(sizeof(BookRecord), 14516u);
    EXPECT_EQ(offsetof(BookRecord, BUYDATE), 100u);
    EXPECT_EQ(offsetof(BookRecord, GIVENTO), 124u);
    EXPECT_EQ(offsetof(BookRecord, DATELENT), 1058u);
    EXPECT_EQ(offsetof(BookRecord, CREATED) + offsetof(DateTimeGroup, TIME), 1213u);
    EXPECT_EQ(offsetof(BookRecord, STAR3KEY), 1385u);

    // Values land in the bytes at those offsets in the stored form.
    BookRecord record;
    record.TITLE = "Dune";
    // Stored low byte first: CREATED.TIME takes bytes 1213 to 1216, so 0x04 comes first and 0x01
    // last. CHANGED.DATE follows at 1217, and -1 fills its four bytes with 0xFF.
    record.CREATEDTIME() = 0x01020304;
    record.CHANGED.DATE = -1;
    // Packed with the sign in the first half byte and two decimal places: -12.5 becomes sign F and
    // digits 0001250, giving the bytes F0 00 12 50.
    ASSERT_TRUE(record.VALUE.set(Decimal::parse("-12.5").value()));
    const auto bytes = recordBytes(record);
    // The fifth byte compared is the blank after "Dune", since text is padded with blanks and not
    // ended by a zero.
    EXPECT_EQ(std::memcmp(bytes.data(), "Dune ", 5), 0);
    EXPECT_EQ(bytes[1213], 0x04);
    EXPECT_EQ(bytes[1216], 0x01);
    EXPECT_EQ(bytes[1217], 0xFF);
    EXPECT_EQ(bytes[1220], 0xFF);
    EXPECT_EQ(bytes[554], 0xF0);
    EXPECT_EQ(bytes[555], 0x00);
    EXPECT_EQ(bytes[556], 0x12);
    EXPECT_EQ(bytes[557], 0x50);
    EXPECT_EQ(record.CREATED.TIME.get(), 0x01020304);
}

TEST(BookRecordTest, NewRecordIsClearedAndGroupsCopyWhole) {
    BookRecord record;
    EXPECT_TRUE(record.TITLE.isBlank());
    EXPECT_TRUE(record.CAST.isBlank());
    EXPECT_EQ(record.DELETED, 0);
    EXPECT_EQ(record.CREATEDDATE().get(), 0);
    EXPECT_TRUE(record.BUYPRICE.isZero());

    record.CREATEDDATE() = 82000;
    record.CREATEDTIME() = 4500001;
    // Assigning the group carries date and time together, so the two parts of a stamp cannot come
    // from different moments.
    record.CHANGED = record.CREATED;
    EXPECT_EQ(record.CHANGEDDATE().get(), 82000);
    EXPECT_EQ(record.CHANGEDTIME().get(), 4500001);

    record.TITLE = "x";
    record.clear();
    EXPECT_TRUE(record.TITLE.isBlank());
    EXPECT_EQ(record.CHANGEDDATE().get(), 0);
}

TEST(BookRecordTest, FieldTableDescribesEveryFieldInOrder) {
    ASSERT_EQ(kBookFields.size(), 37u);
    std::size_t end = 0;
    for (const FieldInfo& field : kBookFields) {
        // A group starts where its first member starts and adds no bytes of its own, so end stays
        // put and the members advance it. CREATED is at 1209, its date moves end to 1213 and its
        // time to 1217, where CHANGED begins.
        if (field.type == FieldType::Group) {
            EXPECT_EQ(field.size, 8u) << field.name;
            EXPECT_EQ(field.offset, end) << field.name;
            continue;
        }
        EXPECT_EQ(field.offset, end) << field.name;
        end += field.size;
    }
    // Reaching the exact record size shows that no bytes are left over after the last field.
    EXPECT_EQ(end, kBookRecordSize);

    const FieldInfo& price = kBookFields[bookfield::BUYPRICE];
    EXPECT_EQ(price.type, FieldType::Decimal);
    EXPECT_EQ(price.size, 4u);
    // Seven digits and a sign make eight half bytes, hence the size of 4.
    EXPECT_EQ(price.precision, 7u);
    EXPECT_EQ(price.places, 2u);
    EXPECT_EQ(kBookFields[bookfield::CREATEDDATE].nesting, 1u);
    EXPECT_EQ(kBookFields[bookfield::CREATED].nesting, 0u);
    EXPECT_EQ(kBookFields[bookfield::DELETED].type, FieldType::Byte);
    EXPECT_EQ(kBookFields[bookfield::CONTENTS].length, 5000u);

    EXPECT_EQ(kReelvarium.fieldLabel(0), "MOV:TITLE");
    EXPECT_EQ(kReelvarium.fieldLabel(bookfield::CAST), "MOV:CAST");
    EXPECT_EQ(kReelvarium1.fieldLabel(bookfield::CHANGEDTIME), "IN:CHANGEDTIME");
    // Lookup ignores case and accepts a name with or without the table's own prefix, but another
    // table's prefix finds nothing.
    EXPECT_EQ(kReelvarium.fieldNumber("MOV:CreatedDate"), bookfield::CREATEDDATE);
    EXPECT_EQ(kReelvarium.fieldNumber("title"), bookfield::TITLE);
    EXPECT_FALSE(kReelvarium.fieldNumber("IN:TITLE").has_value());
    EXPECT_FALSE(kReelvarium.fieldNumber("MOV:NOSUCHFIELD").has_value());
}

TEST(BookRecordTest, KeysAreDeclaredAsTheCatalogueNeedsThem) {
    ASSERT_EQ(kBookKeys.size(), 24u);
    EXPECT_EQ(kReelvarium.keyLabel(0), "MOV:CREATEDKEY");
    EXPECT_EQ(kReelvarium.keyLabel(8), "MOV:TITLEKEYKEY");
    EXPECT_EQ(kReelvarium1.keyLabel(23), "IN:VALUEKEY");

    const KeyInfo& created = kBookKeys[0];
    EXPECT_EQ(created.attributes, keyattr::kDuplicates);
    ASSERT_EQ(created.componentCount, 3u);
    EXPECT_EQ(created.components[0], bookfield::CREATEDDATE);
    EXPECT_EQ(created.components[1], bookfield::CREATEDTIME);
    EXPECT_EQ(created.components[2], bookfield::DELETED);

    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kBookKeys.size(); ++i) {
        const KeyInfo& key = kBookKeys[i];
        names.insert(key.name);
        if (key.componentCount == 0) {
            // Keys without components carry 0x4007 instead of 7, and the stored flags then gain
            // 0x60. Key 0 is left out of the check below because its attributes are just
            // kDuplicates, as tested above.
            EXPECT_EQ(key.attributes, 0x4007) << key.name;
            EXPECT_EQ(keyFlagsFromAttributes(key.attributes, 0), 0x67) << key.name;
        } else if (i > 0) {
            EXPECT_EQ(key.attributes, 7) << key.name;
            EXPECT_EQ(keyFlagsFromAttributes(key.attributes, key.componentCount), 0x07) << key.name;
        }
        for (std::size_t c = 0; c < key.componentCount; ++c) {
            EXPECT_LT(key.components[c], kBookFields.size());
            // Keys name the members, such as CREATEDDATE and CREATEDTIME, never the group around
            // them.
            EXPECT_NE(kBookFields[key.components[c]].type, FieldType::Group);
        }
    }
    // The set drops repeats, so 24 entries mean that no two keys share a name.
    EXPECT_EQ(names.size(), 24u);
    EXPECT_EQ(kBookKeys[2].name, "STARSKEY");
    EXPECT_EQ(kBookKeys[7].name, "STARSKEYKEY");
    EXPECT_EQ(kBookKeys[23].components[0], bookfield::VALUE);
    EXPECT_EQ(kBookKeys[5].components[1], bookfield::DATELENT);
}

TEST(BookRecordTest, ChangeRecordHoldsTheWholeImage) {
    BookRecord book;
    book.TITLE = "Emma";
    // Fills CAST to its last byte, which is also the last byte of the record, so a copy that stops
    // short would show.
    book.CAST.assign(std::string(8000, 'c'));
    book.DELETED = 1;
    ChangeRecord CHANGE;
    CHANGE.copyFrom(book);
    EXPECT_EQ(CHANGE.text().substr(0, 4), "Emma");
    EXPECT_EQ(CHANGE.text().back(), 'c');

    BookRecord restored;
    CHANGE.copyTo(restored);
    EXPECT_EQ(std::memcmp(recordBytes(restored).data(), recordBytes(book).data(), kBookRecordSize),
              0);
}

} // namespace
} // namespace shv::catalogue
