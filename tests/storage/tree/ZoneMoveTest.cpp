// A page whose stored size shrinks by a unit changes zones at the next commit: the last page of
// its old zone fills the slot it leaves, and the references to every moved page (the child
// numbers in their parent) follow them.
#include "FileTestSupport.h"
#include "storage/container/FileHeader.h"
#include "storage/container/PageImage.h"
#include "storage/container/ZoneTable.h"

#include <random>

namespace shv::storage {
namespace {

using namespace testing;

struct DiskView {
    FileHeader header;
    ZoneTable zones;
    Page root;
};

DiskView readDisk(os::MemoryFileSystem& fs, const std::string& path) {
    DiskView view;
    const std::vector<std::uint8_t> bytes = *fs.durableContents(path);
    EXPECT_TRUE(FileHeader::parse(std::span(bytes).first(512), view.header).ok());
    view.zones = ZoneTable::fromHeader(view.header);
    std::uint32_t units = 0;
    EXPECT_TRUE(view.zones.zoneOf(view.header.rootPage, units).ok());
    const std::uint64_t address = format::pageAddress(view.header.rootPage);
    EXPECT_TRUE(
        decodePage(std::span(bytes).subspan(address, units * format::kUnitSize), view.root).ok());
    return view;
}

std::uint32_t unitsOf(const DiskView& view, std::int32_t page) {
    std::uint32_t units = 0;
    EXPECT_TRUE(view.zones.zoneOf(page, units).ok()) << page;
    return units;
}

// The value of entry n: `literal` bytes that do not pack, then a run that packs to a few bytes.
// The run keeps the unpacked size estimate high, so a leaf splits after about ten entries
// while its packed image stays small.
std::string valueOf(int n, std::size_t literal) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::string value;
    for (std::size_t i = 0; i < literal; ++i) {
        value += static_cast<char>('a' + random() % 26);
    }
    return value + std::string(150, 'x');
}

TEST(ZoneMoveTest, APageShrinkingFromThreeUnitsToTwoMovesZoneAndItsParentFollows) {
    os::MemoryFileSystem fs;
    auto registry = std::make_unique<PhysicalFileRegistry>(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry->acquire("/zones.shv", denyWrite(), true, file).ok());

    Model model;
    for (int n = 0; n < 60; ++n) {
        model[numberedKey(n)] = valueOf(n, 50);
    }
    ASSERT_TRUE(applyChanges(*file, model).ok());
    const DiskView before = readDisk(fs, "/zones.shv");
    ASSERT_GE(before.root.level, 1) << "the entries need several leaves";
    ASSERT_GE(before.zones.pageCount(3), 2u) << "leaves of three units";

    // The third leaf shrinks. (Not the first: zone 3's first page is the one that moves up when
    // zone 2 makes room above itself, and it should be another page, so that every step of
    // the placement shows in the final child numbers.)
    ASSERT_GE(before.root.children.size(), 4u);
    constexpr std::size_t kShrinkingPosition = 2;
    const std::int32_t shrinking = before.root.children[kShrinkingPosition];
    ASSERT_EQ(unitsOf(before, shrinking), 3u);
    const std::int32_t lastOfZone3 = static_cast<std::int32_t>(before.zones.end[3]) - 3;
    ASSERT_NE(shrinking, lastOfZone3) << "the page filling the slot must be another one";
    std::size_t lastPosition = before.root.children.size();
    for (std::size_t i = 0; i < before.root.children.size(); ++i) {
        if (before.root.children[i] == lastOfZone3) {
            lastPosition = i;
        }
    }
    ASSERT_LT(lastPosition, before.root.children.size()) << "zone 3's last page is a leaf";

    const std::string lowest = keyText(before.root.entries[kShrinkingPosition]);
    const std::string above = keyText(before.root.entries[kShrinkingPosition + 1]);
    Model shrunk;
    for (int n = 0; n < 60; ++n) {
        const std::string key = numberedKey(n);
        if (key >= lowest && key < above && shrunk.size() < 5) { // about half the leaf
            shrunk[key] = valueOf(n, 0);
            model[key] = valueOf(n, 0);
        }
    }
    ASSERT_FALSE(shrunk.empty());
    const Status changed = applyChanges(*file, shrunk);
    ASSERT_TRUE(changed.ok()) << changed.error << "/" << changed.status;
    const DiskView after = readDisk(fs, "/zones.shv");

    EXPECT_EQ(after.zones.pageCount(3), before.zones.pageCount(3) - 1);
    EXPECT_EQ(after.zones.pageCount(2), before.zones.pageCount(2) + 1);
    EXPECT_EQ(unitsOf(after, after.root.children[kShrinkingPosition]), 2u)
        << "the leaf now lives in zone 2";
    EXPECT_EQ(after.root.children[lastPosition], shrinking)
        << "zone 3's last page took the slot the shrinking leaf left, and its parent says so";
    EXPECT_NE(after.root.children.front(), before.root.children.front())
        << "zone 3's first page moved up to give zone 2 its slot";

    expectSoundFile(*file);
    ASSERT_TRUE(registry->release(file).ok());
    registry = std::make_unique<PhysicalFileRegistry>(fs);
    ASSERT_TRUE(registry->acquire("/zones.shv", denyWrite(), false, file).ok());
    EXPECT_EQ(readAll(*file), model);
    expectSoundFile(*file);
    ASSERT_TRUE(registry->release(file).ok());
}

// Freeing a page moves the last page of its zone into its slot while the operation runs, and
// that page is usually not in memory: it moves as its image. Searches later in the same
// operation, the commit and the next reader must all find every entry where it now lies.
TEST(ZoneMoveTest, APageMovedWithoutBeingReadIsFoundInTheSameOperationAndAfterTheCommit) {
    os::MemoryFileSystem fs;
    Model model;
    for (int n = 0; n < 400; ++n) {
        model[numberedKey(n)] = valueOf(n, 20);
    }
    {
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire("/moves.shv", denyWrite(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, model).ok());
    }
    // A fresh process: nothing is cached.
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire("/moves.shv", denyWrite(), true, file).ok());
    ASSERT_TRUE(file->beginOperation(true).ok());
    for (int n = 0; n < 40; ++n) { // the first leaves, emptied and freed
        ASSERT_TRUE(file->tree().remove(bytesOf(numberedKey(n))).ok()) << n;
        model.erase(numberedKey(n));
    }
    for (const auto& [key, value] : model) {
        std::optional<Entry> found;
        ASSERT_TRUE(file->tree().find(bytesOf(key), found).ok());
        ASSERT_TRUE(found.has_value()) << key;
        EXPECT_EQ(valueText(*found), value) << key;
    }
    ASSERT_TRUE(file->endOperation().ok());
    EXPECT_EQ(readAll(*file), model);
    expectSoundFile(*file);

    PhysicalFileRegistry reader(fs);
    PhysicalFile* again = nullptr;
    ASSERT_TRUE(reader.acquire("/moves.shv", readOnlyShared(), false, again).ok());
    EXPECT_EQ(readAll(*again), model);
}

// Entries added by a later process give several zones new pages, so placing them moves the
// first pages of the zones above; the parents of those pages (index pages of a tree three levels
// deep, with long separators) were never read by that process and change only in a child number
// each. Every link must hold: in the writing process, after the commit, and for a new reader.
TEST(ZoneMoveTest, PagesMovedBeneathUnreadParentsStayLinked) {
    auto keyOf = [](int n) { return std::string(150, 'p') + numberedKey(n); };
    auto valueFor = [](int n) { return valueOf(n, 10 + static_cast<std::size_t>(n % 5) * 90); };
    os::MemoryFileSystem fs;
    Model model;
    for (int n = 0; n < 6000; ++n) {
        model[keyOf(n)] = valueFor(n);
    }
    {
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire("/parents.shv", denyWrite(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, model).ok());
    }
    const DiskView before = readDisk(fs, "/parents.shv");
    ASSERT_GE(before.root.level, 2) << "the moved pages' parents lie below the root";
    Model added;
    for (int n = 6000; n < 6100; ++n) {
        added[keyOf(n)] = valueFor(n);
    }
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire("/parents.shv", denyWrite(), true, file).ok());
    ASSERT_TRUE(applyChanges(*file, added).ok());
    model.insert(added.begin(), added.end());

    const FileHeader after = readDisk(fs, "/parents.shv").header;
    int zonesMoved = 0;
    for (std::size_t k = 1; k < format::kZoneCount; ++k) {
        zonesMoved += before.header.zoneStart[k] != before.header.zoneEnd[k] &&
                              after.zoneStart[k] != before.header.zoneStart[k]
                          ? 1
                          : 0;
    }
    EXPECT_GE(zonesMoved, 2) << "zones above the growing ones moved";
    EXPECT_EQ(readAll(*file), model);
    expectSoundFile(*file);

    PhysicalFileRegistry reader(fs);
    PhysicalFile* again = nullptr;
    ASSERT_TRUE(reader.acquire("/parents.shv", readOnlyShared(), false, again).ok());
    EXPECT_EQ(readAll(*again), model);
    expectSoundFile(*again);
}

} // namespace
} // namespace shv::storage
