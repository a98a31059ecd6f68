#pragma once

#include "mainwindow/menus/MenuContext.h"

#include <QString>

namespace shv::mainwindow::menus {

// The file dialogs of the File menu: their titles and filter lists.
inline const QString kNewFileTitle = QStringLiteral("Create a New Shelvarium File");
inline const QString kNewFileFilter = QStringLiteral("Shelvarium|*.SHV|ALL|*.*");
inline const QString kOpenFileTitle = QStringLiteral("Open a Different Shelvarium File");
inline const QString kSaveAsTitle = QStringLiteral("Save Shelvarium File As ...");
inline const QString kShelvariumFilter = QStringLiteral("Shelvarium|*.shv|ALL|*.*");

// The longest catalogue path REELVARIUMFILE holds, in bytes.
constexpr int kLongestCataloguePath = 100;

// File, New: the save dialog on REELVARIUMFILE; when the user accepts, the table is closed, a
// new catalogue holding only its header record is made at the chosen path and loaded.
void FILENEW(const MenuContext& context);
// File, Open: the open dialog on REELVARIUMFILE; when the user accepts, that catalogue is
// loaded in place of the open one.
void FILEOPEN(const MenuContext& context);
// File, Save As: the save dialog on CHANGEFILE; when the user accepts, the catalogue is closed
// and copied there ("Can't Close Shelvarium", "Can't Copy Shelvarium" on failure) and the copy
// is loaded and remembered from then on.
void FILESAVEAS(const MenuContext& context);

// Whether `path` fits REELVARIUMFILE; when it does not, a box under `title` says so and the
// command changes nothing (a path cut short would name another file).
bool pathFits(QWidget* window, const QString& title, const QString& path);

} // namespace shv::mainwindow::menus
