/*
 * Collects one control's declaration through chained calls, so that a window can list its controls
 * as a table. The constructor takes what every row must give; the setters fill in further fields
 * and return the same row. The finished row turns into a ControlDeclaration where one is expected,
 * and its values are passed on unchecked.
 */
#pragma once

#include "platform/ControlTable.h"

#include <QColor>
#include <QRect>
#include <QString>

namespace shv::mainwindow::secondary {

// One row of a window's control table, written as data:
//     ControlRow(ControlKind::String, "?MOV:TITLEKEY", 1, {10, 5, 0, 0}).picture("s80").bold()
// Places are in dialog units; a width or height of 0 leaves the size to the control's content.
class ControlRow {
public:
    ControlRow(platform::ControlKind kind, const QString& label, int fieldNumber, QRect place) {
        declared_.kind = kind;
        declared_.label = label;
        declared_.fieldNumber = fieldNumber;
        declared_.place = place;
    }

    ControlRow& text(const QString& text) {
        declared_.text = text;
        return *this;
    }
    ControlRow& picture(const char* picture) {
        declared_.picture = QString::fromLatin1(picture);
        return *this;
    }
    ControlRow& icon(const char* fileName) {
        declared_.icon = QString::fromLatin1(fileName);
        return *this;
    }
    // Shares the size field with pointSize(): in a chain with both, the later call decides the
    // size.
    ControlRow& font(const char* family, int pointSize) {
        declared_.fontFamily = QString::fromLatin1(family);
        declared_.fontSize = pointSize;
        return *this;
    }
    ControlRow& pointSize(int pointSize) {
        declared_.fontSize = pointSize;
        return *this;
    }
    ControlRow& bold() {
        declared_.bold = true;
        return *this;
    }
    ControlRow& italic() {
        declared_.italic = true;
        return *this;
    }
    ControlRow& colour(const QColor& colour) {
        declared_.colour = colour;
        return *this;
    }
    // Adds to the flags already set, where the other setters replace their value, so repeated
    // calls combine.
    ControlRow& flags(unsigned flags) {
        declared_.flags |= flags;
        return *this;
    }
    ControlRow& spoken(const QString& accessibleName) {
        declared_.accessibleName = accessibleName;
        return *this;
    }

    // Not explicit, so rows can stand directly in a braced list of declarations. It returns a
    // copy, which does not depend on the temporary row.
    operator platform::ControlDeclaration() const { return declared_; }

private:
    platform::ControlDeclaration declared_;
};

} // namespace shv::mainwindow::secondary
