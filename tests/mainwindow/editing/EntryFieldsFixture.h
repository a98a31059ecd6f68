#pragma once

// The real main window (offscreen, active, with the default captions beside its entries) and
// its entry fields bound to a record buffer; message boxes are answered by a recorder.
#include "catalogue/BookRecord.h"
#include "catalogue/DayNumber.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/FieldCaptions.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/editing/EntryFields.h"
#include "platform/RecordingMessagePresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace shv::mainwindow::editing::test {

inline std::string dayDigits(int year, int month, int day) {
    return std::to_string(catalogue::dayNumber(year, month, day).value());
}

inline bool sameBytes(const catalogue::BookRecord& a, const catalogue::BookRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A book with something in every entry field.
inline catalogue::BookRecord filledBook() {
    catalogue::BookRecord book;
    book.TITLE = "Pride and Prejudice";
    book.CATEGORY = "Fiction";
    book.AUTHOR = "Jane Austen";
    book.REVIEW = "classic";
    book.LOCATION = "Hall shelf";
    book.LENGTH = "432 pages";
    book.EDITION = "Second";
    (void)book.VALUE.set(catalogue::Decimal::parse("1234.50").value());
    book.ISBN = "978-0-14-143951-8";
    book.COPYDATE = "1813";
    book.PRINTDATE = "2003";
    book.CUSTOM1 = "gift";
    book.PUBLISHER = "Penguin";
    book.CUSTOM2 = "paperback";
    book.CONDITION = "good";
    (void)book.BUYPRICE.set(catalogue::Decimal::parse("7.99").value());
    book.RATING = "****";
    book.BUYDATE = dayDigits(2019, 3, 9);
    book.CONTENTS = "Notes stay as they are.";
    return book;
}

class EntryFieldsFixture : public ::testing::Test {
protected:
    EntryFieldsFixture() {
        catalogue::SettingsVariables settings;
        settings.forEachCaption([](const catalogue::CaptionSetting& setting, auto&, auto& FIELD) {
            FIELD = setting.defaultText;
        });
        ColonCaptions captions;
        FIELDCOMMA(settings, captions);
        window.showCaptions(captions, settings);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        fields().bind(&MOV);
    }

    EntryFields& fields() { return window.entryFields(); }

    QWidget* control(const QString& label) const {
        QWidget* widget = window.control(label);
        EXPECT_NE(widget, nullptr) << label.toStdString();
        return widget;
    }
    // Where a field's text is typed: the entry itself, or the line of a drop-down combination.
    QLineEdit* edit(const QString& label) const {
        QWidget* widget = control(label);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            return combo->lineEdit();
        }
        return qobject_cast<QLineEdit*>(widget);
    }
    QString text(const QString& label) const { return edit(label)->text(); }

    void display(const catalogue::BookRecord& book) {
        MOV = book;
        fields().show(MOV);
    }

    // The user clicks into a field and types over its text, character by character (any
    // character, as an input method would bring it).
    void typeOver(const QString& label, const QString& typed) {
        QWidget* widget = control(label);
        QTest::mouseClick(edit(label), Qt::LeftButton);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Delete);
        for (const QChar character : typed) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }
    // The user presses Tab to leave the focused field; the field's text is read once the
    // focus has settled.
    void pressTab() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    QString focused() const {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget->objectName() : QString();
    }

    MainWindow window;
    catalogue::BookRecord MOV;
    platform::RecordingMessagePresenter boxes;
    bool active = false;
};

} // namespace shv::mainwindow::editing::test

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
