// Files of the people table written by the tests' own writer with choices the engine's writer
// never makes, each one legal, read and changed through the engine.
#include "PeopleFixture.h"

namespace shv::storage::interop {
namespace {

struct Variant {
    const char* name;
    HandFileOptions options;
    // What the file must show so that the variant really makes its choice.
    std::function<void(const HandLayout&)> proves;
    std::size_t rows = 60;
};

PageStyle styleOf(Framing framing, Packing packing = {}) {
    return {framing, packing};
}

std::size_t countPages(const HandLayout& layout, const std::function<bool(std::size_t)>& test) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < layout.pages.size(); ++i)
        n += test(i) ? 1 : 0;
    return n;
}

std::vector<Variant> variants() {
    std::vector<Variant> v;
    {
        // The reference: the writer's own choices, so that the hand writer itself is known
        // good before it makes other choices.
        HandFileOptions o;
        o.shape = {{200}, {200}};
        v.push_back({"WriterChoices", o, [](const HandLayout& l) { EXPECT_GE(l.levels(), 2u); }});
    }
    {
        // Both lengths on every entry (flags C0), nothing shared, nothing packed: a reader takes
        // lengths from the previous entry only when the flag bits are clear, and a shared count
        // of 0 merely repeats bytes the entry would share.
        HandFileOptions o;
        o.shape = {{12}, {8}};
        o.style = [](std::size_t, const HandPage&) {
            Packing never;
            never.when = Packing::When::Never;
            return styleOf(Framing::BothLengthsNoShare, never);
        };
        v.push_back(
            {"BothLengthsNoSharingUnpacked", o, [](const HandLayout& l) {
                 for (std::size_t i = 0; i < l.pages.size(); ++i) {
                     const Bytes img = l.image(i);
                     EXPECT_EQ(img[13 + (l.pages[i].level > 0 ? 4 * l.pages[i].entries.size() : 0)],
                               0xC0);
                 }
             }});
    }
    {
        // Both lengths written although equal, with the longest shared prefix.
        HandFileOptions o;
        o.shape = {{9}, {6}};
        o.style = [](std::size_t, const HandPage&) {
            return styleOf(Framing::BothLengthsMaxShare);
        };
        v.push_back({"BothLengthsMaximalSharing", o, nullptr});
    }
    {
        // Packing with other choices, page by page. Even pages: repeats from 2 equal bytes,
        // runs split by literal groups of length 0, and no 00 after a final run (the packed
        // data has ended once the area is complete). Odd pages: every count non-minimal
        // (5 as 85 00). All pages are packed whenever the packed area is shorter, even where
        // that saves no unit: a reader unpacks whenever the stored size is below the expanded
        // size.
        HandFileOptions o;
        o.shape = {{7}, {5}};
        o.style = [](std::size_t i, const HandPage&) {
            Packing p;
            p.when = Packing::When::WheneverShorter;
            if (i % 2 == 0) {
                p.minRun = 2;
                p.splitRunsAbove = 5;
                p.finalZero = false;
                return styleOf(Framing::HalfShare, p);
            }
            p.nonMinimalCounts = true;
            return styleOf(Framing::Minimal, p);
        };
        v.push_back({"OddPacking", o, [](const HandLayout& l) {
                         for (std::size_t parity : {0u, 1u}) {
                             EXPECT_GT(countPages(l,
                                                  [&](std::size_t i) {
                                                      const Bytes img = l.image(i);
                                                      const ImageSizes s = sizesOf(img);
                                                      return i % 2 == parity &&
                                                             s.stored < s.expanded &&
                                                             s.units == unitsFor(s.expanded);
                                                  }),
                                       0u)
                                 << "pages of parity " << parity
                                 << " packed although that saves no unit";
                         }
                     }});
    }
    {
        // Small leaves cut at varying points, small index pages: a tree of four levels.
        HandFileOptions o;
        o.shape = {{3, 5, 4}, {2, 3}};
        v.push_back({"SmallLeavesDeepTree", o, [](const HandLayout& l) {
                         EXPECT_GE(l.levels(), 3u);
                         EXPECT_GT(countPages(l,
                                              [&](std::size_t i) {
                                                  return l.pages[i].level == 0 &&
                                                         l.pages[i].entries.size() == 3;
                                              }),
                                   0u);
                     }});
    }
    {
        // Free units between zones, pages of a zone in reverse creation order, junk bytes
        // in the gaps and past the logical end: nothing references them.
        HandFileOptions o;
        o.shape = {{4, 6}, {3}};
        o.placement.gapUnits = 3;
        o.placement.order = Placement::Order::Reversed;
        o.placement.trailingJunk = 777;
        v.push_back({"ZoneGapsReversedAndJunk", o, [](const HandLayout& l) {
                         EXPECT_NE(l.pages[l.root].number, 0);
                         EXPECT_GT(l.fileBytes().size(), l.logicalEnd());
                     }});
    }
    {
        // A tree that is one leaf, the root, away from page 0 behind free units.
        HandFileOptions o;
        o.shape = {{50}, {4}};
        o.placement.gapUnits = 5;
        v.push_back({"OneLeafRootAwayFromPageZero", o,
                     [](const HandLayout& l) {
                         EXPECT_EQ(l.pages.size(), 1u);
                         EXPECT_EQ(l.pages[l.root].number, 5);
                     },
                     2});
    }
    {
        // Every style mixed page by page, zones interleaved, a higher identifier counter than
        // any id in use and an odd commit counter (its parity means nothing).
        HandFileOptions o;
        o.shape = {{5, 3, 8}, {3, 2}};
        o.placement.gapUnits = 1;
        o.placement.order = Placement::Order::Interleaved;
        o.placement.trailingJunk = 64;
        o.commitCounter = 12345;
        o.style = [](std::size_t i, const HandPage&) {
            static const Framing framings[] = {Framing::Minimal, Framing::BothLengthsNoShare,
                                               Framing::BothLengthsMaxShare, Framing::HalfShare,
                                               Framing::Alternating};
            Packing p;
            p.when = i % 3 == 0 ? Packing::When::WheneverShorter : Packing::When::SavesUnit;
            p.minRun = 2 + i % 5;
            p.nonMinimalCounts = i % 2 == 1;
            p.splitRunsAbove = i % 4;
            p.finalZero = i % 3 != 1;
            return styleOf(framings[i % 5], p);
        };
        v.push_back({"MixedStylesInterleaved", o, nullptr});
    }
    return v;
}

class PeopleFileTest : public PeopleTest {};

TEST_F(PeopleFileTest, EveryLegalVariantIsReadChangedAndStaysSound) {
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(variant.name);
        restartSession();
        const std::string path = std::string("/") + variant.name + ".shv";
        HandTable model = people::table("PEOPLE", 3, 7, variant.rows);
        HandFileOptions options = variant.options;
        options.lastIdentifier = largestIdentifier({&model}) + 50;
        const HandLayout layout = layOut(model.entries(), options);
        if (variant.proves)
            variant.proves(layout);
        const Bytes written = layout.fileBytes();
        putFile(path, written);

        EXPECT_EQ(problems(path), "");
        {
            // Read only first: the longer file stays as it is.
            OpenTable t(path.substr(1) + "\\!people", people::declaration());
            ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
            verifyPeople(t, model);
            ASSERT_EQ(files().close(t.file).error, 0);
            EXPECT_EQ(*fs.contents(path), written) << "a reader changed the file";
        }
        {
            OpenTable t(path.substr(1) + "\\!People", people::declaration());
            ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
            changePeople(t, model);
            verifyPeople(t, model);
            ASSERT_EQ(files().close(t.file).error, 0);
        }
        restartSession();
        EXPECT_EQ(problems(path), "");
        OpenTable t(path.substr(1) + "\\!PEOPLE", people::declaration());
        ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
        verifyPeople(t, model);
        // New ids continue above the file's counter, not above the largest id in use.
        const Bytes r = people::row({"Yvonne", 3, 3, 3});
        std::copy(r.begin(), r.end(), t.buffer.begin());
        ASSERT_EQ(files().add(t.file).error, 0);
        std::uint32_t id = 0;
        ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
        EXPECT_GT(id, options.lastIdentifier);
        ASSERT_EQ(files().close(t.file).error, 0);
    }
}

} // namespace
} // namespace shv::storage::interop

namespace shv::storage::interop {
namespace {

// Pages stored unpacked that the engine's own encoding packs into fewer units: a commit that
// moves such a page to make room (without changing its entries) must still give it the zone
// of the image it writes, and so must the parent whose child number the move changed.
TEST_F(PeopleFileTest, PagesMovedByACommitGetTheZoneOfTheirNewImage) {
    HandTable model = people::table("PEOPLE", 3, 7, 60);
    HandFileOptions o;
    o.shape = {{12}, {8}};
    o.lastIdentifier = largestIdentifier({&model});
    o.style = [](std::size_t, const HandPage&) {
        PageStyle s;
        s.packing.when = Packing::When::Never;
        return s;
    };
    putFile("/unpacked.shv", layOut(model.entries(), o).fileBytes());
    {
        OpenTable t("unpacked.shv\\!people", people::declaration());
        ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
        const Bytes r = people::row({"Zora", 41, 9999, 2});
        std::copy(r.begin(), r.end(), t.buffer.begin());
        ASSERT_EQ(files().add(t.file).error, 0);
        std::uint32_t id = 0;
        ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
        model.rows[id] = r;
        ASSERT_EQ(files().close(t.file).error, 0);
    }
    restartSession();
    EXPECT_EQ(problems("/unpacked.shv"), "");
    OpenTable t("unpacked.shv\\!people", people::declaration());
    ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
    verifyPeople(t, model);
}

} // namespace
} // namespace shv::storage::interop

namespace shv::storage::interop {
namespace {

// Many changes on a deep tree of small, unpacked, fully framed leaves: emptied leaves and
// index pages are freed (the last page of their zone fills the slot, re-encoded by the
// engine), new rows split pages; the file stays sound and every row right.
TEST_F(PeopleFileTest, ManyChangesOnADeepForeignTreeKeepItSound) {
    HandTable model = people::table("PEOPLE", 3, 7, 90);
    HandFileOptions o;
    o.shape = {{3, 4}, {2}};
    o.placement.gapUnits = 2;
    o.placement.order = Placement::Order::Interleaved;
    o.lastIdentifier = largestIdentifier({&model}) + 1;
    o.style = [](std::size_t i, const HandPage&) {
        PageStyle s;
        s.framing = Framing::BothLengthsNoShare;
        s.packing.when = i % 2 == 0 ? Packing::When::Never : Packing::When::WheneverShorter;
        s.packing.minRun = 2;
        return s;
    };
    const HandLayout layout = layOut(model.entries(), o);
    ASSERT_GE(layout.levels(), 4u);
    putFile("/deep.shv", layout.fileBytes());

    OpenTable t("deep.shv\\!people", people::declaration());
    ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
    std::vector<std::uint32_t> ids;
    for (const auto& [id, row] : model.rows)
        ids.push_back(id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i % 3 == 2)
            continue;
        ASSERT_EQ(files().get(t.file, ids[i]).error, 0);
        ASSERT_EQ(files().deleteRow(t.file).error, 0) << ids[i];
        model.rows.erase(ids[i]);
    }
    for (int i = 0; i < 40; ++i) {
        const Bytes r = people::row({"added" + std::to_string(i), i % 9, i * 7, 1});
        std::copy(r.begin(), r.end(), t.buffer.begin());
        ASSERT_EQ(files().add(t.file).error, 0);
        std::uint32_t id = 0;
        ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
        model.rows[id] = r;
    }
    verifyPeople(t, model);
    ASSERT_EQ(files().close(t.file).error, 0);
    restartSession();
    EXPECT_EQ(problems("/deep.shv"), "");
    OpenTable reopened("deep.shv\\!people", people::declaration());
    ASSERT_EQ(files().open(reopened.file, kReadOnly).error, 0);
    verifyPeople(reopened, model);
}

} // namespace
} // namespace shv::storage::interop
