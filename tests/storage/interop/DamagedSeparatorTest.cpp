// Files whose index pages carry a separator above the entries of its own child: a search for
// the entry after a key then finds the child's first entry again, behind the key. Every walk
// over such a file must still end, with the damage reported as error 90 and the table damaged,
// never with a row handed out twice.
#include "PeopleFixture.h"

namespace shv::storage::interop {
namespace {

class DamagedSeparatorTest : public InteropTest {};

// A walk from SET in one order and direction: the record ids handed out, and the error that
// ended it. It stops at `bound` steps, so that a walk that does not end fails the test instead
// of hanging it.
struct Walk {
    std::vector<std::uint32_t> ids;
    int error = 0;
};

Walk walk(FileInterface& files, OpenTable& t, int key, bool forward, std::size_t bound) {
    Walk w;
    const SetRequest request =
        key == kFileOrder ? SetRequest{} : SetRequest{SetRequest::Form::KeyOrder, key};
    if (Status s = files.set(t.file, request); !s) {
        w.error = s.error;
        return w;
    }
    while (w.ids.size() < bound) {
        const Status s = forward ? files.next(t.file) : files.previous(t.file);
        if (!s) {
            w.error = s.error;
            return w;
        }
        std::uint32_t id = 0;
        EXPECT_EQ(files.pointer(t.file, kFileOrder, id).error, 0);
        w.ids.push_back(id);
    }
    return w;
}

TEST_F(DamagedSeparatorTest, EveryWalkEndsAndReportsTheDamage) {
    const HandTable model = people::table("PEOPLE", 3, 7, 60);
    HandFileOptions options;
    options.shape = {{6}, {4}};
    options.lastIdentifier = largestIdentifier({&model});
    const HandLayout layout = layOut(model.entries(), options);
    ASSERT_GE(layout.levels(), 3u);
    const std::size_t bound = model.rows.size() * 4;

    std::size_t walksReportingDamage = 0;
    std::size_t openedFiles = 0;
    std::size_t filesReportingDamage = 0;
    for (std::size_t page = 0; page < layout.pages.size(); ++page) {
        const HandPage& index = layout.pages[page];
        if (index.level != 1) {
            continue; // the separators right above the leaves
        }
        for (std::size_t position = 1; position < index.entries.size(); ++position) {
            if (layout.pages[index.childIndex[position]].entries.size() < 2) {
                continue;
            }
            SCOPED_TRACE("page " + std::to_string(page) + " separator " + std::to_string(position));
            restartSession();
            const std::string path = "/damaged.shv";
            putFile(path, withRaisedSeparator(layout, page, position).fileBytes());
            OpenTable t("damaged.shv\\!people", people::declaration());
            if (!files().open(t.file, kReadOnly)) {
                continue; // the damage lies on the way to the table's definition
            }
            ++openedFiles;
            const std::size_t reportedBefore = walksReportingDamage;
            for (int key = kFileOrder; key <= people::kFlagNameKey; ++key) {
                for (const bool forward : {true, false}) {
                    SCOPED_TRACE("key " + std::to_string(key) + (forward ? " next" : " previous"));
                    const Walk w = walk(files(), t, key, forward, bound);
                    ASSERT_LT(w.ids.size(), bound) << "the walk did not end";
                    if (key == kFileOrder) {
                        // Record order is the order of record ids, strictly.
                        for (std::size_t i = 1; i < w.ids.size(); ++i) {
                            EXPECT_TRUE(forward ? w.ids[i] > w.ids[i - 1] : w.ids[i] < w.ids[i - 1])
                                << "row " << w.ids[i] << " after " << w.ids[i - 1];
                        }
                    }
                    if (w.error == error::kFileSystemError) {
                        ++walksReportingDamage;
                        // The table is damaged now: everything but CLOSE fails the same way.
                        std::uint32_t count = 0;
                        EXPECT_EQ(files().records(t.file, kFileOrder, count).error,
                                  error::kFileSystemError);
                        EXPECT_EQ(files().lastError().FILEERROR(),
                                  "Possible data corruption in file");
                        ASSERT_EQ(files().close(t.file).error, 0);
                        ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
                    } else {
                        EXPECT_EQ(w.error, error::kRecordNotAvailable);
                    }
                }
            }
            EXPECT_EQ(files().close(t.file).error, 0);
            filesReportingDamage += walksReportingDamage > reportedBefore ? 1 : 0;
        }
    }
    EXPECT_GT(openedFiles, 20u);
    EXPECT_EQ(filesReportingDamage, openedFiles);
}

} // namespace
} // namespace shv::storage::interop
