/*
 * Builds one sound file in a memory file system, then for each case alters its bytes and expects
 * the checker to report a given problem text. The fixture holds the file image and a parsed copy
 * of its header; page faults go through a decoded root that is encoded back in place, header
 * faults through the copy. Neither reaches the file system until the check stores the whole image
 * and opens it anew. Image and header must stay in step, since the header locates the root.
 */
#include "FileTestSupport.h"
#include "storage/container/ByteOrder.h"
#include "storage/container/PageImage.h"

#include <functional>

namespace shv::storage {
namespace {

using namespace testing;

const std::string kPath = "/cat.shv";

// A sound two-level file, then one fault planted in its bytes per case.
class IntegrityCheckerTest : public ::testing::Test {
public:
    void SetUp() override {
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire(kPath, denyWrite(), true, file).ok());
        Model puts;
        for (int i = 0; i < 120; ++i) {
            puts[numberedKey(i)] = std::string(90 + i % 50, static_cast<char>('a' + i % 7));
        }
        ASSERT_TRUE(applyChanges(*file, puts).ok());
        const CheckReport report = checkFile(*file);
        EXPECT_TRUE(report.ok());
        // The tree holds one entry beyond the 120 put here, so the report counts 121.
        EXPECT_EQ(report.entries, puts.size() + 1);
        // The cases edit separators and child numbers in the root, so it must stand above the
        // leaves.
        EXPECT_EQ(report.levels, 2u);
        pages = report.pages;
        ASSERT_TRUE(registry.release(file).ok());
        bytes = *fs.contents(kPath);
        ASSERT_TRUE(FileHeader::parse(std::span(bytes).first(512), header).ok());
    }

    // The root's image and its decoded form.
    std::size_t rootAt() const { return format::pageAddress(header.rootPage); }
    std::size_t rootSize() const {
        return format::roundedSize(byteorder::loadLe16(bytes, rootAt() + 4));
    }
    Page root() const {
        Page page;
        EXPECT_TRUE(decodePage(std::span(bytes).subspan(rootAt(), rootSize()), page).ok());
        page.number = header.rootPage;
        return page;
    }
    // The new image must fill exactly the old one's rounded size, or the copy would spill into
    // what follows or leave old bytes behind. A failed assertion returns before the copy.
    void writeRoot(const Page& page) {
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(encodePage(page, image).ok());
        ASSERT_EQ(image.size(), rootSize()) << "the planted fault must keep the root's zone";
        std::copy(image.begin(), image.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(rootAt()));
    }
    void writeHeader() {
        const auto image = header.serialize();
        std::copy(image.begin(), image.end(), bytes.begin());
    }

    // A new registry opens the file for every check. If opening fails, the expectation records it
    // and an empty report is returned.
    CheckReport check() {
        EXPECT_EQ(fs.setFile(kPath, bytes), 0);
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        EXPECT_TRUE(registry.acquire(kPath, readOnlyShared(), false, file).ok());
        return file ? checkFile(*file) : CheckReport{};
    }

    os::MemoryFileSystem fs;
    std::vector<std::uint8_t> bytes;
    FileHeader header;
    std::size_t pages = 0;
};

bool mentions(const CheckReport& report, const std::string& text) {
    for (const std::string& problem : report.problems) {
        if (problem.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(IntegrityCheckerTest, EachPlantedFaultIsNamed) {
    struct Case {
        const char* name;
        // Lambdas in the test body could not reach protected members through a reference to the
        // base fixture, so its members are public.
        std::function<void(IntegrityCheckerTest&)> plant;
        const char* expected;
    };
    const Case cases[] = {
        {"padding",
         [](IntegrityCheckerTest& t) {
             const std::size_t stored = byteorder::loadLe16(t.bytes, t.rootAt() + 4);
             // The first padding byte follows the stored length; a root that fills its rounded
             // size has none to change.
             if (stored < t.rootSize()) {
                 t.bytes[t.rootAt() + stored] = 0;
             }
         },
         "padding"},
        {"separator above the child's smallest key",
         [](IntegrityCheckerTest& t) {
             Page page = t.root();
             // Changing a byte in place keeps the entry's length, and so the image size that
             // writeRoot insists on.
             page.entries[1].bytes.back() =
                 static_cast<std::uint8_t>(page.entries[1].bytes.back() - 1);
             t.writeRoot(page);
         },
         "smallest key differs from its separator"},
        {"size estimate",
         [](IntegrityCheckerTest& t) {
             Page page = t.root();
             page.sizeEstimate = static_cast<std::uint16_t>(page.sizeEstimate + 10);
             t.writeRoot(page);
         },
         "size estimate"},
        {"page reached twice",
         [](IntegrityCheckerTest& t) {
             Page page = t.root();
             // This also leaves the former third child without a parent, so further problems may
             // be reported.
             page.children[2] = page.children[1];
             t.writeRoot(page);
         },
         "reached more than once"},
        {"empty slot in a zone",
         [](IntegrityCheckerTest& t) {
             std::size_t top = 59;
             while (top > 0 && t.header.zoneEnd[top] == t.header.zoneStart[top]) {
                 --top;
             }
             // A slot in zone k spans k units: with top 4 and end 40, the end becomes 44. Later
             // zones, all empty, and the empty log then move behind the new end, so that the table
             // stays consistent.
             t.header.zoneEnd[top] += static_cast<std::uint32_t>(top);
             for (std::size_t k = top + 1; k < format::kZoneCount; ++k) {
                 t.header.zoneStart[k] = t.header.zoneEnd[k] = t.header.zoneEnd[top];
             }
             t.header.logStart = t.header.logEnd =
                 static_cast<std::uint32_t>(t.header.logicalEnd());
             t.writeHeader();
         },
         "holds no reachable page"},
        {"overlapping zones",
         [](IntegrityCheckerTest& t) {
             std::size_t low = 1;
             // The loop has no bound and relies on some zone holding pages.
             while (t.header.zoneEnd[low] == t.header.zoneStart[low]) {
                 ++low;
             }
             // If the lower zone ends at 12, the next now starts at 11.
             t.header.zoneStart[low + 1] = t.header.zoneEnd[low] - 1;
             t.writeHeader();
         },
         "zone table is inconsistent"},
        {"exhausted identifiers",
         [](IntegrityCheckerTest& t) {
             t.header.lastIdentifier = 0xFE000000u;
             t.writeHeader();
         },
         "identifier counter"},
        {"entries out of order",
         [](IntegrityCheckerTest& t) {
             Page page = t.root();
             // The children stay where they are, so the separators no longer match them either.
             std::swap(page.entries[1], page.entries[2]);
             t.writeRoot(page);
         },
         "out of order"},
    };
    for (const Case& c : cases) {
        // Both are restored after each case, so faults do not add up.
        const std::vector<std::uint8_t> sound = bytes;
        const FileHeader soundHeader = header;
        c.plant(*this);
        const CheckReport report = check();
        EXPECT_TRUE(mentions(report, c.expected))
            << c.name << ": " << report.problems.size()
            << " problems, first: " << (report.problems.empty() ? "" : report.problems[0]);
        bytes = sound;
        header = soundHeader;
    }
    EXPECT_TRUE(check().ok()) << "the sound file passes";
}

} // namespace
} // namespace shv::storage
