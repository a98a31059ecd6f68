/*
 * Passes failed and successful operation results to both forms of CHECKERROR and checks the
 * message boxes that come out. The fixture's presenter records the boxes instead of showing them,
 * so a test makes its calls first and then reads boxes.requests(). A failure gives one box, a
 * success gives none.
 */
#include "services/CheckError.h"

#include "ServicesFixture.h"

namespace shv::services::test {
namespace {

using CheckErrorTest = ServicesFixture;

TEST_F(CheckErrorTest, AFailureShowsTenBlanksAndTheErrorTextUnderTheCaption) {
    CHECKERROR(QStringLiteral("Can't Add Category"),
               catalogue::OperationError::of(storage::Status::failure(35), "/b.shv"));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, QStringLiteral("Can't Add Category"));
    // The text is ten blanks and the error's wording alone: neither code 35 nor the path appears.
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("          Record Not Found"));
    EXPECT_EQ(boxes.requests()[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(boxes.requests()[0].buttons, platform::ButtonOk);
}

TEST_F(CheckErrorTest, SuccessShowsNothing) {
    CHECKERROR(QStringLiteral("Can't Add Author"), catalogue::OperationError{});
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(CheckErrorTest, FailedStepsOfARunAreReportedInOrder) {
    catalogue::CheckedErrors steps;
    catalogue::noteError(steps, "Can't Create File",
                         catalogue::OperationError::of(storage::Status::failure(5), "f"));
    // The successful middle step must leave no gap: three steps are noted, two boxes appear, and
    // the third step's box is at index 1.
    catalogue::noteError(steps, "Can't Open New File", catalogue::OperationError{});
    catalogue::noteError(steps, "Can't Add First Record",
                         catalogue::OperationError::of(catalogue::QueueStatus::EntryNotFound));
    CHECKERROR(steps);
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].caption, QStringLiteral("Can't Create File"));
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("          Access Denied"));
    EXPECT_EQ(boxes.requests()[1].caption, QStringLiteral("Can't Add First Record"));
    EXPECT_EQ(boxes.requests()[1].text, QStringLiteral("          Entry Not Found"));
}

} // namespace
} // namespace shv::services::test
