/*
 * Checks the standard warnings by number: caption, text, icon, buttons, and whether the program
 * ends. A table drives the main test with the same two texts and the same error for each row.
 * Smaller tests cover what the table can't: wording that depends on the caller's text or the error
 * code, an answer other than the default, unknown numbers and omitted texts. The fixture records
 * boxes and exit codes, so a warning that ends the program still returns here to be checked. The
 * last test covers errorText, which turns an operation error into words and code.
 */
#include "services/StandardWarning.h"

#include "ServicesFixture.h"
#include "services/ErrorText.h"

#include <QString>

namespace shv::services::test {
namespace {

using platform::MessageIcon;
// Plain ints, so a row can join buttons with |: YES | NO | CANCEL is one value in the buttons
// column.
constexpr int OK = platform::ButtonOk, YES = platform::ButtonYes, NO = platform::ButtonNo,
              RETRY = platform::ButtonRetry, CANCEL = platform::ButtonCancel;
constexpr MessageIcon I = MessageIcon::Information, W = MessageIcon::Warning;

// Every warning called with T1 "Books.shv", T2 "Second" (both with trailing blanks, which go)
// and the last error 2 "File Not Found", so that E is "File Not Found (2)".
struct Row {
    int number;
    const char* caption;
    const char* text;
    MessageIcon icon;
    int buttons;
    // One of the bits in buttons, except in row 7, which expects 0: no default is set there, yet
    // the call still returns OK.
    int defaultButton;
    // Filled in rows 1, 3, 4, 5 and 22. Row 2 leaves it empty because its default answer is YES;
    // the NO answer, which does end the program, has a test of its own.
    const char* haltText; // "" when the program goes on
    // Equals defaultButton except in row 7 and in rows 34 to 36, which return 0 although OK is the
    // only button.
    long result;          // what STANDARDWARNING returns when the default button is pressed
};

// The texts have T1 and T2 already filled in. Row 8 uses both: "Books.shv   " and "Second  "
// become "The value of Books.shv must be lower than Second.", with the trailing blanks gone. Row
// 34 also shows a change of case: the same T1 appears once as "books.shv" and once as "Books.shv".
const Row kTable[] = {
    {1, "Invalid File",
     "Error: (File Not Found (2)) accessing Books.shv.  Press OK to end this application.", I, OK,
     OK, "Invalid File!", OK},
    {2, "Invalid Key", "Books.shv key file is invalid.  Do you want to rebuild the key?", W,
     YES | NO, YES, "", YES},
    {3, "Key Rebuild Error",
     "Error: (File Not Found (2)) repairing key for Books.shv.  Press OK to end this "
     "application.",
     I, OK, OK, "Error Rebuilding Key!", OK},
    {4, "File Creation Error",
     "Error: (File Not Found (2)) creating Books.shv.  Press OK to end this application.", I, OK,
     OK, "File Creation Error!", OK},
    {5, "File Creation Error",
     "Error: (File Not Found (2)) opening created file:Books.shv.  Press OK to end this "
     "application.",
     I, OK, OK, "File Creation Error!", OK},
    {6, "Procedure not defined", "The Procedure Books.shv has not been defined.", I, OK, OK, "",
     OK},
    {7, "", "Unable to read keyed record.  Error: File Not Found (2).  Insert Aborted", I, OK, 0,
     "", OK},
    {8, "Range Error", "The value of Books.shv must be lower than Second.", I, OK, OK, "", OK},
    {9, "Range Error", "The value of Books.shv must be higher than Second.", I, OK, OK, "", OK},
    {10, "Range Error", "The value of Books.shv must be between Second.", I, OK, OK, "", OK},
    {11, "Field Contents Error", "The value for Books.shv must be found in the Second file.", I, OK,
     OK, "", OK},
    {12, "Referential Integrity Update Error",
     "This record is referenced from the file Books.shv.  Linking field(s) have been restricted "
     "from change and have been reset to original values.",
     I, OK, OK, "", OK},
    {13, "Referential Integrity Delete Error",
     "This record is referenced from the file Books.shv.  This record cannot be deleted while "
     "these references exist.",
     I, OK, OK, "", OK},
    {14, "Record Insert Error",
     "An error was experienced during the update of record.  Error: File Not Found (2).", I, OK, OK,
     "", OK},
    {15, "Update Operation Error",
     "An error (File Not Found (2)) was experienced when attempting to update a record from the "
     "file.  Probable Cause: Books.shv.",
     I, OK, OK, "", OK},
    {16, "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", I,
     YES | NO | CANCEL, CANCEL, "", CANCEL},
    {17, "Delete Operation Error",
     "An error (File Not Found (2)) was experienced when attempting to delete a record from the "
     "file Books.shv.",
     I, OK, OK, "", OK},
    {18, "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", I,
     YES | NO | CANCEL, CANCEL, "", CANCEL},
    {19, "Invalid Request",
     "This procedure was called to insert a record, however inserts are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     I, OK, OK, "", OK},
    {20, "Invalid Request",
     "This procedure was called to change a record, however changes are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     I, OK, OK, "", OK},
    {21, "Invalid Request",
     "This procedure was called to delete a record, however deletions are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     I, OK, OK, "", OK},
    {22, "File Creation Not Allowed",
     "The File Books.shvwas not found, and creation of the file is not allowed.  Press OK to end "
     "this application.",
     I, OK, OK, "File Creation Error!", OK},
    {23, "Update Cancelled", "Are you sure you want to cancel?", W, YES | NO, NO, "", NO},
    {24, "Duplicate Key Error",
     "Adding this record creates a duplicate entry for the key:Books.shv", I, OK, OK, "", OK},
    {25, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: File Not Found (2).", I,
     RETRY | CANCEL, CANCEL, "", CANCEL},
    {26, "File Load Error", "Books.shv File Load Error.  Error: File Not Found (2).", I, OK, OK, "",
     OK},
    {27, "Cancel Request", "Are you certain you want to stop loading Books.shv?", W, OK | CANCEL,
     CANCEL, "", CANCEL},
    {28, "File Load Error",
     "Books.shv File Load Error.  The file you've requested contains no text.", I, OK, OK, "", OK},
    {29, "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end "
     "of the file?",
     W, YES | NO, YES, "", YES},
    {30, "File Access Error", "File (Books.shv) could not be opened.  Error: File Not Found (2).",
     I, OK, OK, "", OK},
    {31, "Process DELETE Error",
     "An error was experienced when deleting a record from the Second file.  Error: File Not "
     "Found (2)",
     I, OK, OK, "", OK},
    {32, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
     "record.",
     W, OK | CANCEL, CANCEL, "", CANCEL},
    {33, "Update Cancelled", "Do you want to save the changes to this record?", W,
     YES | NO | CANCEL, NO, "", NO},
    {34, "Transaction Framing Error",
     "Error: (File Not Found (2)) attempting to frame the books.shv transaction on Second.  "
     "Books.shv transaction cancelled.",
     I, OK, OK, "", 0},
    {35, "Record Retrieval Error",
     "Error: (File Not Found (2)) attempting to access a record from the Books.shv file.  "
     "Returning to previous window.",
     I, OK, OK, "", 0},
    {36, "View Open Error",
     "Error: (File Not Found (2)) attempting to open the current VIEW. Filter and Range Limits "
     "ignored.",
     I, OK, OK, "", 0},
    {37, "Record Added",
     "This record has been added to the file. Do you want to add another record?", W, YES | NO, YES,
     "", YES},
    {38, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the "
     "Ditto Button or Ctrl+' to recall your changes.",
     I, OK, OK, "", OK},
};

// The path's folder shows up in no expected text; the file name in the messages comes from T1.
catalogue::OperationError fileNotFound() {
    return catalogue::OperationError::of(storage::Status::failure(2), "/books/Books.shv");
}

using StandardWarningTest = ServicesFixture;

TEST_F(StandardWarningTest, EveryWarningOfTheCatalogueAsTabled) {
    // A new warning needs a row here, a new count, and a new first number past the end in
    // NumbersOutsideTheCatalogueShowNothing, which now uses 39.
    static_assert(std::size(kTable) == 38);
    const WarningContext context{nullptr, fileNotFound()};
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.number);
        // One fixture serves the whole loop, so what one row recorded would otherwise count
        // towards the next row's boxes and exit codes.
        boxes.clear();
        exitCodes.clear();
        const long result =
            STANDARDWARNING(context, row.number, QStringLiteral("Books.shv   "), "Second  ");
        const bool ends = row.haltText[0] != '\0';
        // An ending warning shows its own box and then the Halt box. This is ASSERT rather than
        // EXPECT because the code below indexes the requests; a wrong count therefore stops the
        // test and leaves later rows unchecked.
        ASSERT_EQ(boxes.requests().size(), ends ? 2u : 1u);
        const platform::MessageRequest& box = boxes.requests()[0];
        EXPECT_EQ(box.caption, QString::fromUtf8(row.caption));
        EXPECT_EQ(box.text, QString::fromUtf8(row.text));
        EXPECT_EQ(box.icon, row.icon);
        EXPECT_EQ(box.buttons, row.buttons);
        EXPECT_EQ(box.defaultButton, row.defaultButton);
        EXPECT_EQ(result, row.result);
        if (ends) {
            const platform::MessageRequest& halt = boxes.requests()[1];
            EXPECT_EQ(halt.caption, QStringLiteral("Halt"));
            EXPECT_EQ(halt.text, QString::fromUtf8(row.haltText));
            EXPECT_EQ(halt.buttons, OK);
            EXPECT_EQ(exitCodes, std::vector<int>{0});
        } else {
            EXPECT_TRUE(exitCodes.empty());
        }
    }
}

// Three warnings whose wording isn't fixed by the number alone: 29 and 31 look at T1, 15 at the
// error code.
TEST_F(StandardWarningTest, AlternativeTextsChosenByTheCallersTextsOrTheErrorCode) {
    struct Case {
        int number;
        const char* T1;
        int errorCode;
        const char* caption;
        const char* text;
    };
    // T1 is compared without trailing blanks but with its case: "Down  " selects the end of file
    // text, while "down" falls back to the beginning. For 31, "Put " replaces the DELETE wording
    // that "Books.shv" gets in the table. For 15, codes 89 and 0 give the short text about another
    // station, where code 2 in the table gives the long one with the probable cause.
    const Case cases[] = {
        {29, "Down  ", 2, "End of File Error",
         "The end of the viewed file was encountered.  Do you want to start again from the "
         "beginning?"},
        {29, "down", 2, "Beginning of File Error",
         "The beginning of the viewed file was encountered.  Do you want to start again from the "
         "end of the file?"},
        {31, "Put ", 2, "Process PUT Error",
         "An error was experienced when making changes to the Second file.  Error: File Not "
         "Found (2)"},
        {15, "Cause", 89, "Update Operation Error", "This record was changed by another station."},
        {15, "Cause", 0, "Update Operation Error", "This record was changed by another station."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T1);
        boxes.clear();
        // Built anew for each case because the error code varies; 0 also goes in through
        // failure(), not as a default OperationError.
        const WarningContext context{
            nullptr, catalogue::OperationError::of(storage::Status::failure(c.errorCode), "f")};
        STANDARDWARNING(context, c.number, QString::fromUtf8(c.T1), "Second");
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes.requests()[0].text, QString::fromUtf8(c.text));
    }
}

TEST_F(StandardWarningTest, InvalidKeyAnsweredNoEndsTheProgram) {
    // The answer has to be set before the call, since the boxes are answered while
    // showStandardWarning runs.
    boxes.answer(NO);
    const WarningOutcome outcome =
        showStandardWarning({nullptr, fileNotFound()}, 2, QStringLiteral("Books.shv"));
    EXPECT_TRUE(outcome.programEnded);
    // The answer to the first box, not the OK of the Halt box that follows.
    EXPECT_EQ(outcome.result, NO);
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[1].caption, QStringLiteral("Halt"));
    EXPECT_EQ(boxes.requests()[1].text, QStringLiteral("Invalid Key!"));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(StandardWarningTest, NumbersOutsideTheCatalogueShowNothing) {
    // 0 and 39 are the direct neighbours of the valid range 1 to 38.
    for (const long number : {0L, -1L, 39L, 100L}) {
        EXPECT_EQ(STANDARDWARNING({nullptr, fileNotFound()}, number, "x", "y"), 0);
    }
    // Checked once after the loop: nothing is cleared between calls, so a box from one of the four
    // numbers would still be here.
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(StandardWarningTest, OmittedTextsAreEmpty) {
    STANDARDWARNING({nullptr, fileNotFound()}, 30);
    ASSERT_EQ(boxes.requests().size(), 1u);
    // The empty T1 leaves just its brackets, "File ()", and the error part is unaffected.
    EXPECT_EQ(boxes.requests()[0].text,
              QStringLiteral("File () could not be opened.  Error: File Not Found (2)."));
}

TEST(ErrorTextTest, TextAndCodeOrTheDriversOwnForError90) {
    EXPECT_EQ(errorText(fileNotFound()), QStringLiteral("File Not Found (2)"));
    // A corrupt status keeps its own number: 522 stands in the brackets after the general text.
    EXPECT_EQ(errorText(catalogue::OperationError::of(storage::Status::corrupt(522), "/b.shv")),
              QStringLiteral("Possible data corruption in file (522)"));
    EXPECT_EQ(errorText(catalogue::OperationError{}), QString());
    // The 200 characters already pass the limit before a code is added; the result is cut to 150.
    catalogue::OperationError longText;
    longText.code = 5;
    longText.text = std::string(200, 'x');
    EXPECT_EQ(errorText(longText).size(), 150);
}

} // namespace
} // namespace shv::services::test
