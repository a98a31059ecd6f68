#pragma once

// What a user does with the main window, and what it shows, for the window tests: clicks on
// rows, tabs, letter buttons, the sort-order box and the command buttons, and the texts of the
// list, the tabs and the entry fields.
#include "mainwindow/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace shv::mainwindow::test {

class WindowDriver {
public:
    explicit WindowDriver(MainWindow& window) : window_(window) {}

    QStringList rows() const {
        QStringList texts;
        QAbstractItemModel* model = window_.list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts << model->index(row, 0).data().toString();
        }
        return texts;
    }
    QStringList tabs() const {
        QStringList captions;
        for (int i = 0; i < window_.sheet()->count(); ++i) {
            captions << window_.sheet()->tabText(i);
        }
        return captions;
    }
    int selectedTab() const { return window_.sheet()->currentIndex() + 1; }
    int selectedRow() const { return window_.selectedRow(); }
    QString selectedText() const {
        const int row = selectedRow();
        return row == 0 ? QString() : rows().value(row - 1);
    }
    QString entry(const char* label) const {
        QWidget* control = window_.control(QString::fromLatin1(label));
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            return combo->currentText();
        }
        return control == nullptr ? QString() : control->property("text").toString();
    }
    QString total() const { return window_.controls().get<QLabel>(u"?TOTALENTRIES")->text(); }
    bool enabled(const char* label) const {
        QWidget* control = window_.control(QString::fromLatin1(label));
        return control != nullptr && control->isEnabled();
    }

    // A left click on row `row` (from 1) of the list.
    void clickRow(int row) {
        QListView* list = window_.list();
        const QModelIndex index = list->model()->index(row - 1, 0);
        ASSERT_TRUE(index.isValid()) << "row " << row;
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        settle();
    }
    // A left click on the tab at `position` (from 1).
    void clickTab(int position) {
        QTabBar* bar = window_.sheet()->tabBar();
        ASSERT_LT(position - 1, bar->count());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(position - 1).center());
        settle();
    }
    // A click on a button (a command button or a letter button) by its label.
    void click(const char* label) {
        auto* button = qobject_cast<QAbstractButton*>(window_.control(QString::fromLatin1(label)));
        ASSERT_NE(button, nullptr) << label;
        ASSERT_TRUE(button->isEnabled()) << label << " is disabled";
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void clickSortByAuthor() { click("?LISTBYSTARS"); }
    // Clicks into an entry field (which begins an edit) and types `text` in place of its own.
    void type(const char* label, const QString& text) {
        QLineEdit* edit = lineEditOf(label);
        ASSERT_NE(edit, nullptr) << label;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(edit, text);
        }
        settle();
    }
    QLineEdit* lineEditOf(const char* label) const {
        QWidget* control = window_.control(QString::fromLatin1(label));
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            return combo->lineEdit();
        }
        return qobject_cast<QLineEdit*>(control);
    }
    // A key pressed on the list.
    void keyOnList(Qt::Key key) {
        window_.list()->setFocus();
        QTest::keyClick(window_.list(), key);
        settle();
    }
    // Posted events (the tab change a routine posts) are delivered.
    static void settle() { QCoreApplication::processEvents(); }

private:
    MainWindow& window_;
};

} // namespace shv::mainwindow::test
