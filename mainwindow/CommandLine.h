#pragma once

#include <QString>

namespace shv::mainwindow {

// The catalogue named on the command line ("shelvarium FILE"), as the program opens and
// remembers it: an absolute path, so that the next start finds it from any folder.
struct CatalogueArgument {
    QString path;    // empty when the argument cannot be used
    QString problem; // what to tell the user then
};

// The remembered path holds at most this many bytes.
constexpr int kMaxCataloguePathBytes = 100;

// Checks a catalogue argument: the file must exist and its absolute path must fit the
// remembered path.
CatalogueArgument catalogueArgument(const QString& argument);

} // namespace shv::mainwindow
