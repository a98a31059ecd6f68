#include "bench/ImportBatches.h"
#include "bench/Workload.h"
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/FlushCount.h"
#include "storage/os/OsFile.h"
#include "storage/table/AsciiCase.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace shv::bench {

namespace {

using storage::Status;

// The catalogue file of a run, in the run's folder.
constexpr std::string_view kEngineFile = "books.shv";
// MOV:TITLEKEYKEY, the ninth key of the book table (key numbers count from 0).
constexpr int kTitleKeyNumber = 8;

constexpr storage::os::OpenMode catalogueMode() {
    using storage::os::OpenMode;
    return OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyWrite); // 22h
}

// The engine on the real file system and the book table declared with the catalogue's own
// record buffer MOV, as the main window declares it.
class Catalogue {
public:
    explicit Catalogue(const WorkloadInput& input) : session_(storage::os::realFileSystem()) {
        file_.label = "REELVARIUM";
        file_.name = (input.folder / kEngineFile).string();
        file_.declaration = catalogue::bookEngineDeclaration();
        file_.bind(catalogue::recordBytes(MOV));
    }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;
    ~Catalogue() {
        if (files().transactionActive()) {
            (void)files().rollback();
        }
        if (file_.state.has(storage::statebit::kOpen)) {
            (void)files().close(file_);
        }
    }

    storage::FileInterface& files() { return session_.files(); }
    storage::DeclaredFile& file() { return file_; }

    Status open() { return files().open(file_, catalogueMode()); }
    Status close() { return files().close(file_); }
    // LOGOUT over the catalogue table with a time limit of 1 second, as the main window does.
    Status begin() {
        storage::DeclaredFile* const tables[] = {&file_};
        return files().logout(1, tables);
    }
    Status records(int key, std::uint64_t& count) {
        std::uint32_t n = 0;
        const Status s = files().records(file_, key, n);
        count = n;
        return s;
    }

    // What failed, with the error of the last file operation.
    WorkloadResult failure(std::string_view what, const Status& s) const {
        std::string message = std::string(what) + ": " + std::string(storage::errorText(s.error)) +
                              " (" + std::to_string(s.error);
        if (s.status != 0) {
            message += ", status " + std::to_string(s.status);
        }
        return WorkloadResult::failure(message + ")");
    }

    catalogue::BookRecord MOV;

private:
    storage::StorageSession session_;
    storage::DeclaredFile file_;
};

// The fingerprint of the row in the record buffer; false when its amounts are not decimals.
bool hashRecord(const catalogue::BookRecord& record, std::uint64_t& hash) {
    ColumnValues values;
    if (!extractColumns(record, values)) {
        return false;
    }
    hash = rowHash(values);
    return true;
}

// The title key's components of a book, for checking the walk's order.
struct TitleKeyValue {
    std::string title, category, author;

    void assign(const catalogue::BookRecord& book) {
        title.assign(book.TITLE.trimmed());
        category.assign(book.CATEGORY.trimmed());
        author.assign(book.AUTHOR.trimmed());
    }
    int compare(const catalogue::BookRecord& book) const {
        int order = storage::compareIgnoringAsciiCase(book.TITLE.trimmed(), title);
        if (order == 0) {
            order = storage::compareIgnoringAsciiCase(book.CATEGORY.trimmed(), category);
        }
        if (order == 0) {
            order = storage::compareIgnoringAsciiCase(book.AUTHOR.trimmed(), author);
        }
        return order;
    }
};

// NEXT until there is no further row, each row (in db.MOV) given to `visit`, which returns
// what went wrong or an empty text to go on. The result is a failure, or nothing when the walk
// ended.
template <typename Visit> std::optional<WorkloadResult> eachRow(Catalogue& db, Visit visit) {
    for (;;) {
        const Status s = db.files().next(db.file());
        if (s.error == storage::error::kRecordNotAvailable) {
            return std::nullopt;
        }
        if (!s) {
            return db.failure("next", s);
        }
        if (std::string problem = visit(); !problem.empty()) {
            return WorkloadResult::failure(std::move(problem));
        }
    }
}

} // namespace

// Import: CREATE the catalogue, OPEN it in 22h, then what the comma-delimited import does:
// STREAM, APPEND each row (the header record first), FLUSH, and BUILD every key, which the
// appends left for one build through their rebuild marks.
WorkloadResult engineImport(const WorkloadInput& input, Stopwatch& watch) {
    Catalogue db(input);
    storage::FileInterface& files = db.files();
    {
        Timed timed(watch);
        if (Status s = files.create(db.file()); !s) {
            return db.failure("create", s);
        }
        if (Status s = db.open(); !s) {
            return db.failure("open", s);
        }
        if (Status s = files.stream(db.file()); !s) {
            return db.failure("stream", s);
        }
    }
    ImportBatches batches(input.plan.generator(), input.plan.books());
    while (batches.next()) {
        Timed timed(watch);
        for (const catalogue::BookRecord& row : batches.records()) {
            db.MOV = row;
            if (Status s = files.append(db.file()); !s) {
                return db.failure("append", s);
            }
        }
    }
    if (batches.failed()) {
        return WorkloadResult::failure("a generated book could not be turned into columns");
    }
    {
        Timed timed(watch);
        if (Status s = files.flush(db.file()); !s) {
            return db.failure("flush", s);
        }
        if (Status s = files.build(db.file()); !s) {
            return db.failure("build", s);
        }
        if (Status s = db.close(); !s) {
            return db.failure("close", s);
        }
    }
    if (Status s = db.open(); !s) {
        return db.failure("open again", s);
    }
    WorkloadResult result;
    if (Status s = db.records(storage::kFileOrder, result.rows); !s) {
        return db.failure("records", s);
    }
    return result;
}

// Save: 1,000 saves as the main window's save makes them, each one transaction: LOGOUT (1
// second), the displayed version (read when the book was selected) marked deleted and PUT,
// the edited version ADDed, COMMIT, which makes it durable.
WorkloadResult engineSave(const WorkloadInput& input, Stopwatch& watch) {
    Catalogue db(input);
    storage::FileInterface& files = db.files();
    if (Status s = db.open(); !s) {
        return db.failure("open", s);
    }
    // The header is the first row; book i follows as the (i + 1)-th, with consecutive ids.
    if (Status s = files.set(db.file()); !s) {
        return db.failure("set", s);
    }
    if (Status s = files.next(db.file()); !s) {
        return db.failure("read the header", s);
    }
    std::uint32_t header = 0;
    if (Status s = files.pointer(db.file(), storage::kFileOrder, header); !s) {
        return db.failure("pointer", s);
    }
    std::vector<std::uint32_t> liveRow(input.plan.books());
    for (std::size_t book = 0; book < liveRow.size(); ++book) {
        liveRow[book] = header + 1 + static_cast<std::uint32_t>(book);
    }
    {
        Timed timed(watch);
        for (const PlannedSave& save : input.plan.saves()) {
            // Selecting the book reads its displayed version.
            if (Status s = files.get(db.file(), liveRow[save.book]); !s) {
                return db.failure("get the displayed version", s);
            }
            if (Status s = db.begin(); !s) {
                return db.failure("logout", s);
            }
            db.MOV.DELETED = 1;
            if (Status s = files.put(db.file()); !s) {
                return db.failure("put the displayed version", s);
            }
            db.MOV = save.record;
            if (Status s = files.add(db.file()); !s) {
                return db.failure("add the saved version", s);
            }
            if (Status s = files.pointer(db.file(), storage::kFileOrder, liveRow[save.book]); !s) {
                return db.failure("pointer", s);
            }
            if (Status s = files.commit(); !s) {
                return db.failure("commit", s);
            }
        }
    }
    WorkloadResult result;
    if (Status s = db.records(storage::kFileOrder, result.rows); !s) {
        return db.failure("records", s);
    }
    return result;
}

// Load: open the catalogue and read every row in record order, as the load step does (SET of
// the file, NEXT until there is no further row), every field of each.
WorkloadResult engineLoad(const WorkloadInput& input, Stopwatch& watch) {
    Catalogue db(input);
    storage::FileInterface& files = db.files();
    RowSetDigest digest;
    {
        Timed timed(watch);
        if (Status s = db.open(); !s) {
            return db.failure("open", s);
        }
        if (Status s = files.set(db.file()); !s) {
            return db.failure("set", s);
        }
        if (auto failed = eachRow(db, [&]() -> std::string {
                std::uint64_t hash = 0;
                if (!hashRecord(db.MOV, hash)) {
                    return "a row read back has a broken amount";
                }
                digest.add(hash);
                return {};
            })) {
            return *failed;
        }
    }
    return WorkloadResult::of(digest);
}

// Keywalk: every live book in the order of MOV:TITLEKEYKEY (SET of the key, NEXT until there
// is no further entry, the deleted versions skipped).
WorkloadResult engineKeywalk(const WorkloadInput& input, Stopwatch& watch) {
    Catalogue db(input);
    storage::FileInterface& files = db.files();
    if (Status s = db.open(); !s) {
        return db.failure("open", s);
    }
    RowSetDigest digest;
    {
        Timed timed(watch);
        storage::SetRequest request;
        request.form = storage::SetRequest::Form::KeyOrder;
        request.key = kTitleKeyNumber;
        if (Status s = files.set(db.file(), request); !s) {
            return db.failure("set", s);
        }
        TitleKeyValue previous;
        if (auto failed = eachRow(db, [&]() -> std::string {
                if (db.MOV.DELETED != 0) {
                    return {};
                }
                std::uint64_t hash = 0;
                if (!hashRecord(db.MOV, hash)) {
                    return "a row read back has a broken amount";
                }
                digest.add(hash);
                // Each book must come at or after the one before in title key order.
                if (digest.rows > 1 && previous.compare(db.MOV) < 0) {
                    return "book " + std::to_string(digest.rows) + " is out of title key order";
                }
                previous.assign(db.MOV);
                return {};
            })) {
            return *failed;
        }
    }
    return WorkloadResult::of(digest);
}

// Find: the live books whose whole record image holds the needle, read in record order.
WorkloadResult engineFind(const WorkloadInput& input, Stopwatch& watch) {
    Catalogue db(input);
    storage::FileInterface& files = db.files();
    if (Status s = db.open(); !s) {
        return db.failure("open", s);
    }
    const std::string_view needle = BookGenerator::kFindNeedle;
    RowSetDigest digest;
    {
        Timed timed(watch);
        if (Status s = files.set(db.file()); !s) {
            return db.failure("set", s);
        }
        if (auto failed = eachRow(db, [&]() -> std::string {
                if (db.MOV.DELETED != 0) {
                    return {};
                }
                const auto image = catalogue::recordBytes(db.MOV);
                const std::string_view text(reinterpret_cast<const char*>(image.data()),
                                            image.size());
                if (text.find(needle) != std::string_view::npos) {
                    RowHash hash;
                    hash.text(db.MOV.TITLEKEY.trimmed());
                    digest.add(hash.value());
                }
                return {};
            })) {
            return *failed;
        }
    }
    return WorkloadResult::of(digest);
}

// Build: BUILD of every key of the catalogue, all of them made again from the rows (full
// build on), in the catalogue's open mode.
WorkloadResult engineBuild(const WorkloadInput& input, Stopwatch& watch) {
    Catalogue db(input);
    storage::FileInterface& files = db.files();
    if (Status s = db.open(); !s) {
        return db.failure("open", s);
    }
    std::string answer;
    if (Status s = files.send(db.file(), "FULLBUILD=ON", answer); !s) {
        return db.failure("send", s);
    }
    {
        Timed timed(watch);
        if (Status s = files.build(db.file()); !s) {
            return db.failure("build", s);
        }
    }
    WorkloadResult result;
    if (Status s = db.records(kTitleKeyNumber, result.rows); !s) {
        return db.failure("records", s);
    }
    return result;
}

const StoreSide& engineSide() {
    static const StoreSide side{
        "engine",
        {engineImport, engineSave, engineLoad, engineKeywalk, engineFind, engineBuild},
        storage::os::flushesSoFar};
    return side;
}

} // namespace shv::bench
