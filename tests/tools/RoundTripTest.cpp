// Thousands of books added, changed and deleted through the file interface directly and through
// the tool, against an in-memory model: shv check stays clean throughout and shv dump shows
// exactly what the model holds.
#include "ToolProcess.h"
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/Windows1252.h"
#include "tools/shv/Engine.h"
#include "tools/shv/JsonRow.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace shv::tool::test {
namespace {

using catalogue::BookRecord;
using storage::Status;

// Texts drawn from Windows-1252 characters that need care on the way out: quotes, backslash,
// accented letters, the euro and trade mark signs, and (in the notes) line breaks.
class BookMaker {
public:
    explicit BookMaker(unsigned seed) : random_(seed) {}

    // Draws a length from 0 to maximum, then picks the kind of every character by a roll of
    // twenty: one in twenty is special, one in twenty a line break where lines are allowed, the
    // rest plain. The result may be empty or end in blanks, so the dump comparison trims the
    // model's texts.
    std::string text(std::size_t maximum, bool lines = false) {
        static const std::string kPlain = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789";
        // A hex escape takes in the hex digits that follow it, so each one here is ended by a
        // backslash or the apostrophe; a letter from a to f placed right after one would change
        // the byte.
        static const std::string kSpecial = "\"\\\xE9\x80\x99\xFC\xC9'/";
        const std::size_t length = pick(maximum + 1);
        std::string out;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t kind = pick(20);
            if (kind == 0) {
                out.push_back(kSpecial[pick(kSpecial.size())]);
            } else if (kind == 1 && lines) {
                out += pick(2) == 0 ? "\n" : "\r\n";
            } else {
                out.push_back(kPlain[pick(kPlain.size())]);
            }
        }
        // A CR LF pair adds two bytes in one step of the loop, so the text can outgrow the limit:
        // 299 characters and a pair make 301, and the cut to 300 leaves a lone CR at the end.
        return out.substr(0, maximum);
    }

    // Sets just the fields named here, so a record that held another book has to be cleared first,
    // as batch does. The price draw is made signed before the offset is taken off, since an
    // unsigned subtraction would wrap: a draw of 9999999 gives -1 units, or -0.01.
    void fill(BookRecord& MOV) {
        // The leading T keeps the title from being empty outside the one case in 25 that asks for
        // it; the longest title is 61 characters.
        MOV.TITLE = pick(25) == 0 ? std::string() : "T" + text(60);
        MOV.AUTHOR = pick(5) == 0 ? std::string() : text(40);
        MOV.CATEGORY = text(12);
        MOV.LOCATION = text(20);
        MOV.BUYDATE = std::to_string(80000 + pick(5000));
        (void)MOV.BUYPRICE.set(
            catalogue::Decimal::fromUnits(static_cast<std::int64_t>(pick(20000000)) - 10000000, 2)
                .value());
        (void)MOV.VALUE.set(
            catalogue::Decimal::fromUnits(static_cast<std::int64_t>(pick(100000)), 2).value());
        MOV.CONTENTS = text(300, true);
        MOV.CAST = pick(10) == 0 ? text(2000, true) : std::string();
        MOV.LISTBYSTARS = static_cast<std::uint8_t>(pick(3));
        MOV.CREATEDDATE() = static_cast<std::int32_t>(80000 + pick(9000));
        MOV.CREATEDTIME() = static_cast<std::int32_t>(1 + pick(8640000));
        // Copied once the created date and time are set, so a new book starts with equal stamps.
        MOV.CHANGED = MOV.CREATED;
        MOV.DELETED = static_cast<std::uint8_t>(pick(4) == 0 ? 1 : 0);
        // Comes last because the display texts are built from the title and author set above.
        catalogue::BUILDKEYS(MOV);
    }

    // The bound is exclusive: pick(3) gives 0, 1 or 2. It must be at least 1, since 0 - 1 wraps to
    // the largest std::size_t.
    std::size_t pick(std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
    }

private:
    // One generator serves both the contents and the choice of operations, so adding or moving a
    // single pick shifts the draws after it.
    std::mt19937 random_;
};

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("round.shv");
        ASSERT_EQ(runShv({"create", path}).exitCode, 0);
        // The header record comes into the model as the file holds it.
        OpenTable table(engine, path, catalogue::bookEngineDeclaration());
        BookRecord MOV;
        table.bind(catalogue::recordBytes(MOV));
        ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
        // set goes to the start in file order and next reads the one record of the new catalogue
        // into the bound MOV; pointer then gives the id under which the model keeps it.
        ASSERT_TRUE(table.files().set(table.file()).ok());
        ASSERT_TRUE(table.files().next(table.file()).ok());
        std::uint32_t id = 0;
        ASSERT_TRUE(table.files().pointer(table.file(), storage::kFileOrder, id).ok());
        model[id] = MOV;
    }

    // Skips the first entry of the map, the header record with the lowest id, so that it is
    // neither changed nor deleted. Needs at least two records: with three, pick(2) gives 0 or 1
    // and the iterator lands on the second or third.
    std::uint32_t anyRecord() {
        auto it = model.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(1 + maker.pick(model.size() - 1)));
        return it->first;
    }

    // One batch of changes through the file interface; in a transaction when asked, which is
    // then committed or rolled back as a whole.
    void batch(int operations, bool transaction, bool rollBack) {
        BookRecord MOV;
        OpenTable table(engine, path, catalogue::bookEngineDeclaration());
        table.bind(catalogue::recordBytes(MOV));
        ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
        storage::FileInterface& files = table.files();
        storage::DeclaredFile& file = table.file();
        // Changes are followed in a copy, which replaces the model only at the end; after a
        // rollback the copy is dropped and the model still matches the file.
        std::map<std::uint32_t, BookRecord> changed = model;
        if (transaction) {
            ASSERT_TRUE(table.begin().ok());
        }
        for (int i = 0; i < operations; ++i) {
            const std::size_t what = maker.pick(100);
            // Of 100 draws, 0 to 54 add, 55 to 84 change and 85 to 99 delete. With fewer than
            // three records an add is forced, so a delete leaves at least the header and one book,
            // and the pick below has a bound of at least 1.
            if (what < 55 || changed.size() < 3) {
                // MOV still holds the last record read or written, and fill does not set every
                // field.
                MOV.clear();
                maker.fill(MOV);
                ASSERT_TRUE(files.add(file).ok());
                std::uint32_t id = 0;
                ASSERT_TRUE(files.pointer(file, storage::kFileOrder, id).ok());
                ASSERT_EQ(changed.count(id), 0u) << "record ids are never reused";
                changed[id] = MOV;
                continue;
            }
            auto it = changed.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(1 + maker.pick(changed.size() - 1)));
            const std::uint32_t id = it->first;
            ASSERT_TRUE(files.get(file, id).ok()) << id;
            // get has read the row into the bound MOV; comparing the raw bytes covers every field
            // at once, including ones fill leaves cleared.
            ASSERT_EQ(std::memcmp(&MOV, &it->second, sizeof MOV), 0) << "record " << id;
            if (what < 85) {
                // Half of the changes lengthen the old title by one character, the others replace
                // it, so the keys see both near and distant moves.
                MOV.TITLE = maker.pick(2) == 0 ? MOV.TITLE.text() + "+" : "T" + maker.text(50);
                MOV.LOCATION = maker.text(30);
                MOV.DELETED = static_cast<std::uint8_t>(maker.pick(2));
                catalogue::BUILDKEYS(MOV);
                ASSERT_TRUE(files.put(file).ok()) << id;
                it->second = MOV;
            } else {
                ASSERT_TRUE(files.deleteRow(file).ok()) << id;
                // Nothing was inserted or erased since the iterator was found, so it still points
                // at the deleted record.
                changed.erase(it);
            }
        }
        if (transaction && rollBack) {
            ASSERT_TRUE(table.rollback().ok());
            return;
        }
        if (transaction) {
            ASSERT_TRUE(table.commit().ok());
        }
        ASSERT_TRUE(table.close().ok());
        model = std::move(changed);
    }

    // The count includes the header record and books whose DELETED flag is set, since the flag is
    // a field of a row that is still there. The space before the 1 keeps a count such as 11 from
    // matching.
    void expectCheckClean() {
        const ToolRun run = runShv({"check", path});
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_NE(run.output.find(" 1 tables, " + std::to_string(model.size()) + " rows"),
                  std::string::npos)
            << run.output;
    }

    // Relies on the dump coming in order of record id, the order in which the map is walked, so
    // that the nth line belongs to the nth entry. Line breaks inside texts are escaped in JSON, so
    // one row is one line and start can step from newline to newline.
    void expectDumpIsTheModel() {
        const ToolRun run = runShv({"dump", path});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::vector<JsonObject> rows = parseDump(run.output);
        ASSERT_EQ(rows.size(), model.size());
        const storage::TableDeclaration layout = catalogue::bookEngineDeclaration();
        std::size_t line = 0;
        std::size_t start = 0;
        for (const auto& [id, MOV] : model) {
            const JsonObject& row = rows[line];
            // Read back independently: the record id and the texts, in UTF-8.
            ASSERT_EQ(std::get<std::int64_t>(row.at("_id")), id);
            EXPECT_EQ(std::get<std::string>(row.at("MOV:TITLE")),
                      catalogue::windows1252ToUtf8(MOV.TITLE.trimmed()))
                << id;
            EXPECT_EQ(std::get<std::string>(row.at("MOV:CONTENTS")),
                      catalogue::windows1252ToUtf8(MOV.CONTENTS.trimmed()))
                << id;
            EXPECT_EQ(std::get<std::int64_t>(row.at("MOV:DELETED")), MOV.DELETED) << id;
            EXPECT_EQ(std::get<std::string>(row.at("MOV:BUYPRICE")), MOV.BUYPRICE.get()->toText())
                << id;
            // And the whole line as the model's row gives it, every field.
            const std::size_t end = run.output.find('\n', start);
            EXPECT_EQ(run.output.substr(start, end - start),
                      jsonRow(layout, catalogue::recordBytes(MOV), id))
                << id;
            start = end + 1;
            ++line;
        }
    }

    ScratchDirectory scratch;
    std::string path;
    Engine engine;
    BookMaker maker{20261220};
    std::map<std::uint32_t, BookRecord> model;
};

TEST_F(RoundTripTest, ThousandsOfBooksStaySoundAndDumpAsWritten) {
    // Rounds 0, 3, 6 and 9 make 30 changes without a transaction; the other six make 500 in one,
    // and round 5 takes its 500 back.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Mostly large transactions (one of them rolled back); every third round the changes
        // commit one by one, as the main window makes them.
        const bool transaction = round % 3 != 0;
        batch(transaction ? 500 : 30, transaction, round == 5);

        // Through the tool: an add, a put of the title and a delete.
        const ToolRun added =
            runShv({"add", path, "--set", "TITLE=Tool \xC3\xA9 " + std::to_string(round), "--set",
                    "AUTHOR=Shv", "--set", "VALUE=1.5"});
        ASSERT_EQ(added.exitCode, 0) << added.errors;
        // The tool prints the new record's id, and the model needs it as its key.
        const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(added.output));
        {
            // The block ends the life of the table before the tool is run on the same file again.
            BookRecord MOV;
            OpenTable table(engine, path, catalogue::bookEngineDeclaration());
            table.bind(catalogue::recordBytes(MOV));
            ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
            ASSERT_TRUE(table.files().get(table.file(), id).ok());
            // The tool was given UTF-8, where the accented letter is C3 A9; the record holds the
            // single Windows-1252 byte E9.
            EXPECT_EQ(MOV.TITLE.text(), "Tool \xE9 " + std::to_string(round));
            EXPECT_EQ(MOV.TITLEKEY.text(), "Tool \xE9 " + std::to_string(round) + " (Shv)");
            EXPECT_EQ(MOV.DELETED, 0);
            model[id] = MOV;
        }
        const std::uint32_t changed = anyRecord();
        ASSERT_EQ(runShv({"put", path, "--id", std::to_string(changed), "--set",
                          "AUTHOR=Put \xE2\x82\xAC"})
                      .exitCode,
                  0);
        // The model repeats what put does: the euro sign's three UTF-8 bytes become the byte 80,
        // and a new author rebuilds the display texts.
        model[changed].AUTHOR = "Put \x80";
        catalogue::BUILDKEYS(model[changed]);
        const std::uint32_t deleted = anyRecord();
        ASSERT_EQ(runShv({"delete", path, "--id", std::to_string(deleted)}).exitCode, 0);
        model.erase(deleted);

        // Keys rebuilt: all of them, from scratch, or one.
        std::vector<std::string> build = {"build", path};
        // Rounds 1, 4 and 7 build every key in full, rounds 2, 5 and 8 one key; the others run a
        // plain build.
        if (round % 3 == 1) {
            build.push_back("--full");
        } else if (round % 3 == 2) {
            build.insert(build.end(), {"--key", "MOV:AUTHORKEYKEY", "--full"});
        }
        const ToolRun built = runShv(build);
        EXPECT_EQ(built.exitCode, 0) << built.errors;

        expectCheckClean();
        if (round % 3 == 1) {
            expectDumpIsTheModel();
        }
    }
    // Five committed transactions and four small rounds make 2620 changes, 55 in 100 of them adds
    // and 15 deletes: about 1048 books remain. The tool's add and delete cancel out in each round.
    EXPECT_GT(model.size(), 1000u);
    expectDumpIsTheModel();
}

} // namespace
} // namespace shv::tool::test
