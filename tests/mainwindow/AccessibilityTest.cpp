// Every control of every window can be found by people and by automation: its objectName is its
// label, it has an accessible name (what a screen reader says) and its label as accessible
// description, and the Tab key walks the focusable controls in the order of their field
// numbers.
#include "catalogue/BookRecord.h"
#include "mainwindow/secondary/AboutWindow.h"
#include "mainwindow/secondary/FindDialog.h"
#include "mainwindow/secondary/LibrarianPage.h"
#include "mainwindow/secondary/NotesPage.h"
#include "mainwindow/secondary/Notices.h"
#include "mainwindow/secondary/PictureWindow.h"
#include "mainwindow/secondary/SplashWindow.h"
#include "tests/mainwindow/StartupFixture.h"

#include <QImage>
#include <algorithm>
#include <memory>
#include <utility>

namespace shv::mainwindow::test {
namespace {

using platform::ControlDeclaration;
using platform::ControlKind;
using platform::ControlTable;

bool takesFocus(ControlKind kind) {
    switch (kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Button:
    case ControlKind::List:
    case ControlKind::Sheet:
    case ControlKind::Spin:
        return true;
    default:
        return false;
    }
}

// The table control a widget belongs to (itself, or the control it is part of: an editable
// combo's line edit, the sheet's tab bar), or nullptr.
QWidget* owningControl(QWidget* widget, const std::vector<QWidget*>& controls) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (std::find(controls.begin(), controls.end(), widget) != controls.end()) {
            return widget;
        }
    }
    return nullptr;
}

void expectNamesOfEveryControl(const ControlTable& table) {
    for (const ControlDeclaration& declared : table.declarations()) {
        SCOPED_TRACE(declared.label.toStdString());
        QWidget* widget = table.widget(declared.label);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), declared.label);
        EXPECT_EQ(widget->accessibleDescription(), declared.label);
        EXPECT_EQ(widget->property("fieldNumber").toInt(), declared.fieldNumber);
        // A screen reader says the caption, prompt or tip, never the bare label.
        EXPECT_FALSE(widget->accessibleName().trimmed().isEmpty());
        EXPECT_NE(widget->accessibleName(), declared.label);
    }
}

// Walks the focus chain from the first focusable control and checks that the controls follow
// each other in ascending order of their field numbers, each once.
void expectTabOrderByFieldNumber(const ControlTable& table) {
    std::vector<const ControlDeclaration*> focusable;
    for (const ControlDeclaration& declared : table.declarations()) {
        if (takesFocus(declared.kind)) {
            focusable.push_back(&declared);
        }
    }
    ASSERT_FALSE(focusable.empty());
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const ControlDeclaration* a, const ControlDeclaration* b) {
                         return a->fieldNumber < b->fieldNumber;
                     });
    std::vector<QWidget*> widgets;
    QStringList expected;
    for (const ControlDeclaration* declared : focusable) {
        widgets.push_back(table.widget(declared->label));
        expected << declared->label;
    }
    QStringList walked;
    QWidget* widget = widgets.front();
    for (std::size_t step = 0; step < 4 * widgets.size() + 100; ++step) {
        // Only widgets the Tab key stops at count (not the sheet's pages, say).
        QWidget* control =
            (widget->focusPolicy() & Qt::TabFocus) != 0 ? owningControl(widget, widgets) : nullptr;
        if (control != nullptr) {
            const QString label = control->objectName();
            if (!walked.isEmpty() && walked.front() == label && walked.size() > 1) {
                break; // round the chain once
            }
            if (walked.isEmpty() || walked.back() != label) {
                walked << label;
            }
        }
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(walked, expected);
}

using Accessibility = StartupFixture;

TEST_F(Accessibility, EveryControlOfTheMainWindowIsNamedAndTabbedInFieldOrder) {
    writeCatalogue(inWork("Example.shv"), {book("Emma", "Jane Austen", "Fiction")});
    Cinevarium& procedure = start(0);
    expectNamesOfEveryControl(procedure.window().controls());
    expectTabOrderByFieldNumber(procedure.window().controls());
}

TEST(AccessibilityOfSecondaryWindows, EveryControlIsNamedAndTabbedInFieldOrder) {
    catalogue::BookRecord MOV;
    MOV.TITLE = "Emma";
    catalogue::BUILDKEYS(MOV);
    catalogue::FixedString<30> FINDSTRING;
    std::uint8_t IGNORECASE = 0;
    std::vector<std::unique_ptr<secondary::SecondaryWindow>> windows;
    windows.push_back(std::make_unique<secondary::NotesPage>(nullptr, MOV));
    windows.push_back(std::make_unique<secondary::LibrarianPage>(nullptr, MOV));
    windows.push_back(std::make_unique<secondary::FindDialog>(nullptr, FINDSTRING, IGNORECASE));
    windows.push_back(std::make_unique<secondary::AboutWindow>(nullptr));
    windows.push_back(std::make_unique<secondary::NewFileNotice>(nullptr));
    windows.push_back(std::make_unique<secondary::PressAddNotice>(nullptr));
    windows.push_back(std::make_unique<secondary::SplashWindow>(nullptr));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    windows.push_back(std::make_unique<secondary::PictureWindow>(nullptr, picture));
    for (const auto& window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const ControlTable& table = std::as_const(*window).controls();
        expectNamesOfEveryControl(table);
        bool anyFocusable = false;
        for (const ControlDeclaration& declared : table.declarations()) {
            anyFocusable = anyFocusable || takesFocus(declared.kind);
        }
        if (anyFocusable) {
            expectTabOrderByFieldNumber(table);
        }
    }
}

} // namespace
} // namespace shv::mainwindow::test
