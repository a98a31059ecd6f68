/*
 * Chooses a font family for the name a layout declares and builds the QFont from it. A name found
 * in the table is reduced to sans, serif or mono, and that kind leads to the matching Liberation
 * family or, if it is not installed, to a desktop font. Names outside the table are kept when
 * installed and otherwise become sans. The lookups ask Qt's font database, so a QGuiApplication
 * must exist first.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <array>

namespace shv::platform {

namespace {

enum class Kind { Sans, Serif, Mono };

// Also stands in for a declared size of 0 or less.
constexpr int windowPointSize = 8;

struct FamilyKind {
    const char* declared;
    Kind kind;
};

// Compared without regard to case. "Ariel" is how some layouts spell Arial.
constexpr std::array declaredFamilies{
    FamilyKind{"MS Sans Serif", Kind::Sans},
    FamilyKind{"Microsoft Sans Serif", Kind::Sans},
    FamilyKind{"MS Shell Dlg", Kind::Sans},
    FamilyKind{"MS Shell Dlg 2", Kind::Sans},
    FamilyKind{"System", Kind::Sans},
    FamilyKind{"Arial", Kind::Sans},
    FamilyKind{"Ariel", Kind::Sans},
    FamilyKind{"Arial Narrow", Kind::Sans},
    FamilyKind{"Helvetica", Kind::Sans},
    FamilyKind{"Tahoma", Kind::Sans},
    FamilyKind{"Verdana", Kind::Sans},
    FamilyKind{"Small Fonts", Kind::Sans},
    FamilyKind{"Times New Roman", Kind::Serif},
    FamilyKind{"Times", Kind::Serif},
    FamilyKind{"MS Serif", Kind::Serif},
    FamilyKind{"Georgia", Kind::Serif},
    FamilyKind{"Courier New", Kind::Mono},
    FamilyKind{"Courier", Kind::Mono},
    FamilyKind{"Lucida Console", Kind::Mono},
    FamilyKind{"Terminal", Kind::Mono},
    FamilyKind{"Fixedsys", Kind::Mono},
};

QString liberationFamily(Kind kind) {
    switch (kind) {
    case Kind::Serif:
        return QStringLiteral("Liberation Serif");
    case Kind::Mono:
        return QStringLiteral("Liberation Mono");
    case Kind::Sans:
        break;
    }
    return QStringLiteral("Liberation Sans");
}

QString desktopFamily(Kind kind) {
    switch (kind) {
    case Kind::Serif: {
        // A QFont holds only what is asked for; QFontInfo tells which family it was matched to.
        QFont serif;
        serif.setStyleHint(QFont::Serif);
        return QFontInfo(serif).family();
    }
    case Kind::Mono:
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    case Kind::Sans:
        break;
    }
    return QGuiApplication::font().family();
}

QString installedFamily(Kind kind) {
    const QString liberation = liberationFamily(kind);
    return QFontDatabase::hasFamily(liberation) ? liberation : desktopFamily(kind);
}

QFont::StyleHint styleHint(Kind kind) {
    switch (kind) {
    case Kind::Serif:
        return QFont::Serif;
    case Kind::Mono:
        return QFont::Monospace;
    case Kind::Sans:
        break;
    }
    return QFont::SansSerif;
}

// An unknown name yields Sans just as a listed one can, so mappedFamily asks isDeclaredFamily
// first to tell the two apart.
Kind kindOf(const QString& declaredFamily) {
    const QString family = declaredFamily.trimmed();
    for (const FamilyKind& entry : declaredFamilies) {
        if (family.compare(QLatin1String(entry.declared), Qt::CaseInsensitive) == 0) {
            return entry.kind;
        }
    }
    return Kind::Sans;
}

bool isDeclaredFamily(const QString& declaredFamily) {
    const QString family = declaredFamily.trimmed();
    for (const FamilyKind& entry : declaredFamilies) {
        if (family.compare(QLatin1String(entry.declared), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

QString mappedFamily(const QString& declaredFamily) {
    if (declaredFamily.trimmed().isEmpty()) {
        return installedFamily(Kind::Sans);
    }
    // The table comes before the installed fonts, so with Liberation Sans present "Arial" maps to
    // it even where Arial itself is installed. Case and outer spaces do not matter: " courier NEW
    // " counts as Mono.
    if (isDeclaredFamily(declaredFamily)) {
        return installedFamily(kindOf(declaredFamily));
    }
    // A family the table does not know is used as it is when installed.
    if (QFontDatabase::hasFamily(declaredFamily.trimmed())) {
        return declaredFamily.trimmed();
    }
    return installedFamily(Kind::Sans);
}

QFont windowFont() {
    return mappedFont(QString(), windowPointSize);
}

QFont mappedFont(const QString& declaredFamily, int pointSize, bool bold, bool italic,
                 bool underline) {
    QFont font(mappedFamily(declaredFamily));
    // The hint guides Qt's substitution if the family cannot be matched. A family kept under its
    // own name because the table lacks it gets the sans-serif hint, even if it is a serif face.
    font.setStyleHint(styleHint(kindOf(declaredFamily)));
    font.setPointSize(pointSize > 0 ? pointSize : windowPointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace shv::platform
