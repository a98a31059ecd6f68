// Pages read through the mapping of a real file: they follow the commits of another process
// (a file that grew is mapped further), a file cut underneath gives a short read and never a
// fault, a pending log is read through its map and not through the mapping, and a file
// system that maps nothing reads everything the same.
#include "FileTestSupport.h"
#include "RecordingFileSystem.h"
#include "storage/container/FileHeader.h"
#include "storage/os/PosixFileSystem.h"
#include "storage/tree/TreeStatus.h"
#include "tests/storage/support/TempDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace shv::storage {
namespace {

using namespace testing;

// Entries enough for well over the hundred pages the cache may hold, so that reads after the
// first pass still go to the file.
Model entries(int count, char mark) {
    Model model;
    for (int n = 0; n < count; ++n) {
        model[numberedKey(n)] =
            std::string(1, mark) + std::string(150 + n % 90, static_cast<char>('a' + n % 26));
    }
    return model;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Looks every key up in an operation of its own, in an order that is no walk; what was not
// found, or failed, is reported by key. Returns the first failure.
Status findEach(PhysicalFile& file, const Model& expected, Model& found) {
    std::vector<std::string> keys;
    for (const auto& entry : expected) {
        keys.push_back(entry.first);
    }
    std::reverse(keys.begin(), keys.end());
    std::stable_partition(keys.begin(), keys.end(),
                          [](const std::string& k) { return k.back() % 2 == 0; });
    Status first;
    for (const std::string& key : keys) {
        Status s = file.beginOperation(false);
        std::optional<Entry> entry;
        if (s.ok()) {
            s = file.tree().find(bytesOf(key), entry);
        }
        (void)file.endOperation();
        if (!s.ok() && first.ok()) {
            first = s;
        }
        if (s.ok() && entry) {
            found[key] = valueText(*entry);
        }
    }
    return first;
}

std::size_t mappedReads(const RecordingFileSystem& recorded) {
    return static_cast<std::size_t>(
        std::count_if(recorded.calls.begin(), recorded.calls.end(),
                      [](const RecordedCall& c) { return c.kind == 'm'; }));
}

class MappedReadTest : public ::testing::Test {
protected:
    void SetUp() override { path = directory.file("mapped.shv"); }

    // Writes `model` to a new file as another process would, and closes it.
    void makeFile(const Model& model) {
        PhysicalFileRegistry maker(real);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(maker.acquire(path, denyWrite(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, model).ok());
        ASSERT_TRUE(maker.release(file).ok());
    }

    os::FileSystem& real = os::realFileSystem();
    os::test::TempDirectory directory; // removed with the files in it
    std::string path;
};

TEST_F(MappedReadTest, ReadsFollowTheCommitsOfAnotherProcessThatGrowTheFile) {
    const Model first = entries(600, '1');
    makeFile(first);
    RecordingFileSystem recorded(real);
    PhysicalFileRegistry readers(recorded);
    PhysicalFile* reader = nullptr;
    ASSERT_TRUE(readers.acquire(path, readOnlyShared(), false, reader).ok());
    Model found;
    ASSERT_TRUE(findEach(*reader, first, found).ok());
    EXPECT_EQ(found, first);
    EXPECT_GT(mappedReads(recorded), 100u) << "lookups read their pages from the mapping";
    const std::uint64_t lengthBefore = std::filesystem::file_size(path);

    // Another process rewrites every entry and adds as many again: the file grows.
    Model second = entries(1800, '2');
    {
        PhysicalFileRegistry writers(real);
        PhysicalFile* writer = nullptr;
        ASSERT_TRUE(writers.acquire(path, denyNone(), false, writer).ok());
        ASSERT_TRUE(applyChanges(*writer, second).ok());
    }
    ASSERT_GT(std::filesystem::file_size(path), 2 * lengthBefore);
    recorded.calls.clear();
    found.clear();
    ASSERT_TRUE(findEach(*reader, second, found).ok());
    EXPECT_EQ(found, second);
    const bool beyondTheOldEnd =
        std::any_of(recorded.calls.begin(), recorded.calls.end(), [&](const RecordedCall& c) {
            return c.kind == 'm' && c.offset >= lengthBefore;
        });
    EXPECT_TRUE(beyondTheOldEnd) << "the pages the file grew by are mapped too";
    EXPECT_EQ(readAll(*reader), second);
    expectSoundFile(*reader);
}

// Another process cuts the file (a plain ftruncate, which knows nothing of the locks): in
// every sharing mode the reads of pages that were cut off are short reads, nothing is read
// wrong, nothing faults, and once the file is whole again it reads as before.
class CutFileTest : public MappedReadTest, public ::testing::WithParamInterface<os::OpenMode> {};

TEST_P(CutFileTest, ACutBetweenOperationsIsAShortReadAndWholeAgainReadsAsBefore) {
    const Model model = entries(3000, 'c');
    makeFile(model);
    const std::vector<std::uint8_t> whole = fileBytes(path);
    RecordingFileSystem recorded(real);
    PhysicalFileRegistry registry(recorded);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(path, GetParam(), false, file).ok());
    Model found;
    ASSERT_TRUE(findEach(*file, model, found).ok());
    ASSERT_EQ(found, model);
    ASSERT_GT(mappedReads(recorded), 0u);

    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(whole.size() / 2)), 0);
    found.clear();
    const Status cut = findEach(*file, model, found);
    EXPECT_EQ(cut.status, status::kShortRead) << cut.error;
    EXPECT_LT(found.size(), model.size());
    for (const auto& [key, value] : found) {
        EXPECT_EQ(value, model.at(key)) << key;
    }

    putFileBytes(path, whole);
    found.clear();
    EXPECT_TRUE(findEach(*file, model, found).ok());
    EXPECT_EQ(found, model);
    EXPECT_EQ(readAll(*file), model);
    ASSERT_TRUE(registry.release(file).ok());
    EXPECT_EQ(fileBytes(path), whole) << "the reader wrote nothing";
}

TEST_P(CutFileTest, ACutDuringAnOperationIsAShortReadNotAFault) {
    const Model model = entries(3000, 'd');
    makeFile(model);
    const std::vector<std::uint8_t> whole = fileBytes(path);
    PhysicalFileRegistry registry(real);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(path, GetParam(), false, file).ok());
    Model found;
    ASSERT_TRUE(findEach(*file, model, found).ok());

    // One operation: half the lookups, the cut, the other half.
    ASSERT_TRUE(file->beginOperation(false).ok());
    Status failed;
    std::size_t done = 0;
    for (const auto& [key, value] : model) {
        if (done++ == model.size() / 2) {
            ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
        }
        std::optional<Entry> entry;
        const Status s = file->tree().find(bytesOf(key), entry);
        if (!s.ok()) {
            failed = s;
            break;
        }
        ASSERT_TRUE(entry) << key;
        EXPECT_EQ(valueText(*entry), value);
    }
    (void)file->endOperation();
    EXPECT_EQ(failed.status, status::kShortRead);

    putFileBytes(path, whole);
    EXPECT_EQ(readAll(*file), model);
}

INSTANTIATE_TEST_SUITE_P(EverySharing, CutFileTest,
                         ::testing::Values(denyNone(), readOnlyShared(), denyWrite(),
                                           os::OpenMode::of(os::OpenMode::kReadWrite,
                                                            os::OpenMode::kDenyAll)),
                         [](const ::testing::TestParamInfo<os::OpenMode>& param) {
                             return "Mode" + std::to_string(param.param.value);
                         });

// While the header at offset 0 points at a pending log, the pages that the log holds are read
// from it: their home addresses still hold the old bytes, which the mapping would show.
TEST_F(MappedReadTest, APendingLogIsReadThroughItsMapNotThroughTheMapping) {
    os::MemoryFileSystem memory;
    const Model before = entries(400, 'b');
    Model after = before;
    Model change;
    for (int n = 0; n < 400; n += 3) {
        change[numberedKey(n)] = std::string(40, 'x');
        after[numberedKey(n)] = change[numberedKey(n)];
    }
    {
        PhysicalFileRegistry registry(memory);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire("/log.shv", denyWrite(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, before).ok());
    }
    {
        os::FaultyFileSystem faulty(memory);
        PhysicalFileRegistry registry(faulty);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire("/log.shv", denyWrite(), false, file).ok());
        faulty.resetCounters();
        faulty.stopAt(os::FaultyCall::kFlush, 3); // the first flush of phase 2
        ASSERT_TRUE(applyChanges(*file, change).ok());
    }
    memory.crash();
    const std::vector<std::uint8_t> crashed = *memory.durableContents("/log.shv");
    FileHeader header;
    ASSERT_TRUE(FileHeader::parse(std::span(crashed).first(512), header).ok());
    ASSERT_TRUE(header.logPending());
    putFileBytes(path, crashed);

    RecordingFileSystem recorded(real);
    {
        PhysicalFileRegistry registry(recorded);
        PhysicalFile* reader = nullptr;
        ASSERT_TRUE(registry.acquire(path, readOnlyShared(), false, reader).ok());
        ASSERT_TRUE(reader->logMapActive());
        Model found;
        ASSERT_TRUE(findEach(*reader, after, found).ok());
        EXPECT_EQ(found, after);
        EXPECT_EQ(readAll(*reader), after);
        EXPECT_EQ(mappedReads(recorded), 0u)
            << "nothing comes from the mapping while the log is pending";
    }
    EXPECT_EQ(fileBytes(path), crashed) << "a reader writes nothing";

    // The next writer repairs the file; from then on the mapping serves the lookups.
    PhysicalFileRegistry registry(recorded);
    PhysicalFile* writer = nullptr;
    ASSERT_TRUE(registry.acquire(path, denyWrite(), false, writer).ok());
    ASSERT_TRUE(writer->beginOperation(true).ok());
    ASSERT_TRUE(writer->refresh().ok());
    ASSERT_TRUE(writer->endOperation().ok());
    ASSERT_FALSE(writer->logMapActive());
    recorded.calls.clear();
    Model found;
    ASSERT_TRUE(findEach(*writer, after, found).ok());
    EXPECT_EQ(found, after);
    EXPECT_GT(mappedReads(recorded), 0u);
    expectSoundFile(*writer);
}

// Where the system maps nothing (here: handles that offer no mapping), every page is read.
TEST_F(MappedReadTest, AFileSystemThatMapsNothingReadsEverything) {
    const Model model = entries(3000, 'f');
    makeFile(model);
    os::FaultyFileSystem unmapped(real); // its handles map nothing
    RecordingFileSystem recorded(unmapped);
    PhysicalFileRegistry registry(recorded);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(path, denyNone(), false, file).ok());
    Model found;
    ASSERT_TRUE(findEach(*file, model, found).ok());
    EXPECT_EQ(found, model);
    EXPECT_EQ(readAll(*file), model);
    EXPECT_EQ(mappedReads(recorded), 0u);
    EXPECT_GT(recorded.calls.size(), 100u);
    const Model later = entries(2000, 'g');
    ASSERT_TRUE(applyChanges(*file, later).ok());
    found.clear();
    ASSERT_TRUE(findEach(*file, later, found).ok());
    EXPECT_EQ(found, later);
    expectSoundFile(*file);
}

} // namespace
} // namespace shv::storage
