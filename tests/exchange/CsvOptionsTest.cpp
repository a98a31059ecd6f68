/*
 * Tests the option settings apart from a file: the defaults for an open mode, and the texts that
 * query or change them. applyCsvOption takes one text such as QUOTE=39, changes the CsvOptions
 * passed in and returns the value in force before; a name alone is a query. applyCsvOptionText
 * applies a string of several such texts. Both take the record length, because a buffer size set
 * by FILEBUFFERS may not fall below it.
 */
#include "exchange/CsvOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::exchange::test {
namespace {

using storage::os::OpenMode;

TEST(CsvOptions, DefaultsFollowTheOpenModeAndTheRecordLength) {
    struct Case {
        OpenMode::Share share;
        std::size_t recordLength;
        bool quickScan;
        std::size_t bufferSize;
    };
    // The buffer has 512 bytes for compatibility and deny-none, 1024 for the other modes, or two
    // records where that is more: 2 x 10 stays below, while 2 x 300 = 600 and 2 x 14516 = 29032 go
    // above.
    const std::vector<Case> cases = {
        {OpenMode::kCompatibility, 10, false, 512}, {OpenMode::kDenyNone, 10, false, 512},
        {OpenMode::kDenyAll, 10, true, 1024},       {OpenMode::kDenyWrite, 10, true, 1024},
        {OpenMode::kDenyRead, 10, true, 1024},      {OpenMode::kDenyNone, 300, false, 600},
        {OpenMode::kDenyWrite, 14516, true, 29032}, // the exchange record opened with 22h
    };
    for (const Case& c : cases) {
        const CsvOptions options =
            CsvOptions::defaults(OpenMode::of(OpenMode::kReadWrite, c.share), c.recordLength);
        EXPECT_EQ(options.quickScan, c.quickScan) << int(c.share);
        EXPECT_EQ(options.bufferSize, c.bufferSize) << int(c.share);
        EXPECT_EQ(options.fieldDelimiter, ",");
        EXPECT_EQ(options.quote, '"');
        EXPECT_TRUE(options.alwaysQuote);
        EXPECT_EQ(options.endOfRecord, "\r\n");
        EXPECT_TRUE(options.endOfRecordInQuote);
        EXPECT_TRUE(options.ctrlZIsEof);
    }
}

// One SEND after another on the same options: the answer, then what is in force.
struct Step {
    const char* text;
    // The value before this step, so a change shows up in the answer to a later query.
    const char* answer;
};

// The steps build on each other through the same options, so changing their order changes the
// answers to expect.
void run(CsvOptions& options, const std::vector<Step>& steps, std::size_t recordLength = 24) {
    for (const Step& step : steps)
        EXPECT_EQ(applyCsvOption(options, step.text, recordLength), step.answer) << step.text;
}

TEST(CsvOptions, SetAnswersTheValueBeforeTheChangeAndQueryChangesNothing) {
    CsvOptions options;
    // Texts are given as a count and that many character codes: 2,124,124 is "||". COMMA is the
    // same setting as FIELDDELIMITER seen as one code, so COMMA=59 makes the delimiter ";".
    run(options,
        {
            {"QUOTE", "34"},           {"QUOTE=39", "34"},
            {"QUOTE", "39"},           {"COMMA", "44"},
            {"COMMA=59", "44"},        {"COMMA", "59"},
            {"FIELDDELIMITER", ";"},   {"FIELDDELIMITER=2,124,124", ";"},
            {"FIELDDELIMITER", "||"},  {"COMMA", ""}, // the delimiter is two characters long
            {"ENDOFRECORD", "\r\n"},   {"ENDOFRECORD=1,10", "\r\n"},
            {"ENDOFRECORD", "\n"},     {"FILEBUFFERS", "512"},
            {"FILEBUFFERS=64", "512"}, {"FILEBUFFERS", "32768"},
            {"ALWAYSQUOTE=OFF", "ON"}, {"ALWAYSQUOTE", "OFF"},
            {"NOSUCHOPTION", ""},      {"NOSUCHOPTION=1", ""},
        });
    EXPECT_EQ(options.quote, '\'');
    EXPECT_EQ(options.fieldDelimiter, "||");
    EXPECT_EQ(options.endOfRecord, "\n");
    EXPECT_EQ(options.bufferSize, 32768u);
    EXPECT_FALSE(options.alwaysQuote);
}

TEST(CsvOptions, TextsAreMatchedInUpperCaseWithoutBlanks) {
    CsvOptions options;
    // Blanks are dropped even inside a name. Two blocks of 512 bytes give 1024.
    run(options, {{"  quickscan = on ", "OFF"}, {"Quick Scan", "ON"}, {"fileBuffers = 2", "512"}});
    EXPECT_TRUE(options.quickScan);
    EXPECT_EQ(options.bufferSize, 1024u);
}

TEST(CsvOptions, OnAndOffAreMatchedOnTheirFirstLettersAndOtherValuesByOption) {
    struct Case {
        const char* text;
        bool CsvOptions::*flag;
        bool before;
        bool after;
    };
    // ALWAYSQUOTE and QUICKSCAN keep their state on a value that is neither ON nor OFF. CTRLZISEOF
    // and ENDOFRECORDINQUOTE go on instead, as NO, X and the empty value show.
    const std::vector<Case> cases = {
        {"ALWAYSQUOTE=ONWARDS", &CsvOptions::alwaysQuote, false, true},
        {"ALWAYSQUOTE=OFFSIDE", &CsvOptions::alwaysQuote, true, false},
        {"ALWAYSQUOTE=YES", &CsvOptions::alwaysQuote, true, true},  // neither: unchanged
        {"ALWAYSQUOTE=OF", &CsvOptions::alwaysQuote, false, false}, // neither: unchanged
        {"QUICKSCAN=1", &CsvOptions::quickScan, true, true},
        {"QUICKSCAN=1", &CsvOptions::quickScan, false, false},
        {"QUICKSCAN=on", &CsvOptions::quickScan, false, true},
        {"CTRLZISEOF=OFF", &CsvOptions::ctrlZIsEof, true, false},
        {"CTRLZISEOF=NO", &CsvOptions::ctrlZIsEof, false, true}, // anything but OFF: on
        {"CTRLZISEOF=", &CsvOptions::ctrlZIsEof, false, true},
        {"ENDOFRECORDINQUOTE=OFF", &CsvOptions::endOfRecordInQuote, true, false},
        {"ENDOFRECORDINQUOTE=X", &CsvOptions::endOfRecordInQuote, false, true},
    };
    for (const Case& c : cases) {
        CsvOptions options;
        // Set first, so that a row can start from the state that is not the default.
        options.*c.flag = c.before;
        EXPECT_EQ(applyCsvOption(options, c.text, 0), c.before ? "ON" : "OFF") << c.text;
        EXPECT_EQ(options.*c.flag, c.after) << c.text;
    }
}

TEST(CsvOptions, MalformedValuesLeaveTheSettingAsItWas) {
    // A character code may not be negative or exceed 255. Numbers with too many digits must be
    // noticed too, since a wrapped value could look valid.
    const std::vector<const char*> texts = {
        "FIELDDELIMITER=3,59,59", // fewer codes than the count
        "FIELDDELIMITER=2,59",    //
        "FIELDDELIMITER=0",       // an empty delimiter could never be found
        "FIELDDELIMITER=1,256",   // no character code
        "FIELDDELIMITER=1;59",    //
        "FIELDDELIMITER=99999999999999999999999,1",
        "ENDOFRECORD=2,13",    //
        "ENDOFRECORD=0",       // records could never end
        "COMMA=",              //
        "COMMA=X",             //
        "COMMA=300",           //
        "QUOTE=-1",            //
        "FILEBUFFERS=0",       //
        "FILEBUFFERS=8388608", // 4 GiB: refused without allocating
        "FILEBUFFERS=99999999999999999999",
        "FILEBUFFERS=", //
    };
    for (const char* text : texts) {
        CsvOptions options;
        const CsvOptions before = options;
        // The answer is of no interest here; the four settings these texts aim at must equal the
        // copy taken before.
        applyCsvOption(options, text, 24);
        EXPECT_EQ(options.fieldDelimiter, before.fieldDelimiter) << text;
        EXPECT_EQ(options.endOfRecord, before.endOfRecord) << text;
        EXPECT_EQ(options.quote, before.quote) << text;
        EXPECT_EQ(options.bufferSize, before.bufferSize) << text;
    }
}

TEST(CsvOptions, TextAfterTheValueIsIgnoredAndTheBufferHoldsARecord) {
    CsvOptions options;
    // A number ends at the first character that is no digit, and ENDOFRECORD takes just the one
    // code its count announces. 8388607 x 512 = 4294966784 is one block below 4 GiB and still
    // accepted.
    run(options,
        {{"COMMA=59ABC", "44"},
         {"ENDOFRECORD=1,10,13,13", "\r\n"},
         {"FILEBUFFERS=8388607", "512"},
         {"FILEBUFFERS=1", "4294966784"}},
        2000);
    EXPECT_EQ(options.fieldDelimiter, ";");
    EXPECT_EQ(options.endOfRecord, "\n");
    EXPECT_EQ(options.bufferSize, 2000u); // 512 bytes, but at least the record length
}

TEST(CsvOptions, TheOptionTextAppliesEveryOptionAfterASlash) {
    CsvOptions options;
    // What stands before the first slash is skipped. The codes 39 and 9 are the apostrophe and the
    // tab.
    applyCsvOptionText(options, "ignored/QUOTE=39/ alwaysquote = off /COMMA=9", 0);
    EXPECT_EQ(options.quote, '\'');
    EXPECT_FALSE(options.alwaysQuote);
    EXPECT_EQ(options.fieldDelimiter, "\t");
}

} // namespace
} // namespace shv::exchange::test
