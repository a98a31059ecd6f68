// FROMCSV's progress and its cancel: the share of each stage (the text read, then the keys
// built), and a cancel at any point, the key build included, which leaves no half-made
// catalogue behind and the target as it was.
#include "ConversionFixture.h"

#include <algorithm>
#include <functional>

namespace shv::exchange::test {
namespace {

using storage::os::MemoryFileSystem;

// Runs the import of a generated book list on an in-memory file system and checks both what its
// events report and which files it leaves. The events fill a Watch, and the cancel rule of a test
// reads that same Watch, so a test picks its cancel point by the progress reported so far. One
// test lets the import finish and looks at the shares; the other cancels it at several points,
// compares the files with copies taken before, then imports again to the end.
constexpr int kBooks = 120;

class ImportProgressTest : public ::testing::Test {
protected:
    ImportProgressTest() {
        fileSystem.makeDirectory("/books");
        const std::string text = bookLines(kBooks);
        EXPECT_EQ(fileSystem.setFile("/books/list.csv",
                                     std::vector<std::uint8_t>(text.begin(), text.end())),
                  0);
    }

    // What the events said, in order: "count", "share N" and "building".
    struct Watch {
        std::vector<std::string> events;
        std::uint32_t count = 0;
        // Set by the building event and never cleared, so each import needs a Watch of its own.
        bool building = false;
        std::vector<std::uint32_t> readShares;
        std::vector<std::uint32_t> buildShares;
    };
    // The callbacks hold the Watch by reference, so it must outlive the import that uses them.
    ConversionEvents watching(Watch& watch, std::function<bool(const Watch&)> cancel = {}) {
        ConversionEvents events;
        events.showCount = [&watch](std::uint32_t COUNT) { watch.count = COUNT; };
        events.building = [&watch] { watch.building = true; };
        // Both stages report through this one callback; a share counts as a build share only once
        // the building event has come.
        events.showShare = [&watch](std::uint32_t percent) {
            (watch.building ? watch.buildShares : watch.readShares).push_back(percent);
        };
        // Without a rule the callback stays unset, since calling an empty std::function would
        // throw.
        if (cancel) {
            events.cancelRequested = [&watch, cancel] { return cancel(watch); };
        }
        return events;
    }
    // The session ends before this returns, so a test looks at the files after the import has let
    // go of them.
    ConversionResult importWith(ConversionEvents events) {
        ConversionSession session(fileSystem);
        return FROMCSV(session.files(), std::move(events)).run("/books/list.csv", target);
    }

    MemoryFileSystem fileSystem;
    std::string target = "/books/list.SHV";
};

TEST_F(ImportProgressTest, TheShareOfEachStageRisesToTheEnd) {
    Watch watch;
    const ConversionResult imported = importWith(watching(watch));
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    EXPECT_FALSE(imported.cancelled);
    EXPECT_EQ(imported.COUNT, kBooks + 1u);
    // Rising order allows equal neighbours, and with it the bound on the last share holds for the
    // whole list.
    for (const auto* shares : {&watch.readShares, &watch.buildShares}) {
        ASSERT_FALSE(shares->empty());
        EXPECT_TRUE(std::is_sorted(shares->begin(), shares->end()));
        EXPECT_LE(shares->back(), 100u);
    }
    EXPECT_GE(watch.readShares.back(), 95u) << "the last line starts near the end of the text";
    EXPECT_EQ(watch.buildShares.back(), 100u);
    // Many steps of the build are reported: each percent of each key's work.
    EXPECT_GT(watch.buildShares.size(), 100u);
    EXPECT_EQ(readCatalogue(fileSystem, target).size(), kBooks + 1u);
}

TEST_F(ImportProgressTest, ACancelAtAnyPointLeavesNoHalfMadeCatalogueTable) {
    struct Case {
        const char* when;
        std::function<bool(const Watch&)> cancel;
        bool building; // the cancel came while the keys were built
    };
    // Each rule tests for a share before it calls back(), which is undefined on an empty list.
    // Thresholds use >=, so a share that jumps from 49 to 51 still cancels.
    const Case cases[] = {
        {"before the first line", [](const Watch&) { return true; }, false},
        {"after 40 lines", [](const Watch& w) { return w.count >= 40; }, false},
        {"at the start of the key build", [](const Watch& w) { return !w.buildShares.empty(); },
         true},
        {"half way through the key build",
         [](const Watch& w) { return !w.buildShares.empty() && w.buildShares.back() >= 50; }, true},
        {"at the end of the key build",
         [](const Watch& w) { return !w.buildShares.empty() && w.buildShares.back() >= 99; }, true},
    };
    for (const bool otherTable : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.when) + (otherTable ? ", beside another table" : ""));
            target = std::string("/books/") + (otherTable ? "shared" : "alone") + ".SHV";
            (void)fileSystem.remove(target);
            if (otherTable) {
                // The part after the backslash names a table inside the target file, so the file
                // exists before the import but has no book table.
                writeCatalogue(fileSystem, target + "\\!KEEP",
                               {headerRecord(), book("Kept", "", 0, 1)});
            }
            const auto source = fileSystem.contents("/books/list.csv");
            // Empty when the file does not exist, so the later comparison also covers a target
            // that must stay absent.
            const auto before = fileSystem.contents(target);
            Watch watch;
            const ConversionResult result = importWith(watching(watch, c.cancel));
            // A cancel is not an error: the result is ok and cancelled at once.
            EXPECT_TRUE(result.ok()) << result.error.message();
            EXPECT_TRUE(result.cancelled);
            // Shows that the cancel struck in the intended stage and not earlier or later.
            EXPECT_EQ(watch.building, c.building);
            EXPECT_EQ(fileSystem.contents("/books/list.csv"), source);
            EXPECT_EQ(fileSystem.contents(target), before) << "the target is as it was";
            if (otherTable) {
                // The other table is whole, and the file still has no book table.
                expectSound(fileSystem, target);
                const std::vector<BookRecord> kept = readCatalogue(fileSystem, target + "\\!KEEP");
                ASSERT_EQ(kept.size(), 2u);
                EXPECT_EQ(kept[1].TITLE.trimmed(), "Kept");
                ConversionSession session(fileSystem);
                // The record buffer the table is bound to; declared first, so it outlives the
                // table.
                BookRecord MOV;
                storage::DeclaredFile table;
                table.name = target;
                table.declaration = catalogue::bookEngineDeclaration();
                table.bind(catalogue::recordBytes(MOV));
                EXPECT_EQ(session.files().open(table, kCatalogueMode).error, error::kFileNotFound);
            } else {
                EXPECT_FALSE(fileSystem.contents(target).has_value()) << "the file is gone";
            }
            // The same import without a cancel then makes the whole catalogue.
            Watch again;
            // A fresh import over what the cancel left must succeed, with 121 records for 120
            // books.
            ASSERT_TRUE(importWith(watching(again)).ok());
            EXPECT_EQ(readCatalogue(fileSystem, target).size(), kBooks + 1u);
            expectSound(fileSystem, target);
            if (otherTable) {
                EXPECT_EQ(readCatalogue(fileSystem, target + "\\!KEEP").size(), 2u);
            }
        }
    }
}

} // namespace
} // namespace shv::exchange::test
