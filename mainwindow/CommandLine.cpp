/*
 * Turns a command-line argument into an absolute path or, failing that, a message for the user;
 * one of the two result strings stays empty.
 */
#include "mainwindow/CommandLine.h"

#include <QFileInfo>

namespace shv::mainwindow {

CatalogueArgument catalogueArgument(const QString& argument) {
    const QFileInfo file(argument);
    const QString path = file.absoluteFilePath();
    if (!file.exists()) {
        return {QString(),
                QStringLiteral("Shelvarium cannot find the catalogue \"%1\".").arg(path)};
    }
    if (file.isDir()) {
        return {QString(), QStringLiteral("\"%1\" is a folder, not a catalogue file.").arg(path)};
    }
    // The limit counts bytes in the local 8-bit encoding: 60 characters of two bytes each measure
    // 120 and are refused.
    if (path.toLocal8Bit().size() > kMaxCataloguePathBytes) {
        return {QString(),
                QStringLiteral("The path \"%1\" is longer than %2 characters, which is more than "
                               "Shelvarium can remember. Move the catalogue to a folder with a "
                               "shorter path and open it from there.")
                    .arg(path)
                    .arg(kMaxCataloguePathBytes)};
    }
    return {path, QString()};
}

} // namespace shv::mainwindow
