#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

namespace shv::mainwindow::secondary::testing {

// The places a window's layout declares, converted the way every window converts them.
inline platform::DialogUnits windowUnits() {
    return platform::DialogUnits(platform::windowFont());
}

inline QWidget* find(const QWidget& window, const QString& label) {
    QWidget* widget = window.findChild<QWidget*>(label);
    EXPECT_NE(widget, nullptr) << "no control " << label.toStdString();
    return widget;
}

// A control stands at its declared place (dialog units); a width or height of 0 is not checked
// (the control sizes itself to its content).
inline void expectPlace(const QWidget& window, const QString& label, QRect unitsPlace) {
    const QWidget* widget = find(window, label);
    if (widget == nullptr) {
        return;
    }
    const QRect pixels = windowUnits().rect(unitsPlace);
    SCOPED_TRACE(label.toStdString());
    EXPECT_EQ(widget->pos(), pixels.topLeft());
    if (unitsPlace.width() > 0) {
        EXPECT_EQ(widget->width(), pixels.width());
    }
    if (unitsPlace.height() > 0) {
        EXPECT_EQ(widget->height(), pixels.height());
    }
}

inline void expectClientSize(const SecondaryWindow& window, QSize units) {
    EXPECT_EQ(window.sizeInUnits(), units);
    EXPECT_EQ(window.size(), windowUnits().size(units));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window keeps its size";
}

inline QString textOf(const QWidget& window, const QString& label) {
    if (const auto* widget = window.findChild<QLabel*>(label)) {
        return widget->text();
    }
    ADD_FAILURE() << "no text control " << label.toStdString();
    return {};
}

inline QColor textColour(const QWidget& window, const QString& label) {
    const QWidget* widget = find(window, label);
    return widget != nullptr ? widget->palette().color(QPalette::WindowText) : QColor();
}

struct FontExpectation {
    QString family; // installed family; empty: the window font's
    int pointSize;
    bool bold;
    bool italic;
};

inline void expectFont(const QWidget& window, const QString& label, const FontExpectation& font) {
    const QWidget* widget = find(window, label);
    if (widget == nullptr) {
        return;
    }
    SCOPED_TRACE(label.toStdString());
    const QString family = font.family.isEmpty() ? platform::windowFont().family() : font.family;
    EXPECT_EQ(widget->font().family(), family);
    EXPECT_EQ(widget->font().pointSize(), font.pointSize);
    EXPECT_EQ(widget->font().bold(), font.bold);
    EXPECT_EQ(widget->font().italic(), font.italic);
}

// The icon every secondary window carries.
inline void expectBookIcon(const QWidget& window) {
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(window.windowIcon().pixmap(16, 16).isNull());
}

// Types text as key presses, also characters that have no key of their own (QTest's key clicks
// take only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString typed = text.mid(i, length);
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &release);
    }
}

inline void showAndWait(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

} // namespace shv::mainwindow::secondary::testing
