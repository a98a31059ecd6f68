// The commands of shv as a user runs them: exit statuses, messages, and what the file holds
// afterwards (read back with shv dump and an independent JSON reader).
#include "ToolProcess.h"
#include "catalogue/DayNumber.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::tool::test {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The end test comes first in the condition, so a missing key is not dereferenced. The empty
// string returned on failure lets the test go on, and the recorded failure stands even where the
// caller expects an empty text.
std::string text(const JsonObject& row, const std::string& key) {
    const auto found = row.find(key);
    EXPECT_NE(found, row.end()) << key;
    if (found == row.end() || !std::holds_alternative<std::string>(found->second)) {
        ADD_FAILURE() << key << " is not a string";
        return {};
    }
    return std::get<std::string>(found->second);
}

// For whole-number fields; the decimals are dumped as strings such as "12.50" and are read with
// text instead. The -1 is just a filler after a recorded failure.
std::int64_t number(const JsonObject& row, const std::string& key) {
    const auto found = row.find(key);
    if (found == row.end() || !std::holds_alternative<std::int64_t>(found->second)) {
        ADD_FAILURE() << key << " is not a number";
        return -1;
    }
    return std::get<std::int64_t>(found->second);
}

class ShvCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("books.shv");
        const ToolRun created = runShv({"create", path});
        ASSERT_EQ(created.exitCode, 0) << created.errors;
    }

    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that has a result.
    std::vector<JsonObject> dump() {
        const ToolRun run = runShv({"dump", path});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return parseDump(run.output);
    }

    // Puts the command and the path before the caller's options and returns the id the tool
    // prints. If the output does not start with a number, std::stoul throws and the test ends
    // there as failed.
    std::uint32_t add(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"add", path});
        const ToolRun run = runShv(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return static_cast<std::uint32_t>(std::stoul(run.output));
    }

    // rfind from position 0 can match only at the very start, so this is a test for the prefix.
    // The row count includes the header record: a catalogue with 30 books is checked with 31.
    void expectCheckOk(std::size_t rows) {
        const ToolRun run = runShv({"check", path});
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.output.rfind("OK: ", 0), 0u) << run.output;
        EXPECT_TRUE(contains(run.output, " pages, 1 tables, " + std::to_string(rows) + " rows\n"))
            << run.output;
    }

    ScratchDirectory scratch;
    std::string path;
};

TEST_F(ShvCommandsTest, NewCatalogueHoldsOnlyItsHeaderRecord) {
    // The clock is read on both sides of the create, so the header's stamp must lie between the
    // two readings, however long the tool takes.
    const catalogue::LocalStamp before = catalogue::localNow();
    const std::string fresh = scratch.file("fresh.shv");
    ASSERT_EQ(runShv({"create", fresh}).exitCode, 0);
    const catalogue::LocalStamp after = catalogue::localNow();

    const ToolRun run = runShv({"dump", fresh});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<JsonObject> rows = parseDump(run.output);
    ASSERT_EQ(rows.size(), 1u);
    const JsonObject& header = rows[0];
    EXPECT_EQ(number(header, "_id"), 2) << "record 2: the table took id 1";
    for (const char* key :
         {"MOV:TITLE", "MOV:AUTHOR", "MOV:BUYDATE", "MOV:TITLEKEY", "MOV:CONTENTS", "MOV:CAST"}) {
        EXPECT_EQ(text(header, key), "") << key;
    }
    EXPECT_EQ(text(header, "MOV:BUYPRICE"), "0.00");
    EXPECT_EQ(text(header, "MOV:VALUE"), "0.00");
    EXPECT_EQ(number(header, "MOV:DELETED"), 0);
    const std::int64_t date = number(header, "MOV:CREATEDDATE");
    const std::int64_t time = number(header, "MOV:CREATEDTIME");
    EXPECT_GE(date, before.date);
    EXPECT_LE(date, after.date);
    // The time of day starts again at midnight, so the two times can be compared only within one
    // day; a create that runs past midnight could have a stamp smaller than the earlier reading.
    if (before.date == after.date) {
        EXPECT_GE(time, before.time);
        EXPECT_LE(time, after.time);
    }
    EXPECT_EQ(number(header, "MOV:CHANGEDDATE"), date);
    EXPECT_EQ(number(header, "MOV:CHANGEDTIME"), time);

    // Fields in definition order, "_id" first, group headers left out.
    const std::string firstLine = run.output.substr(0, run.output.find('\n'));
    const std::vector<std::string> keys = jsonKeysInOrder(firstLine);
    // 37 - 2 + 1 = 36. With _id at index 0, index n is the nth dumped field, and DELETED and
    // CREATEDDATE stand side by side at 24 and 25 because the group header is not dumped.
    ASSERT_EQ(keys.size(), 36u) << "37 fields less the two groups, and _id";
    EXPECT_EQ(keys[0], "_id");
    EXPECT_EQ(keys[1], "MOV:TITLE");
    EXPECT_EQ(keys[24], "MOV:DELETED");
    EXPECT_EQ(keys[25], "MOV:CREATEDDATE");
    EXPECT_EQ(keys.back(), "MOV:CAST");

    const ToolRun checked = runShv({"check", fresh});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_TRUE(contains(checked.output, " pages, 1 tables, 1 rows")) << checked.output;
}

TEST_F(ShvCommandsTest, CreateRefusesAnExistingFileUnlessForced) {
    // A book is added first so that a create that went ahead would change the bytes compared
    // below.
    add({"--set", "TITLE=Kept"});
    const std::vector<std::uint8_t> before = fileBytes(path);
    const ToolRun refused = runShv({"create", path});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(contains(refused.errors, "already exists")) << refused.errors;
    EXPECT_EQ(fileBytes(path), before);

    const ToolRun forced = runShv({"create", path, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.errors;
    EXPECT_EQ(dump().size(), 1u) << "a new catalogue, header record only";

    // Another kind of file is replaced as well, and nothing else is left beside it.
    const std::string other = scratch.file("notes.txt");
    // Two bytes of plain text, so the refusal rests on the file being there and not on its being a
    // catalogue.
    writeFileBytes(other, {'h', 'i'});
    EXPECT_EQ(runShv({"create", other}).exitCode, 2);
    EXPECT_EQ(fileBytes(other), (std::vector<std::uint8_t>{'h', 'i'}));
    EXPECT_EQ(runShv({"create", other, "--force"}).exitCode, 0);
    // The check passing shows that the text file has become a real catalogue.
    EXPECT_EQ(runShv({"check", other}).exitCode, 0);
}

TEST_F(ShvCommandsTest, MissingFileIsFileNotFound) {
    const std::string missing = scratch.file("missing.shv");
    // The arguments are complete and well formed, so the absent file is the one thing left to
    // refuse. Record 2 is the id a new catalogue gives its header.
    const std::vector<std::vector<std::string>> commands = {
        {"check", missing},
        {"dump", missing},
        {"add", missing, "--set", "TITLE=x"},
        {"put", missing, "--id", "2", "--set", "TITLE=x"},
        {"delete", missing, "--id", "2"},
        {"build", missing},
    };
    for (const auto& command : commands) {
        const ToolRun run = runShv(command);
        // The exit status is 2 for any refusal; the 2 in brackets in the message is the error code
        // of the file interface, so both are tested.
        EXPECT_EQ(run.exitCode, 2) << command[0];
        EXPECT_TRUE(contains(run.errors, "File Not Found (2)")) << command[0] << ": " << run.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "no command made the file";
}

TEST_F(ShvCommandsTest, UsageErrorsExitWithTwo) {
    // The commands fall into groups: missing or surplus arguments, options unknown, repeated or
    // without a value, fields that do not exist or may not be set, ids that are not positive whole
    // numbers, and keys that cannot be named. TITLE and title count as one field given twice, so
    // names are compared without regard to case. DELETED is refused for add, which has the option
    // --deleted for it, while put accepts it.
    const std::vector<std::vector<std::string>> commands = {
        {"check"},
        {"check", path, path},
        {"dump", path, "--frobnicate"},
        {"dump", path, "--table"},
        {"add", path, "--set", "TITLE"},
        {"add", path, "--set", "NOSUCHFIELD=1"},
        {"add", path, "--set", "DELETED=1"},
        {"add", path, "--set", "TITLEKEY=x"},
        {"add", path, "--set", "TITLE=a", "--set", "title=b"},
        {"put", path, "--set", "TITLE=x"},
        {"put", path, "--id", "two", "--set", "TITLE=x"},
        {"put", path, "--id", "0", "--set", "TITLE=x"},
        {"put", path, "--id", "2"},
        {"put", path, "--id", "2", "--set", "AUTHORKEY=x"},
        {"delete", path},
        {"delete", path, "--id", "-3"},
        {"build", path, "--key", "NOSUCHKEY"},
        {"build", path, "--key", "STARSKEY"},
        {"create", path, "--force", "--force"},
    };
    const std::vector<std::uint8_t> before = fileBytes(path);
    for (const auto& command : commands) {
        const ToolRun run = runShv(command);
        // The command is joined into one line just to name the failing case in the messages.
        std::string line;
        for (const std::string& word : command) {
            line += word + " ";
        }
        EXPECT_EQ(run.exitCode, 2) << line << "\n" << run.errors;
        EXPECT_TRUE(contains(run.errors, "shv: ")) << line << "\n" << run.errors;
        // Standard output stays empty, so a script that reads an id or rows from it gets nothing
        // to misread.
        EXPECT_TRUE(run.output.empty()) << line << "\n" << run.output;
    }
    EXPECT_EQ(fileBytes(path), before) << "no usage error touched the file";
    // Asking for help is no error.
    const ToolRun help = runShv({"put", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.output, "Usage: shv put FILE --id N")) << help.output;
}

TEST_F(ShvCommandsTest, RefusedValuesNameTheFieldAndLeaveTheFileAsItWas) {
    // The put cases need a record that exists; otherwise they would fail with Record Not Found
    // before the value was the reason.
    const std::uint32_t book = add({"--set", "TITLE=Emma"});
    // A command line and a piece of the message it must produce.
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const std::string id = std::to_string(book);
    // Two cases give a good title before the bad value, which shows that nothing is written until
    // all values are accepted. February 30 does not exist; 123456 needs eight digits once two
    // decimals are added, one more than DECIMAL(7,2) has; the Chinese character has no place in
    // Windows-1252; and 300 is more than one byte holds.
    const std::vector<Case> cases = {
        {{"add", path, "--set", "TITLE=" + std::string(101, 'x')}, "MOV:TITLE: the text has 101"},
        {{"add", path, "--set", "TITLE=ok", "--set", "BUYDATE=2/30/2024"}, "MOV:BUYDATE: "},
        {{"add", path, "--set", "DATELENT=Tuesday"}, "MOV:DATELENT: "},
        {{"add", path, "--set", "VALUE=123456"}, "MOV:VALUE: '123456' does not fit DECIMAL(7,2)"},
        {{"add", path, "--set", "AUTHOR=\xE4\xB8\xAD"}, "MOV:AUTHOR: the text holds the character"},
        {{"put", path, "--id", id, "--set", "TITLE=New", "--set", "RATING=" + std::string(11, 'r')},
         "MOV:RATING: the text has 11 characters"},
        {{"put", path, "--id", id, "--set", "DELETED=300"}, "MOV:DELETED: '300' is no whole"},
        {{"put", path, "--id", "999", "--set", "TITLE=x"}, "Record Not Found (35)"},
        {{"delete", path, "--id", "999"}, "Record Not Found (35)"},
    };
    const std::vector<std::uint8_t> before = fileBytes(path);
    for (const Case& c : cases) {
        const ToolRun run = runShv(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(contains(run.errors, c.says)) << c.says << "\n" << run.errors;
        // Compared after each case and not once at the end, so a changed file is blamed on the
        // command that changed it.
        EXPECT_EQ(fileBytes(path), before) << c.says;
    }
    // The header record and Emma; no refused add left a row.
    EXPECT_EQ(dump().size(), 2u);
}

TEST_F(ShvCommandsTest, DumpShowsExactlyWhatWasWritten) {
    // Holds the characters that can be lost on either way: a quote, a backslash, CR LF and a tab
    // need JSON escapes, and the accented letter and the euro sign go from UTF-8 to one byte each
    // and back.
    const std::string notes =
        "She said \"yes\".\r\nSecond line\\ with caf\xC3\xA9 and \xE2\x82\xAC\t!";
    const catalogue::LocalStamp before = catalogue::localNow();
    // The field names are given with and without the prefix and in either case. One date is
    // written as month, day and year, the other as a day number; both end up as day numbers. The
    // prices have fewer decimals than the field and must be filled out to two.
    const std::uint32_t emma =
        add({"--set", "TITLE=Emma", "--set", "mov:author=Jane Austen", "--set", "CONTENTS=" + notes,
             "--set", "BUYPRICE=12.5", "--set", "VALUE=-3", "--set", "BUYDATE=3/15/2024", "--set",
             "DATEGIVEN=82000", "--set", "CATEGORY=Novels"});
    const std::uint32_t pending = add({"--set", "TITLE=Draft", "--deleted"});
    const std::uint32_t gone = add({"--set", "TITLE=Gone"});
    // Ids rise with each add, and the dump is in id order, so row 0 is the header, row 1 Emma and
    // row 2 the draft.
    EXPECT_LT(emma, pending);
    EXPECT_LT(pending, gone);

    std::vector<JsonObject> rows = dump();
    ASSERT_EQ(rows.size(), 4u);
    const JsonObject& book = rows[1];
    EXPECT_EQ(number(book, "_id"), emma);
    EXPECT_EQ(text(book, "MOV:TITLE"), "Emma");
    EXPECT_EQ(text(book, "MOV:AUTHOR"), "Jane Austen");
    EXPECT_EQ(text(book, "MOV:CONTENTS"), notes);
    EXPECT_EQ(text(book, "MOV:BUYPRICE"), "12.50");
    EXPECT_EQ(text(book, "MOV:VALUE"), "-3.00");
    // The expected text is worked out from the calendar date, since the field holds the day number
    // as text.
    EXPECT_EQ(text(book, "MOV:BUYDATE"), std::to_string(catalogue::dayNumber(2024, 3, 15).value()));
    EXPECT_EQ(text(book, "MOV:DATEGIVEN"), "82000");
    EXPECT_EQ(text(book, "MOV:TITLEKEY"), "Emma (Jane Austen)");
    EXPECT_EQ(text(book, "MOV:AUTHORKEY"), "Jane Austen (Emma)");
    EXPECT_EQ(number(book, "MOV:DELETED"), 0);
    EXPECT_GE(number(book, "MOV:CREATEDDATE"), before.date);
    EXPECT_EQ(number(book, "MOV:CHANGEDDATE"), number(book, "MOV:CREATEDDATE"));
    EXPECT_EQ(number(book, "MOV:CHANGEDTIME"), number(book, "MOV:CREATEDTIME"));
    EXPECT_EQ(number(rows[2], "MOV:DELETED"), 1);
    // Without an author the title display text keeps its empty brackets, while the author display
    // text stays empty.
    EXPECT_EQ(text(rows[2], "MOV:TITLEKEY"), "Draft ()");
    EXPECT_EQ(text(rows[2], "MOV:AUTHORKEY"), "");

    // put changes only the named fields; a new title or author rebuilds the display texts.
    ASSERT_EQ(
        runShv({"put", path, "--id", std::to_string(emma), "--set", "TITLE=Emma (1815)"}).exitCode,
        0);
    // Neither the title nor the author is named, so this put must leave the display texts alone,
    // and it may set the flag and a stamp directly.
    ASSERT_EQ(runShv({"put", path, "--id", std::to_string(pending), "--set", "CATEGORY=Drafts",
                      "--set", "DELETED=0", "--set", "CHANGEDDATE=4"})
                  .exitCode,
              0);
    ASSERT_EQ(runShv({"delete", path, "--id", std::to_string(gone)}).exitCode, 0);

    const std::vector<JsonObject> after = dump();
    ASSERT_EQ(after.size(), 3u);
    // Starting from the whole row as it was and changing just the expected fields makes the
    // comparison cover the rest too: a field that put altered unasked would fail it.
    JsonObject expectedEmma = book;
    expectedEmma["MOV:TITLE"] = std::string("Emma (1815)");
    expectedEmma["MOV:TITLEKEY"] = std::string("Emma (1815) (Jane Austen)");
    expectedEmma["MOV:AUTHORKEY"] = std::string("Jane Austen (Emma (1815))");
    EXPECT_EQ(after[1], expectedEmma) << "stamps untouched: put writes the row in place";
    JsonObject expectedDraft = rows[2];
    // The values are variants, which are equal only when they hold the same type, so the text and
    // the numbers are given the exact types the reader produces.
    expectedDraft["MOV:CATEGORY"] = std::string("Drafts");
    expectedDraft["MOV:DELETED"] = std::int64_t{0};
    expectedDraft["MOV:CHANGEDDATE"] = std::int64_t{4};
    EXPECT_EQ(after[2], expectedDraft) << "no title or author given: display texts as they were";
    // Four rows less the deleted one. It had the highest id, so the positions of the other rows
    // did not move.
    expectCheckOk(3);
}

TEST_F(ShvCommandsTest, DumpOfANamedTableAndOfAMissingOne) {
    add({"--set", "TITLE=One"});
    // UNNAMED is the table that holds the books; the two rows are the header and the book just
    // added.
    const ToolRun named = runShv({"dump", path, "--table", "UNNAMED"});
    EXPECT_EQ(named.exitCode, 0) << named.errors;
    EXPECT_EQ(parseDump(named.output).size(), 2u);
    const ToolRun missing = runShv({"dump", path, "--table", "OTHER"});
    EXPECT_EQ(missing.exitCode, 2);
    // A table that is not in the file gets the same error as a file that is not there.
    EXPECT_TRUE(contains(missing.errors, "File Not Found (2)")) << missing.errors;
}

TEST_F(ShvCommandsTest, BuildOfAllKeysOfOneAndFullKeepsTheFileSound) {
    // i % 7 spreads 30 books over seven authors, so the authors repeat while the titles differ.
    for (int i = 0; i < 30; ++i) {
        add({"--set", "TITLE=Book " + std::to_string(i), "--set",
             "AUTHOR=Author " + std::to_string(i % 7)});
    }
    // The temporary list lives as long as the loop, so the reference to its elements stays good.
    // The last case names the key without prefix and in small letters.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {}, {"--full"}, {"--key", "MOV:TITLEKEYKEY"}, {"--key", "authorkeykey", "--full"}}) {
        std::vector<std::string> command = {"build", path};
        command.insert(command.end(), extra.begin(), extra.end());
        const ToolRun run = runShv(command);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        expectCheckOk(31);
    }
    EXPECT_EQ(dump().size(), 31u);
}

TEST_F(ShvCommandsTest, CheckFindsDamageWithoutCrashing) {
    // The notes grow from 0 to 2360 characters in steps of 40, so the file holds rows of many
    // sizes for the flips below to hit.
    for (int i = 0; i < 60; ++i) {
        add({"--set", "TITLE=Title " + std::to_string(i), "--set",
             "CONTENTS=" + std::string(static_cast<std::size_t>(i) * 40, 'n')});
    }
    expectCheckOk(61);
    const std::vector<std::uint8_t> sound = fileBytes(path);

    // The signature: the file is no catalogue file any more.
    const std::string copy = scratch.file("copy.shv");
    std::vector<std::uint8_t> damaged = sound;
    // Flipping all eight bits changes the byte whatever it held.
    damaged[14] ^= 0xFF;
    writeFileBytes(copy, damaged);
    const ToolRun signature = runShv({"check", copy});
    EXPECT_EQ(signature.exitCode, 2);
    EXPECT_TRUE(contains(signature.errors, "Invalid Data File (36)")) << signature.errors;

    // One byte flipped anywhere: a problem reported or an error, never a crash; a flip that
    // changes only a text inside a row may go unseen, which the check then calls sound.
    int found = 0;
    // The added 1 keeps the step above zero and the number of runs at 97 or fewer: a file of 97000
    // bytes gives a step of 1001 and offsets 0 to 96096.
    const std::size_t step = sound.size() / 97 + 1;
    for (std::size_t at = 0; at < sound.size(); at += step) {
        // Each run starts again from the sound bytes, so exactly one byte is wrong at a time.
        damaged = sound;
        damaged[at] ^= 0x5A;
        writeFileBytes(copy, damaged);
        const ToolRun run = runShv({"check", copy});
        // 0 is a sound file, 1 problems found and 2 an error; any other status means the tool did
        // not end in its own way.
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2)
            << "offset " << at << ": exit " << run.exitCode << "\n"
            << run.errors;
        if (run.exitCode != 0) {
            ++found;
            EXPECT_FALSE(run.output.empty() && run.errors.empty()) << "offset " << at;
        }
    }
    // Guards against a check that passes everything, which would satisfy the loop above.
    EXPECT_GT(found, 0);
    EXPECT_EQ(fileBytes(path), sound) << "the check changes nothing";
}

} // namespace
} // namespace shv::tool::test
