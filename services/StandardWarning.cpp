// The catalogue of standard warnings. Each text is assembled from its fixed pieces, the two
// caller texts T1 and T2 and the error text E; two blanks after a period are part of the texts.
#include "services/StandardWarning.h"

#include "services/ErrorText.h"
#include "services/ProgramEnd.h"
#include "storage/driver/FileInterface.h"

namespace shv::services {

namespace {

using platform::MessageIcon;
namespace button = platform;

// Caller texts may come padded with blanks, which would otherwise stand inside the sentences and
// defeat the comparisons with "Down" and "Put".
QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

// Only the visible part of the warning is filled in. The halt text, the halting button and the
// result flag keep their defaults unless a wrapper or a case sets them.
Warning box(const QString& caption, const QString& text, MessageIcon icon, int buttons,
            int defaultButton) {
    Warning warning;
    warning.box.caption = caption;
    warning.box.text = text;
    warning.box.icon = icon;
    warning.box.buttons = buttons;
    warning.box.defaultButton = defaultButton;
    return warning;
}

// An information box with an OK button that is also its default.
Warning notice(const QString& caption, const QString& text) {
    return box(caption, text, MessageIcon::Information, button::ButtonOk, button::ButtonOk);
}

// A notice after which the program ends with `haltText`.
Warning ending(const QString& caption, const QString& text, const QString& haltText) {
    Warning warning = notice(caption, text);
    warning.haltText = haltText;
    return warning;
}

// For warnings that only inform: showStandardWarning then reports 0 whichever button was pressed.
Warning withoutResult(Warning warning) {
    warning.hasResult = false;
    return warning;
}

} // namespace

// Builds a warning without showing it, so the wording depends on nothing but the arguments. What
// T1 and T2 mean changes with the number: a file, a field, a limit or the name of an operation.
std::optional<Warning> standardWarning(long number, const QString& T1Text, const QString& T2Text,
                                       const catalogue::OperationError& lastError) {
    const QString T1 = withoutTrailingBlanks(T1Text);
    const QString T2 = withoutTrailingBlanks(T2Text);
    const QString E = errorText(lastError);
    // The bare code is kept beside E because warning 15 chooses its wording by it.
    const int CURRENTERRORCODE = lastError.code;
    // This piece brings its own period, so the text before it must end without one.
    const QString endApplication = QStringLiteral(".  Press OK to end this application.");
    // %1 takes the verb and %2 the plural noun, as in "insert" and "inserts".
    const QString invalidRequest = QStringLiteral(
        "This procedure was called to %1 a record, however %2 are not allowed for this "
        "procedure.  Press OK to return to the calling procedure");
    constexpr int kYesNo = button::ButtonYes | button::ButtonNo;
    constexpr int kYesNoCancel = kYesNo | button::ButtonCancel;
    constexpr int kOkCancel = button::ButtonOk | button::ButtonCancel;

    switch (number) {
    // E already ends with its code in parentheses, so the error "Access Denied" with code 5 on
    // BOOKS reads "Error: (Access Denied (5)) accessing BOOKS.  Press OK to end this application."
    case 1:
        return ending("Invalid File", "Error: (" + E + ") accessing " + T1 + endApplication,
                      "Invalid File!");
    // The one warning here that ends the program on a particular button: No halts, while Yes
    // returns to the caller, which does the rebuilding itself, as CHECKOPEN does.
    case 2: {
        Warning warning =
            box("Invalid Key", T1 + " key file is invalid.  Do you " + "want to rebuild the key?",
                MessageIcon::Warning, kYesNo, button::ButtonYes);
        warning.haltText = "Invalid Key!";
        warning.haltOnButton = button::ButtonNo;
        return warning;
    }
    case 3:
        return ending("Key Rebuild Error",
                      "Error: (" + E + ") repairing key for " + T1 + endApplication,
                      "Error Rebuilding Key!");
    case 4:
        return ending("File Creation Error", "Error: (" + E + ") creating " + T1 + endApplication,
                      "File Creation Error!");
    // Same caption and halt text as warning 4, but for the next step: the file was created and
    // then could not be opened.
    case 5:
        return ending("File Creation Error",
                      "Error: (" + E + ") opening created " + "file:" + T1 + endApplication,
                      "File Creation Error!");
    case 6:
        return notice("Procedure not defined",
                      "The Procedure " + T1 + " has not " + "been defined.");
    // The only box with neither a caption nor a default button.
    case 7:
        return box(QString(), "Unable to read keyed record.  Error: " + E + ".  Insert Aborted",
                   MessageIcon::Information, button::ButtonOk, 0);
    case 8:
        return notice("Range Error", "The value of " + T1 + " must" + " be lower than " + T2 + ".");
    case 9:
        return notice("Range Error", "The value of " + T1 + " must be higher than " + T2 + ".");
    // T2 has to carry both limits in one text: "1 and 10" gives "must be between 1 and 10."
    case 10:
        return notice("Range Error", "The value of " + T1 + " must be " + "between " + T2 + ".");
    case 11:
        return notice("Field Contents Error",
                      "The value for " + T1 + " must be " + "found in the " + T2 + " file.");
    case 12:
        return notice("Referential Integrity Update Error",
                      "This record is referenced from the file " + T1 +
                          ".  Linking field(s) have been restricted from change and have been "
                          "reset to original values.");
    case 13:
        return notice("Referential Integrity Delete Error",
                      "This record is referenced from the file " + T1 +
                          ".  This record cannot be deleted while" + " these references exist.");
    case 14:
        return notice("Record Insert Error",
                      "An error was experienced during the update of record.  Error: " + E + ".");
    // Code 0 counts as a change by another station, just like the code for that case. Any other
    // code gets the wording with the error text and T1.
    case 15:
        if (CURRENTERRORCODE != 0 &&
            CURRENTERRORCODE != storage::error::kRecordChangedByAnotherStation) {
            return notice("Update Operation Error",
                          "An error (" + E + ") was experienced" +
                              " when attempting to update a record from the file.  Probable "
                              "Cause: " +
                              T1 + ".");
        }
        return notice("Update Operation Error", "This record was changed by another station.");
    // The pressed button goes back to the caller, which has to do the retry. Cancel is the
    // default, so Enter alone does not ask for another attempt.
    case 16:
        return box("Record Update Error",
                   "An error was experienced changing this record.  Do you want to try to save "
                   "again?",
                   MessageIcon::Information, kYesNoCancel, button::ButtonCancel);
    case 17:
        return notice("Delete Operation Error",
                      "An error (" + E + ") was experienced" +
                          " when attempting to delete a record from the file " + T1 + ".");
    case 18:
        return box("Record Update Error",
                   "An error was experienced deleting this record.  Do you want to try to save "
                   "again?",
                   MessageIcon::Information, kYesNoCancel, button::ButtonCancel);
    // Warnings 19 to 21 differ only in the two words put into the shared sentence and use neither
    // T1 nor T2.
    case 19:
        return notice("Invalid Request", invalidRequest.arg("insert", "inserts"));
    case 20:
        return notice("Invalid Request", invalidRequest.arg("change", "changes"));
    case 21:
        return notice("Invalid Request", invalidRequest.arg("delete", "deletions"));
    case 22:
        return ending("File Creation Not Allowed",
                      "The File " + T1 + "was not found, " +
                          "and creation of the file is not allowed.  Press OK to end " +
                          "this application.",
                      "File Creation Error!");
    // The question is about cancelling, so the default No means carrying on with the update.
    case 23:
        return box("Update Cancelled", "Are you sure you want to cancel?", MessageIcon::Warning,
                   kYesNo, button::ButtonNo);
    case 24:
        return notice("Duplicate Key Error",
                      "Adding this record creates a duplicate entry for the key:" + T1);
    // The only warning that offers Retry; the numbering itself has to be repeated by the caller.
    case 25:
        return box("Auto Increment Error",
                   "Attempts to automatically number this record have failed.  Error: " + E + ".",
                   MessageIcon::Information, button::ButtonRetry | button::ButtonCancel,
                   button::ButtonCancel);
    case 26:
        return notice("File Load Error", T1 + " File Load Error.  " + "Error: " + E + ".");
    // OK means stop loading and Cancel means go on, so a caller must not take Cancel for the end
    // of the load.
    case 27:
        return box("Cancel Request", "Are you certain you want to stop loading " + T1 + "?",
                   MessageIcon::Warning, kOkCancel, button::ButtonCancel);
    case 28:
        return notice("File Load Error",
                      T1 + " File Load Error.  " + "The file you've requested contains no text.");
    // T1 is a direction here and is not shown. Only the exact text "Down" selects the end of the
    // file; anything else, an empty text included, selects the beginning.
    case 29:
        if (T1 == QLatin1String("Down")) {
            return box("End of File Error",
                       "The end of the viewed file was encountered.  Do you want to start again "
                       "from the beginning?",
                       MessageIcon::Warning, kYesNo, button::ButtonYes);
        }
        return box("Beginning of File Error",
                   "The beginning of the viewed file was encountered.  Do you want to start "
                   "again from the end of the file?",
                   MessageIcon::Warning, kYesNo, button::ButtonYes);
    // This warning does not halt by itself. CHECKOPEN ends the program afterwards when the result
    // is not 0, so it must keep its result.
    case 30:
        return notice("File Access Error",
                      "File (" + T1 + ") could not be " + "opened.  Error: " + E + ".");
    // T1 names the operation and T2 the file. Every T1 other than "Put" is reported as a delete.
    case 31:
        if (T1 == QLatin1String("Put")) {
            return notice("Process PUT Error",
                          "An error was experienced when making changes to the " + T2 +
                              " file.  Error: " + E);
        }
        return notice("Process DELETE Error",
                      "An error was experienced when deleting a record from the " + T2 +
                          " file.  Error: " + E);
    case 32:
        return box("Confirm Delete",
                   "You've selected to delete the highlighted record.  Press OK to confirm "
                   "deletion of this record.",
                   MessageIcon::Warning, kOkCancel, button::ButtonCancel);
    // Three answers are possible, so the caller has to tell No from Cancel. The default No
    // declines to save.
    case 33:
        return box("Update Cancelled", "Do you want to save the changes to this record?",
                   MessageIcon::Warning, kYesNoCancel, button::ButtonNo);
    // T1 appears in two forms: "Insert" on ORDERS gives "the insert transaction on ORDERS" and
    // then "Insert transaction cancelled."
    case 34:
        return withoutResult(
            notice("Transaction Framing Error", "Error: (" + E + ") attempting to frame the " +
                                                    T1.toLower() + " transaction on " + T2 + ".  " +
                                                    T1 + " transaction cancelled."));
    case 35:
        return withoutResult(
            notice("Record Retrieval Error", "Error: (" + E + ") attempting to access a " +
                                                 "record from the " + T1 + " file.  Returning to " +
                                                 "previous window."));
    case 36:
        return withoutResult(
            notice("View Open Error", "Error: (" + E + ") attempting to open the " +
                                          "current VIEW. Filter and Range Limits ignored."));
    // Yes is the default, so several records can be added in a row with Enter.
    case 37:
        return box("Record Added",
                   "This record has been added to the file. Do you want to add another record?",
                   MessageIcon::Warning, kYesNo, button::ButtonYes);
    case 38:
        return notice("Record Was Not Updated",
                      "This record was changed by another station. Those changes will now be "
                      "displayed. Use the Ditto Button or Ctrl+' to recall your changes.");
    // An unknown number is no error here: showStandardWarning then shows no box and returns an
    // empty outcome.
    default:
        return std::nullopt;
    }
}

// Copies the last error at once, because later calls on the file interface may replace it.
// CHECKOPEN therefore takes the context before it asks for the file's name.
WarningContext warningContext(const storage::FileInterface& files, QWidget* parent) {
    return {parent, catalogue::OperationError::of(files.lastError())};
}

// Builds the warning, shows it, and ends the program if the warning calls for that. Callers must
// look at programEnded before they use the result.
WarningOutcome showStandardWarning(const WarningContext& context, long number,
                                   const QString& WARNINGTEXT1, const QString& WARNINGTEXT2) {
    const std::optional<Warning> warning =
        standardWarning(number, WARNINGTEXT1, WARNINGTEXT2, context.lastError);
    if (!warning) {
        return {};
    }
    const int pressed = platform::showMessage(context.parent, warning->box);
    WarningOutcome outcome;
    // 0 stands for no answer, whether the warning has no result or the box reported no button.
    outcome.result = warning->hasResult ? pressed : 0;
    // A halting button of 0 means that any answer ends the program. For warning 2 it is No, so Yes
    // skips this block.
    if (!warning->haltText.isEmpty() &&
        (warning->haltOnButton == 0 || warning->haltOnButton == pressed)) {
        // By default this call exits the process. The lines after it run only when an installed
        // hook returns, and programEnded then tells the caller to stop.
        endProgram(context.parent, warning->haltText);
        outcome.programEnded = true;
    }
    return outcome;
}

// Passes on the button alone. A caller that must know whether the program was ended needs
// showStandardWarning instead.
long STANDARDWARNING(const WarningContext& context, long number, const QString& WARNINGTEXT1,
                     const QString& WARNINGTEXT2) {
    return showStandardWarning(context, number, WARNINGTEXT1, WARNINGTEXT2).result;
}

} // namespace shv::services
