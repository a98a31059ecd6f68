#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/DayNumber.h"
#include "exchange/ConversionError.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace shv::exchange {

// What a conversion tells the window showing it. Every member may be left empty.
struct ConversionEvents {
    std::function<void()> showWindow;                   // the progress window appears
    std::function<void()> exclamation;                  // TOCSV: one beep per record read
    std::function<void(std::uint32_t COUNT)> showCount; // the count after each record
    std::function<void()> building; // FROMCSV: the last records are written, the keys built
    // FROMCSV: how far the running stage is, in percent: the share of the text read while the
    // records are copied, after `building` the share of the keys built.
    std::function<void(std::uint32_t percent)> showShare;
    // FROMCSV: asked before each record and at each step of the key build; true ends the
    // import, and the catalogue it was making goes again (an existing one stays as it was).
    std::function<bool()> cancelRequested;
    std::function<void()> closeWindow; // the progress window goes
};

// How a conversion ended: the records converted and the error that stopped it (none when the
// whole source was converted).
struct ConversionResult {
    std::uint32_t COUNT = 0;
    ConversionError error;
    bool cancelled = false; // the user ended it; nothing it made is left
    bool ok() const { return error.ok(); }
};

// The two conversions between a catalogue file and a comma-delimited file, from the point where
// the file dialog has given the source name: each opens its own declarations REELVARIUM1 and
// REELCSV through the file interface (which needs the "KEYED" and "BASIC" drivers registered),
// copies every record in order and closes both files again. Neither asks anything or filters
// records. Errors are returned, not shown.
//
// Beyond the plain loop, so that a damaged source cannot loop forever and a failure is never
// reported as success:
// - a NEXT that fails with any error other than 33 ends the loop and is reported; FROMCSV says
//   where a number that does not fit its field stands (the driver fails the read with 36);
// - FROMCSV reads a text whose lines end with a line feed alone line by line, as spreadsheets
//   on Linux and macOS write them;
// - the FLUSH and the CLOSE of the file being written are examined (they write what the
//   buffers still hold), and so is the BUILD of a new catalogue's keys;
// - FROMCSV reports how far it is and can be cancelled, also while it builds the keys, and it
//   stamps a line that carries no stamps as a book saved from the window is stamped;
// - FROMCSV makes the new catalogue under a name of its own and puts it in the target's place
//   only at the end (ReplacedCatalogue.h): a cancel, a failed operation or a crash leaves no
//   half-made catalogue and an existing one untouched.
// What both conversions hold: the file interface, the window's events, the two record buffers
// and declarations, the file names, the count and the error that ended the run.
class Conversion {
protected:
    Conversion(storage::FileInterface& files, ConversionEvents events);

    // The conversion's own error check: 0 when the last file operation succeeded, else its
    // error code, kept as the conversion's error (the first one counts).
    int CHECKERROR(std::string_view operation);
    // Step 1: clear the records, the count and the error.
    void start();
    ConversionResult finish() const { return {COUNT, error_, cancelled_}; }
    void show() const;
    void showCount() const;
    void closeWindow() const;

    storage::FileInterface& files_;
    ConversionEvents events_;
    catalogue::BookRecord IN;
    catalogue::BookRecord CSV;
    storage::DeclaredFile REELVARIUM1;
    storage::DeclaredFile REELCSV;
    std::string CSVFILE;
    std::string REEL1FILE;
    std::uint32_t COUNT = 0;
    ConversionError error_;
    bool cancelled_ = false;
};

class TOCSV : private Conversion {
public:
    explicit TOCSV(storage::FileInterface& files, ConversionEvents events = {})
        : Conversion(files, std::move(events)) {}

    // Writes every record of the catalogue SOURCENAME into the new comma-delimited file
    // TARGETNAME (replaced when it exists).
    ConversionResult run(const std::string& SOURCENAME, const std::string& TARGETNAME);
};

class FROMCSV : private Conversion {
public:
    explicit FROMCSV(storage::FileInterface& files, ConversionEvents events = {})
        : Conversion(files, std::move(events)) {}

    // Makes the catalogue TARGETNAME from every line of the comma-delimited file SOURCENAME,
    // then builds its keys. The catalogue is made in a new file beside TARGETNAME, which
    // replaces an existing TARGETNAME only when every line is in and every key built; until
    // then, and after a cancel or any failure, an existing file stays as it was. A TARGETNAME
    // that holds other tables beside the book table is refused (5), as is one that cannot be
    // opened for writing.
    ConversionResult run(const std::string& SOURCENAME, const std::string& TARGETNAME);

    // Makes `header` the new catalogue's first record, its header record, ahead of the lines of
    // the text, so that the text's first line becomes a book like the others. COUNT counts the
    // lines only.
    void setHeaderRecord(const catalogue::BookRecord& header) { header_ = header; }

    // Today and now for the stamps of lines without any (tests fix them).
    void setClock(std::function<catalogue::LocalStamp()> clock) { clock_ = std::move(clock); }

private:
    // After a failed NEXT: where the value stands that does not fit its field, if that was it.
    void describeMisfit();
    // Steps 6 and 7: every line of the text appended, then the keys built.
    void copyLines();
    // The end of the text: what is left written, then every key built with its progress shown.
    void buildCatalogue();
    bool cancelRequested();
    // The share of the text read so far.
    void showReadShare();
    void showShare(std::uint32_t percent);

    std::optional<catalogue::BookRecord> header_;
    std::function<catalogue::LocalStamp()> clock_ = catalogue::localNow;
    bool built_ = false; // every line is in and every key built
};

} // namespace shv::exchange
