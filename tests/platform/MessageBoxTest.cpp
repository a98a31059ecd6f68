/*
 * Checks the message box layer in three ways. The pure helpers for captions, default button and
 * Escape button are called directly with button sets. showMessage is then run against a recording
 * presenter that answers in place of a window, and finally against a real QMessageBox. The
 * real-box tests share one helper that queues the simulated input before showMessage is called,
 * because that call blocks until the box closes. They also need no presenter to be installed, or
 * the box would never open.
 */
#include "platform/MessageBox.h"

#include "platform/RecordingMessagePresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace shv::platform {
namespace {

TEST(MessageBox, ButtonCaptionsAreTheSystemsWords) {
    EXPECT_EQ(buttonCaption(ButtonOk), "OK");
    EXPECT_EQ(buttonCaption(ButtonYes), "&Yes");
    EXPECT_EQ(buttonCaption(ButtonNo), "&No");
    EXPECT_EQ(buttonCaption(ButtonAbort), "&Abort");
    EXPECT_EQ(buttonCaption(ButtonRetry), "&Retry");
    EXPECT_EQ(buttonCaption(ButtonIgnore), "&Ignore");
    EXPECT_EQ(buttonCaption(ButtonCancel), "Cancel");
    EXPECT_EQ(buttonCaption(ButtonHelp), "&Help");
    // A value that names no single button gives an empty string.
    EXPECT_EQ(buttonCaption(3), "");
    EXPECT_EQ(buttonCaption(0), "");
}

TEST(MessageBox, DefaultAndEscapeButtonsFollowTheButtonSet) {
    struct Case {
        int buttons;
        int defaultButton;
        int expectedDefault;
        // 0 means Escape gives no answer. The rows fix the order of choice: Cancel when the set
        // has it, else No beside Yes, else OK.
        int expectedEscape;
    };
    const Case cases[] = {
        {ButtonOk, ButtonOk, ButtonOk, ButtonOk},
        {0, 0, ButtonOk, ButtonOk}, // an empty set shows OK
        {ButtonYes + ButtonNo, ButtonNo, ButtonNo, ButtonNo},
        {ButtonYes + ButtonNo, ButtonYes, ButtonYes, ButtonNo},
        {ButtonYes + ButtonNo + ButtonCancel, ButtonYes, ButtonYes, ButtonCancel},
        {ButtonOk + ButtonCancel, ButtonCancel, ButtonCancel, ButtonCancel},
        {ButtonRetry + ButtonCancel, ButtonRetry, ButtonRetry, ButtonCancel},
        // Abort, Retry, Ignore: each is a decision, so Escape decides nothing.
        {ButtonAbort + ButtonRetry + ButtonIgnore, ButtonRetry, ButtonRetry, 0},
        // A default outside the set, or more than one, falls back to the first button shown.
        {ButtonYes + ButtonNo, ButtonCancel, ButtonYes, ButtonNo},
        {ButtonYes + ButtonNo, ButtonYes + ButtonNo, ButtonYes, ButtonNo},
        {ButtonOk + ButtonHelp, 0, ButtonOk, ButtonOk},
    };
    for (const Case& c : cases) {
        // Only the button set and the default vary; text, caption and icon play no part in the
        // expected results.
        const MessageRequest request{"text", "caption", MessageIcon::None, c.buttons,
                                     c.defaultButton};
        EXPECT_EQ(effectiveDefaultButton(request), c.expectedDefault) << c.buttons;
        EXPECT_EQ(escapeButton(request), c.expectedEscape) << c.buttons;
    }
}

TEST(MessageBox, APresenterAnswersInsteadOfARealBoxAndIsRemovedAfterwards) {
    {
        // Constructing the presenter installs it and leaving the scope removes it, so the braces
        // around it matter to the last check.
        RecordingMessagePresenter boxes;
        boxes.answer({ButtonNo, ButtonCancel});
        const MessageRequest question{"Delete this book?", "Delete", MessageIcon::Warning,
                                      ButtonYes + ButtonNo + ButtonCancel, ButtonYes};
        EXPECT_EQ(showMessage(nullptr, question), ButtonNo);
        EXPECT_EQ(showMessage(nullptr, question), ButtonCancel);
        // The queue is used up: the default button answers.
        EXPECT_EQ(showMessage(nullptr, question), ButtonYes);
        ASSERT_EQ(boxes.count(), 3u);
        EXPECT_EQ(boxes.last().text, "Delete this book?");
        EXPECT_EQ(boxes.last().caption, "Delete");
        EXPECT_EQ(boxes.last().icon, MessageIcon::Warning);
        // The answer that came from the default button is recorded too, not just the queued ones.
        EXPECT_EQ(boxes.results(), (std::vector<int>{ButtonNo, ButtonCancel, ButtonYes}));
        EXPECT_EQ(boxes.unusedAnswers(), 0u);

        {
            // A nested presenter takes over and gives the outer one back.
            RecordingMessagePresenter inner;
            // This call must not reach the outer presenter: its count stays at 3 here, and the
            // call after the inner scope makes it 4.
            showMessage(nullptr, question);
            EXPECT_EQ(inner.count(), 1u);
        }
        showMessage(nullptr, question);
        EXPECT_EQ(boxes.count(), 4u);
    }
    // The setter returns the presenter it replaces, so null proves the outer one has been taken
    // out.
    EXPECT_EQ(setMessagePresenter(nullptr), nullptr);
}

// Runs `press` once the box is up, and closes any box still open after a while so a failing
// test cannot wait for a person.
void whenBoxOpens(const std::function<void(QMessageBox*)>& press) {
    // Call this before showMessage: the zero timer fires once the box's own event loop runs. The
    // function is captured by copy because the caller's temporary is gone by then.
    QTimer::singleShot(0, [press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        press(box);
    });
    QTimer::singleShot(5000, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Ends the modal loop, so the blocked showMessage can return and the expectations fail
            // instead of hanging.
            box->done(0);
        }
    });
}

TEST(MessageBox, ARealBoxShowsItsTextAndReturnsTheButtonPressed) {
    ASSERT_EQ(setMessagePresenter(nullptr), nullptr);
    QString shownText;
    QString shownCaption;
    QStringList captions;
    QString defaultCaption;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // Capturing locals by reference works because showMessage does not return before this has run.
    whenBoxOpens([&](QMessageBox* box) {
        shownText = box->text();
        shownCaption = box->windowTitle();
        shownIcon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            captions << button->text();
        }
        defaultCaption = box->defaultButton() != nullptr ? box->defaultButton()->text() : "";
        // Each button is found by an object name made of "messageButton" and its numeric value.
        auto* no = box->findChild<QPushButton*>(QStringLiteral("messageButton%1").arg(ButtonNo));
        ASSERT_NE(no, nullptr);
        // No is neither the default (Yes) nor the Escape button (Cancel), so this result can only
        // come from the click.
        QTest::mouseClick(no, Qt::LeftButton);
    });
    const int result =
        showMessage(nullptr, {"Save the changes?", "Book Changed", MessageIcon::Information,
                              ButtonYes + ButtonNo + ButtonCancel, ButtonYes});
    EXPECT_EQ(result, ButtonNo);
    EXPECT_EQ(shownText, "Save the changes?");
    EXPECT_EQ(shownCaption, "Book Changed");
    EXPECT_EQ(shownIcon, QMessageBox::Information);
    // Button order can differ by platform, so compare sorted; "&" sorts before letters, which puts
    // Cancel last.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"&No", "&Yes", "Cancel"}));
    EXPECT_EQ(defaultCaption, "&Yes");
}

TEST(MessageBox, EnterPressesTheDefaultAndEscapePressesCancel) {
    whenBoxOpens([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(showMessage(nullptr, {"Retry?", "Busy", MessageIcon::Warning,
                                    ButtonRetry + ButtonCancel, ButtonRetry}),
              ButtonRetry);
    // Each call arms a single press, so the second box needs its own.
    whenBoxOpens([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(showMessage(nullptr, {"Retry?", "Busy", MessageIcon::Warning,
                                    ButtonRetry + ButtonCancel, ButtonRetry}),
              ButtonCancel);
}

TEST(MessageBox, EscapeDoesNothingWhenEveryButtonIsADecision) {
    whenBoxOpens([](QMessageBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        // Still open: press Ignore.
        ASSERT_TRUE(box->isVisible());
        // Ignore is not the default here (Abort is), so getting it back shows that Escape had not
        // already closed the box.
        QTest::mouseClick(
            box->findChild<QPushButton*>(QStringLiteral("messageButton%1").arg(ButtonIgnore)),
            Qt::LeftButton);
    });
    EXPECT_EQ(showMessage(nullptr, {"Damaged", "Keys", MessageIcon::Warning,
                                    ButtonAbort + ButtonRetry + ButtonIgnore, ButtonAbort}),
              ButtonIgnore);
}

} // namespace
} // namespace shv::platform
