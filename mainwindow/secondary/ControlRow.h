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
        spec_.kind = kind;
        spec_.label = label;
        spec_.fieldNumber = fieldNumber;
        spec_.place = place;
    }

    ControlRow& text(const QString& text) {
        spec_.text = text;
        return *this;
    }
    ControlRow& picture(const char* picture) {
        spec_.picture = QString::fromLatin1(picture);
        return *this;
    }
    ControlRow& icon(const char* fileName) {
        spec_.icon = QString::fromLatin1(fileName);
        return *this;
    }
    ControlRow& font(const char* family, int pointSize) {
        spec_.fontFamily = QString::fromLatin1(family);
        spec_.fontSize = pointSize;
        return *this;
    }
    ControlRow& pointSize(int pointSize) {
        spec_.fontSize = pointSize;
        return *this;
    }
    ControlRow& bold() {
        spec_.bold = true;
        return *this;
    }
    ControlRow& italic() {
        spec_.italic = true;
        return *this;
    }
    ControlRow& colour(const QColor& colour) {
        spec_.colour = colour;
        return *this;
    }
    ControlRow& flags(unsigned flags) {
        spec_.flags |= flags;
        return *this;
    }
    ControlRow& spoken(const QString& accessibleName) {
        spec_.accessibleName = accessibleName;
        return *this;
    }

    operator platform::ControlSpec() const { return spec_; }

private:
    platform::ControlSpec spec_;
};

} // namespace shv::mainwindow::secondary
