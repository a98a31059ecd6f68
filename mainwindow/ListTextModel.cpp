/*
 * Answers a view's questions about row count and text through two callbacks, keeping no copy of
 * the entries.
 */
#include "mainwindow/ListTextModel.h"

#include "catalogue/Windows1252.h"
#include "storage/table/Blanks.h"

#include <limits>

namespace shv::mainwindow {

ListTextModel::ListTextModel(Count count, Text text, QObject* parent)
    : QAbstractListModel(parent), count_(std::move(count)), text_(std::move(text)) {}

int ListTextModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    const std::size_t entries = count_();
    // Qt counts rows in int, so a larger count is held at the int maximum instead of turning
    // negative.
    return entries > static_cast<std::size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(entries);
}

QVariant ListTextModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)) {
        return {};
    }
    // Rows start at 0 and positions at 1: row 0 reads the entry at position 1.
    const std::string_view bytes = text_(static_cast<std::size_t>(index.row()) + 1);
    return QString::fromStdString(
        catalogue::windows1252ToUtf8(storage::withoutTrailingBlanks(bytes)));
}

} // namespace shv::mainwindow
