/*
 * Produces a synthetic book collection and a series of edits to it from one seed. The constructor
 * draws shared pools of authors, publishers and borrowers; after that the methods are const, and
 * each call seeds its own Prng from the seed, a stream number and a book or save number. A book or
 * edit therefore does not depend on which others were made before it, and callers can regenerate
 * any book instead of storing it. Within one call the order of draws matters, because every draw
 * moves the stream on for the fields after it.
 */
#include "bench/BookGenerator.h"

#include "bench/Prng.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/DayNumber.h"
#include "catalogue/Decimal.h"

#include <algorithm>
#include <array>
#include <set>

namespace shv::bench {

namespace {

using catalogue::BookRecord;

// Independent streams of the generator, so that adding a field to a book never changes the
// pools or the edits.
enum Stream : std::uint64_t {
    // These numbers go into streamSeed, so renumbering a stream changes everything drawn from it
    // for a given seed.
    kPoolStream = 1,
    kBookStream = 2,
    kSaveTargetStream = 3,
    kEditStream = 4
};

// Words are chosen by index, so adding, removing or reordering entries in this or the lists below
// changes the collection a seed gives.
constexpr std::string_view kWords[] = {
    "river",     "shadow",   "garden",    "winter",      "summer",   "island",   "mountain",
    "silver",    "golden",   "night",     "morning",     "harbour",  "lantern",  "stone",
    "forest",    "letter",   "journey",   "kingdom",     "mirror",   "window",   "secret",
    "history",   "empire",   "ocean",     "desert",      "city",     "house",    "road",
    "bridge",    "tower",    "castle",    "village",     "market",   "winds",    "storm",
    "rain",      "fire",     "ashes",     "bones",       "blood",    "heart",    "mind",
    "dream",     "memory",   "silence",   "voices",      "songs",    "music",    "painter",
    "doctor",    "sailor",   "soldier",   "teacher",     "gardener", "stranger", "daughter",
    "father",    "mother",   "brother",   "sister",      "widow",    "orphan",   "queen",
    "king",      "prince",   "thief",     "witness",     "judge",    "hunter",   "keeper",
    "maker",     "dancer",   "clock",     "compass",     "atlas",    "map",      "journal",
    "diary",     "book",     "library",   "school",      "church",   "station",  "railway",
    "engine",    "machine",  "furnace",   "orchard",     "meadow",   "valley",   "lake",
    "shore",     "coast",    "north",     "south",       "east",     "west",     "light",
    "dark",      "red",      "blue",      "green",       "white",    "black",    "last",
    "first",     "lost",     "hidden",    "broken",      "quiet",    "long",     "short",
    "great",     "little",   "old",       "new",         "strange",  "distant",  "bright",
    "wild",      "cold",     "warm",      "early",       "late",     "ancient",  "modern",
    "simple",    "complete", "practical", "illustrated", "pocket",   "guide",    "handbook",
    "companion", "notes",    "essays",    "stories",     "tales",    "poems",    "letters",
    "lives",     "years",    "days",      "hours",       "birds",    "trees",    "flowers",
    "horses",    "ships",    "wolves",    "bees",        "stars",    "moon",     "sun",
    "sea",       "salt",     "bread",     "wine",        "tea",      "glass",
};
constexpr std::string_view kConnectors[] = {"of",     "and",   "in",    "on",    "at",
                                            "for",    "from",  "to",    "with",  "without",
                                            "beyond", "under", "after", "before"};
constexpr std::string_view kArticles[] = {"The", "A", "My"};

constexpr std::string_view kCategories[] = {"Fiction",
                                            "Mystery",
                                            "Science Fiction",
                                            "Fantasy",
                                            "Romance",
                                            "Thriller",
                                            "Historical Fiction",
                                            "Poetry",
                                            "Drama",
                                            "Biography",
                                            "Autobiography",
                                            "History",
                                            "Military History",
                                            "Travel",
                                            "Cookery",
                                            "Gardening",
                                            "Natural History",
                                            "Science",
                                            "Mathematics",
                                            "Computing",
                                            "Philosophy",
                                            "Religion",
                                            "Art",
                                            "Architecture",
                                            "Music",
                                            "Photography",
                                            "Crafts",
                                            "Sport",
                                            "Children",
                                            "Young Adult",
                                            "Reference",
                                            "Dictionaries",
                                            "Languages",
                                            "Economics",
                                            "Politics",
                                            "Law",
                                            "Medicine",
                                            "Psychology",
                                            "Humour",
                                            "Local History"};

constexpr std::string_view kFirstNames[] = {
    "Anna",     "Arthur", "Beatrice", "Benjamin",  "Clara",     "Charles", "Dora",     "Daniel",
    "Edith",    "Edward", "Frances",  "Frederick", "Grace",     "George",  "Helen",    "Henry",
    "Irene",    "Isaac",  "Julia",    "James",     "Katherine", "Kenneth", "Laura",    "Lewis",
    "Margaret", "Martin", "Nora",     "Nicholas",  "Olive",     "Oscar",   "Patricia", "Peter",
    "Rose",     "Robert", "Sarah",    "Samuel",    "Teresa",    "Thomas",  "Ursula",   "Victor",
    "Vera",     "Walter", "Winifred", "William",   "Agnes",     "Albert",  "Alice",    "Ambrose",
    "Celia",    "Cyril",  "Eleanor",  "Ernest",    "Florence",  "Francis", "Harriet",  "Hugh",
    "Ida",      "Jasper", "Lydia",    "Leonard",   "Mabel",     "Miles",   "Phoebe",   "Ralph",
    "Sylvia",   "Simon",  "Violet",   "Vincent",   "Esther",    "Felix",   "Judith",   "Rupert"};
constexpr std::string_view kSurnameStarts[] = {
    "Ash",   "Black", "Brad", "Brook", "Cald", "Carr",  "Dal",  "Dun",  "Fair", "Fen",
    "Gil",   "Good",  "Hal",  "Hart",  "Hol",  "Kings", "Lang", "Lind", "Mar",  "Mor",
    "Nor",   "Oak",   "Pem",  "Pen",   "Rad",  "Red",   "Rich", "Ros",  "Shel", "Stan",
    "Thorn", "Under", "Wake", "Wal",   "West", "Whit",  "Wil",  "Win",  "Wood", "York"};
constexpr std::string_view kSurnameEnds[] = {
    "ford",  "ley",  "ton",   "wood",   "field", "worth",  "by",    "man",  "well", "more",
    "dale",  "wick", "stone", "brook",  "combe", "ham",    "hurst", "land", "low",  "mont",
    "ridge", "shaw", "son",   "thorpe", "ville", "wright", "er",    "ing",  "ock",  "sey"};

constexpr std::string_view kRooms[] = {"Study",   "Living room", "Bedroom", "Hall",
                                       "Landing", "Attic",       "Cellar",  "Office",
                                       "Library", "Dining room", "Box",     "Garage"};
constexpr std::string_view kPublisherEnds[] = {
    "Press", "Books",   "House",      "& Sons",           "Publishing", "Editions",
    "& Co.", "Library", "Paperbacks", "University Press", "Classics",   "Media"};
constexpr std::string_view kEditions[] = {"First edition",  "Second edition",    "Paperback",
                                          "Hardcover",      "Book club edition", "Revised edition",
                                          "Third printing", "Limited edition",   "Large print"};
constexpr std::string_view kConditions[] = {"As new", "Fine", "Very good", "Good",
                                            "Fair",   "Poor", "Ex-library"};
constexpr std::string_view kReviews[] = {"Excellent", "Good read", "Dull",    "Classic",
                                         "Must read", "So-so",     "Re-read", "Favourite"};
constexpr std::string_view kRatings[] = {"1", "2", "3", "4", "5", "*****"};
constexpr std::string_view kCustom1[] = {"Signed",         "Dust jacket", "Inscribed",
                                         "First printing", "Gift",        "Wish list"};

// The bound comes from the array's own length, so a list can grow without a count to keep in step.
// The view returned points at a string literal and stays valid for the whole run.
template <std::size_t N> std::string_view pick(Prng& prng, const std::string_view (&list)[N]) {
    return list[prng.below(static_cast<std::uint32_t>(N))];
}

std::string capitalised(std::string_view word) {
    std::string text(word);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// Adds words until a drawn target length is reached, then cuts the result to 80 characters. The
// article, subtitle colon and connectors are optional draws along the way.
std::string title(Prng& prng) {
    const std::size_t target = static_cast<std::size_t>(prng.between(10, 80));
    std::string text;
    if (prng.chance(350)) {
        text = pick(prng, kArticles);
    }
    int words = 0;
    while (text.size() < target) {
        if (!text.empty()) {
            // words is still 0 when the text holds only an article, which keeps a colon from
            // following it directly, as in "The: River".
            if (words > 0 && prng.chance(60)) {
                text += ':'; // a subtitle follows
            }
            text += ' ';
            if (prng.chance(250)) {
                text += pick(prng, kConnectors);
                text += ' ';
            }
        }
        text += capitalised(pick(prng, kWords));
        ++words;
    }
    // The loop tests the length before adding a word, so the last one can overshoot. From 78
    // characters, adding ": River" makes 85; the cut to 80 leaves ": " at the end, and the loop
    // below takes both characters off again, back to 78.
    if (text.size() > 80) {
        text.resize(80);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) {
        text.pop_back();
    }
    return text;
}

// Sentences of vocabulary words until about `target` characters.
std::string sentences(Prng& prng, std::size_t target) {
    std::string text;
    // Length is tested only between sentences, so the text always ends in a full stop and may run
    // past the target by a good part of a sentence. A target of 0 gives an empty text.
    while (text.size() < target) {
        if (!text.empty()) {
            text += ' ';
        }
        const int words = prng.between(5, 14);
        for (int w = 0; w < words; ++w) {
            if (w > 0) {
                text += ' ';
                if (prng.chance(200)) {
                    text += pick(prng, kConnectors);
                    text += ' ';
                }
            }
            const std::string_view word = pick(prng, kWords);
            text += w == 0 ? capitalised(word) : std::string(word);
        }
        text += '.';
    }
    return text;
}

std::string isbn13(Prng& prng) {
    std::string digits = prng.chance(900) ? "978" : "979";
    for (int i = 0; i < 9; ++i) {
        digits += static_cast<char>('0' + prng.below(10));
    }
    // The ISBN-13 check digit: weights 1 and 3 alternate over the first twelve digits. 978 and
    // nine zeros sum to 9 + 21 + 8 = 38, so the check is 10 - 8 = 2. The outer remainder turns 10
    // into 0 when the sum is already a multiple of ten.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    int check = (10 - sum % 10) % 10;
    if (prng.chance(60)) {
        // The shift is 1 to 9, never 0 or 10, so the digit is certain to be wrong. A correct 2
        // with a draw of 8 becomes 11 % 10 = 1.
        check = (check + 1 + static_cast<int>(prng.below(9))) % 10; // a mistyped number
    }
    digits += static_cast<char>('0' + check);
    return digits;
}

void setAmount(catalogue::Decimal72& field, std::int64_t cents) {
    // Generated amounts stay below 100000.00, so DECIMAL(7,2) always holds them.
    const auto amount = catalogue::Decimal::fromUnits(cents, 2);
    // An amount that cannot be made leaves the field as it was, which in book() is the state
    // clear() gave it. 12345 cents stand for 123.45.
    if (amount.ok()) {
        (void)field.set(*amount);
    }
}

// Turns a calendar date into a day number, falling back to the first of January 1801 for a date
// dayNumber rejects, so the bounds below are plain integers for prng.between.
std::int32_t dayOf(int year, int month, int day) {
    return catalogue::dayNumber(year, month, day).value_or(catalogue::kDayOf1January1801);
}

} // namespace

BookGenerator::BookGenerator(std::uint64_t seed) : seed_(seed) {
    Prng prng(streamSeed(seed, kPoolStream, 0));
    std::set<std::string> names;
    // The set drops repeated names, so this counts distinct ones and may take more than 3000
    // rounds. It ends only because the lists can form far more: 72 first names, 40 surname starts
    // and 30 ends give 86400 combinations before any initial. Lists too short for 3000 names would
    // loop forever.
    while (names.size() < 3000) {
        std::string name(pick(prng, kFirstNames));
        name += ' ';
        if (prng.chance(200)) {
            name += static_cast<char>('A' + prng.below(26));
            name += ". ";
        }
        name += pick(prng, kSurnameStarts);
        name += pick(prng, kSurnameEnds);
        names.insert(std::move(name));
    }
    authors_.assign(names.begin(), names.end());
    // Set order is alphabetical; shuffle so that the prolific authors are spread over it.
    for (std::size_t i = authors_.size(); i > 1; --i) {
        // A Fisher-Yates shuffle: place i - 1 takes one of the first i names, possibly its own,
        // and is not touched again. It stops at two names because a single one has nowhere to go.
        std::swap(authors_[i - 1], authors_[prng.below(static_cast<std::uint32_t>(i))]);
    }
    // Unlike the authors, publishers and borrowers are not checked for repeats, so the same name
    // can stand in a pool twice.
    for (int i = 0; i < 120; ++i) {
        publishers_.push_back(capitalised(pick(prng, kWords)) + ' ' +
                              std::string(pick(prng, kPublisherEnds)));
    }
    for (int i = 0; i < 60; ++i) {
        borrowers_.push_back(std::string(pick(prng, kFirstNames)) + ' ' +
                             std::string(pick(prng, kSurnameStarts)) +
                             std::string(pick(prng, kSurnameEnds)));
    }
    firstBuyDay_ = dayOf(1975, 1, 1);
    lastBuyDay_ = dayOf(2026, 12, 31);
    firstCreatedDay_ = dayOf(2003, 1, 1);
    // Generated books carry no creation or change date after this day. edit() relies on that,
    // dating its saves from the next day on.
    lastCreatedDay_ = dayOf(2026, 12, 31);
}

// Sets only the creation and change stamps on a cleared record. No title is given and BUILDKEYS is
// not called, in line with BenchPlan leaving this row out of the title key entries.
void BookGenerator::header(BookRecord& record) const {
    record.clear();
    record.CREATEDDATE() = firstCreatedDay_;
    record.CREATEDTIME() = 1;
    record.CHANGED = record.CREATED;
}

void BookGenerator::book(std::uint32_t index, BookRecord& record) const {
    // Seeded by the index alone, so book 7 is the same whether or not books 0 to 6 were made. A
    // new draw put in the middle of this method changes the later fields of every book; one put at
    // the end leaves the existing fields alone.
    Prng prng(streamSeed(seed_, kBookStream, index));
    record.clear();
    record.TITLE = title(prng);
    // Each optional field has its own draw, and a failed one leaves the field as clear() left it.
    // The record may be reused from the previous book, so nothing here may count on a field having
    // been written.
    if (prng.chance(950)) {
        record.AUTHOR = authors_[prng.skewedBelow(static_cast<std::uint32_t>(authors_.size()))];
    }
    if (prng.chance(970)) {
        record.CATEGORY = kCategories[prng.skewedBelow(std::size(kCategories))];
    }
    if (prng.chance(900)) {
        record.LOCATION =
            std::string(pick(prng, kRooms)) + ", shelf " + std::to_string(prng.between(1, 24));
    }
    const std::uint32_t isbnKind = prng.below(100);
    // Draws 0 to 89 get a number and 90 to 99 leave the field unset, so about one book in ten has
    // no ISBN.
    if (isbnKind < 90) {
        record.ISBN = isbn13(prng);
    }
    if (prng.chance(700)) {
        record.PUBLISHER =
            publishers_[prng.skewedBelow(static_cast<std::uint32_t>(publishers_.size()))];
    }
    if (prng.chance(300)) {
        record.EDITION = pick(prng, kEditions);
    }
    if (prng.chance(600)) {
        record.COPYDATE = std::to_string(prng.between(1850, 2026));
    }
    if (prng.chance(150)) {
        record.PRINTDATE = std::to_string(prng.between(1900, 2026));
    }
    if (prng.chance(600)) {
        record.LENGTH = std::to_string(prng.between(48, 1200)) + " pages";
    }
    if (prng.chance(500)) {
        record.CONDITION = pick(prng, kConditions);
    }
    if (prng.chance(300)) {
        record.RATING = pick(prng, kRatings);
    }
    if (prng.chance(150)) {
        record.REVIEW = pick(prng, kReviews);
    }
    if (prng.chance(100)) {
        record.CUSTOM1 = pick(prng, kCustom1);
    }
    if (prng.chance(80)) {
        record.CUSTOM2 = "Series no. " + std::to_string(prng.between(1, 40));
    }
    if (prng.chance(50)) {
        // Adding 100000 keeps the number at six digits up to index 899999: book 7 gets
        // covers/b100007.jpg.
        record.GRAPHICFILE = "covers/b" + std::to_string(100000 + index) + ".jpg";
    }
    if (prng.chance(350)) {
        // The text holds the day number in decimal digits, not a formatted date; the lending and
        // giving dates below are stored in the same way.
        record.BUYDATE = std::to_string(prng.between(firstBuyDay_, lastBuyDay_));
    }
    if (prng.chance(400)) {
        setAmount(record.BUYPRICE, prng.between(99, 15000));
    }
    if (prng.chance(250)) {
        // Most values stop at 500.00, but the inner draw sometimes raises the limit to 99999.99,
        // the largest amount DECIMAL(7,2) can hold, so the full width of the field is used too.
        setAmount(record.VALUE, prng.between(100, prng.chance(20) ? 9999999 : 50000));
    }
    // Borrower and date are set together, so a lent book has both. The giving block below has its
    // own draw, and one book can be lent as well as given away.
    if (prng.chance(30)) {
        record.LENTTO = borrowers_[prng.below(static_cast<std::uint32_t>(borrowers_.size()))];
        record.DATELENT = std::to_string(prng.between(lastBuyDay_ - 700, lastBuyDay_));
    }
    if (prng.chance(10)) {
        record.GIVENTO = borrowers_[prng.below(static_cast<std::uint32_t>(borrowers_.size()))];
        record.DATEGIVEN = std::to_string(prng.between(lastBuyDay_ - 3000, lastBuyDay_));
    }
    if (prng.chance(200)) {
        record.CONTENTS = sentences(prng, static_cast<std::size_t>(prng.between(100, 600)));
    }
    record.CREATEDDATE() = prng.between(firstCreatedDay_, lastCreatedDay_);
    record.CREATEDTIME() = prng.between(catalogue::kFirstTimeNumber, catalogue::kLastTimeNumber);
    // Both stamps start out equal, and only the books drawn next get a separate change stamp.
    record.CHANGED = record.CREATED;
    if (prng.chance(300)) {
        // The cap keeps the change within the generated period: a book created 100 days before the
        // last day with a draw of 500 is changed on the last day.
        record.CHANGEDDATE() =
            std::min(lastCreatedDay_, record.CREATEDDATE().get() + prng.between(1, 900));
        record.CHANGEDTIME() =
            prng.between(catalogue::kFirstTimeNumber, catalogue::kLastTimeNumber);
    }
    record.DELETED = 0;
    // Called once the other fields are final, so that the keys are built from the finished record.
    // BenchPlan later hashes TITLEKEY to identify the books a find hits.
    catalogue::BUILDKEYS(record);
}

std::uint32_t BookGenerator::saveTarget(std::uint32_t saveNumber, std::uint32_t books) const {
    Prng prng(streamSeed(seed_, kSaveTargetStream, saveNumber));
    // Saves draw their books independently, so a book can come up several times, and BenchPlan
    // chains those edits. books must not be 0; BenchPlan turns an empty collection away before
    // planning any save.
    return prng.below(books);
}

void BookGenerator::edit(const BookRecord& current, std::uint32_t saveNumber,
                         BookRecord& edited) const {
    Prng prng(streamSeed(seed_, kEditStream, saveNumber));
    // Everything not assigned below, the title and author included, carries over from the version
    // being edited. Location, condition and change stamp are drawn anew for each save.
    edited = current;
    edited.LOCATION =
        std::string(pick(prng, kRooms)) + ", shelf " + std::to_string(prng.between(1, 24));
    edited.CONDITION = pick(prng, kConditions);
    if (prng.chance(400)) {
        std::string notes = edited.CONTENTS.text();
        // New notes go after the old ones, so a book saved repeatedly gathers text. The blank is
        // left out for empty notes, which would otherwise begin with one.
        if (!notes.empty()) {
            notes += ' ';
        }
        notes += "Re-read " + std::to_string(prng.between(1990, 2026)) + ". ";
        notes += sentences(prng, static_cast<std::size_t>(prng.between(40, 160)));
        edited.CONTENTS = notes; // cut at the field's 5000 characters
    }
    // Fifty saves share a day and the next fifty move on by one, so change dates never run
    // backwards: saves 0 to 49 fall on the first day after the generated period, and save 120 on
    // the third, since 120 / 50 is 2. Within a day the times are random and do not follow the save
    // order.
    edited.CHANGEDDATE() = lastCreatedDay_ + 1 + static_cast<std::int32_t>(saveNumber / 50);
    edited.CHANGEDTIME() = prng.between(catalogue::kFirstTimeNumber, catalogue::kLastTimeNumber);
    // An edited version starts out live. BenchPlan marks the superseded ones in its own copies.
    edited.DELETED = 0;
    catalogue::BUILDKEYS(edited);
}

} // namespace shv::bench
