/*
 * Generates a repeatable catalogue of invented books through the storage engine and counts the
 * records of an existing one. Writing fills a single record buffer per book from a seeded random
 * generator, appends it to the streamed file, and builds the keys at the end. Counting opens the
 * file read-only, so a caller can find out whether a catalogue of the right size is already there.
 * Each call uses a storage session of its own, so the two share no state.
 */
#include "bench/window/BenchCatalogue.h"

#include "catalogue/BookRecord.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/FileDriver.h"
#include "storage/driver/StorageSession.h"

#include <array>
#include <random>

namespace shv::bench::window {

namespace {

constexpr std::array<const char*, 24> kWords = {
    "Shadow", "River",   "Garden",  "Winter", "Empire",  "Letters", "Silent", "Mountain",
    "Glass",  "Orchard", "Harbor",  "Voyage", "Lantern", "Kingdom", "Summer", "Night",
    "Stone",  "Forest",  "Journey", "Crown",  "Island",  "Memory",  "Window", "Bridge"};
constexpr std::array<const char*, 16> kSyllables = {"ber", "ton", "mar", "lin", "sa",  "ko",
                                                    "ve",  "rin", "dal", "mo",  "ash", "qui",
                                                    "fen", "lo",  "gar", "wes"};
constexpr std::array<const char*, 12> kCategories = {"Art",    "Biography", "Children", "Cookery",
                                                     "Essays", "Fiction",   "History",  "Mystery",
                                                     "Poetry", "Science",   "Travel",   "War"};

// Reads n as three base-16 digits, lowest first, each choosing a syllable: 291 has the digits 3, 2
// and 1 and gives "Linmarton". Numbers from 4096 up repeat the earlier names.
std::string surname(std::uint32_t n) {
    std::string name = kSyllables[n % 16];
    name += kSyllables[(n / 16) % 16];
    name += kSyllables[(n / 256) % 16];
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// The fields are drawn from one shared random sequence, so adding, removing or moving a draw
// changes this book and those after it for the same seed.
void makeBook(catalogue::BookRecord& MOV, std::uint32_t number, std::mt19937& random) {
    // The buffer is reused, and without this a book that gets no author would keep the one of the
    // book before.
    MOV.clear();
    std::string title = std::string(kWords[random() % kWords.size()]) + " " +
                        kWords[random() % kWords.size()] + " " + std::to_string(number);
    if (random() % 4 == 0) {
        title = "The " + title;
    }
    MOV.TITLE = title;
    if (random() % 20 != 0) { // one book in twenty has no author
        MOV.AUTHOR = surname(static_cast<std::uint32_t>(random() % 4096));
    }
    MOV.CATEGORY = kCategories[random() % kCategories.size()];
    std::string notes = "Read in " + std::to_string(1950 + random() % 70) + "; shelf " +
                        std::to_string(random() % 40) + ".";
    // Depends on the number, not on chance, so the hits are known beforehand: books 500, 1500 and
    // so on, which makes 100 in 100,000 and none below 500.
    if (number % 1000 == 500) {
        notes += " Pencil marginalia throughout.";
    }
    MOV.CONTENTS = notes;
    // The dates run from 80000 to 81999 and then start again, so in a large catalogue many books
    // share a date.
    MOV.CREATEDDATE() = 80000 + static_cast<std::int32_t>(number % 2000);
    MOV.CREATEDTIME() = 100;
    MOV.CHANGED = MOV.CREATED;
    // Comes last, when the fields of the record have their final values.
    catalogue::BUILDKEYS(MOV);
}

} // namespace

std::string writeBenchCatalogue(const std::string& path, const BenchCatalogue& shape) {
    storage::StorageSession session(storage::os::realFileSystem());
    storage::FileInterface& files = session.files();
    catalogue::BookRecord MOV;
    storage::DeclaredFile table;
    catalogue::declareReelvarium(table, MOV, path);
    if (!catalogue::createCatalogueFile(files, table, MOV).ok()) {
        return "cannot create " + path;
    }
    if (!files.open(table, catalogue::kCatalogueOpenMode).ok()) {
        return "cannot open " + path;
    }
    (void)files.stream(table);
    std::mt19937 random(shape.seed);
    for (std::uint32_t n = 1; n <= shape.books; ++n) {
        makeBook(MOV, n, random);
        if (!files.append(table).ok()) {
            (void)files.close(table);
            return "cannot append book " + std::to_string(n);
        }
    }
    // The three steps are run one by one before any result is looked at, so the file is closed
    // even if flushing or building failed.
    const bool flushed = files.flush(table).ok();
    const bool built = files.build(table).ok();
    const bool closed = files.close(table).ok();
    if (!flushed || !built || !closed) {
        return "cannot finish " + path;
    }
    return {};
}

long countRecords(const std::string& path) {
    storage::StorageSession session(storage::os::realFileSystem());
    catalogue::BookRecord MOV;
    storage::DeclaredFile table;
    catalogue::declareReelvarium(table, MOV, path);
    // Asks for reading only and denies other users of the file nothing.
    const auto readOnly = storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                    storage::os::OpenMode::kDenyNone);
    if (!session.files().open(table, readOnly).ok()) {
        return -1;
    }
    std::uint32_t records = 0;
    const bool counted = session.files().records(table, storage::kFileOrder, records).ok();
    (void)session.files().close(table);
    // A failed count gives -1, the same as a file that does not open, so it cannot be mistaken for
    // an empty catalogue.
    return counted ? static_cast<long>(records) : -1;
}

} // namespace shv::bench::window
