// The preview's jump and display dialogs, opened without a modal loop and driven by keys.
#include "reports/preview/PreviewDialogs.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace shv::reports {
namespace {

// Replaces the content of a spin box by key presses. The text sits in a line edit inside the box,
// so that is where it is selected, while the keys go to the box itself. The value is not confirmed
// with Return here.
void typeInto(QSpinBox* box, const QString& text) {
    box->setFocus();
    box->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box, text);
}

TEST(JumpWindow, OkTakesTheChosenPageAndCancelKeepsTheCurrentOne) {
    {
        JumpWindow window(nullptr, 4, 250);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Jump to a Report Page");
        auto* page = window.findChild<QSpinBox*>("?JUMPPAGE");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->value(), 4);
        EXPECT_EQ(page->minimum(), 1);
        EXPECT_EQ(page->maximum(), 250);
        EXPECT_EQ(page->toolTip(), "Select a page of the report");
        typeInto(page, "117");
        // Return has not been pressed, so OK has to take over the number still being edited.
        QTest::mouseClick(window.findChild<QAbstractButton*>("?OKBUTTON"), Qt::LeftButton);
        EXPECT_EQ(window.chosenPage(), 117);
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    {
        JumpWindow window(nullptr, 4, 250);
        window.show();
        typeInto(window.findChild<QSpinBox*>("?JUMPPAGE"), "99");
        QTest::mouseClick(window.findChild<QAbstractButton*>("?CANCELBUTTON"), Qt::LeftButton);
        // The typed 99 is dropped and the page given to the constructor comes back.
        EXPECT_EQ(window.chosenPage(), 4);
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
}

TEST(JumpWindow, PagesBeyondTheReportAreSetToItsLimits) {
    struct Case {
        const char* typed;
        std::int32_t page;
    };
    // A plain QSpinBox refuses the digit that would turn 90 into 900 and would stay at 90.
    // Expecting 250 means that the whole number can be typed and is then brought down to the
    // maximum. In the same way 0 is raised to 1.
    for (const Case& c : {Case{"900", 250}, Case{"0", 1}, Case{"250", 250}}) {
        JumpWindow window(nullptr, 10, 250);
        window.show();
        typeInto(window.findChild<QSpinBox*>("?JUMPPAGE"), QString::fromUtf8(c.typed));
        // Return ends the editing, so the value is already corrected when OK is clicked.
        QTest::keyClick(window.findChild<QSpinBox*>("?JUMPPAGE"), Qt::Key_Return);
        QTest::mouseClick(window.findChild<QAbstractButton*>("?OKBUTTON"), Qt::LeftButton);
        EXPECT_EQ(window.chosenPage(), c.page) << c.typed;
    }
}

TEST(SelectWindow, SpinBoxesEditTheCallersValues) {
    // The window works on these two variables by reference, so they are declared before it and
    // outlive it.
    std::int32_t across = 2;
    std::int32_t down = 3;
    SelectWindow window(nullptr, across, down);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Change the Report Display");
    auto* acrossBox = window.findChild<QSpinBox*>("?INPUT:PAGESACROSS");
    auto* downBox = window.findChild<QSpinBox*>("?INPUT:PAGESDOWN");
    ASSERT_NE(acrossBox, nullptr);
    ASSERT_NE(downBox, nullptr);
    EXPECT_EQ(acrossBox->value(), 2);
    EXPECT_EQ(downBox->value(), 3);
    QTest::keyClick(acrossBox, Qt::Key_Up);
    EXPECT_EQ(across, 3); // at once, before OK
    typeInto(downBox, "12");
    QTest::mouseClick(window.findChild<QAbstractButton*>("?OK"), Qt::LeftButton);
    // The typed 12 is above the limit of 10 pages down, so the caller gets 10.
    EXPECT_EQ(down, 10);
    EXPECT_EQ(across, 3);
    EXPECT_FALSE(window.isVisible());
}

TEST(SelectWindow, ControlsFitTheDialog) {
    std::int32_t across = 1;
    std::int32_t down = 1;
    SelectWindow window(nullptr, across, down);
    window.show();
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children are passed over, since they take up no room that a user could see.
        if (child->isVisible()) {
            EXPECT_TRUE(window.rect().contains(child->geometry()))
                << child->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace shv::reports
