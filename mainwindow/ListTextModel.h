#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <functional>
#include <string_view>

namespace shv::mainwindow {

// The rows of a list control over one of the main window's in-memory lists: the text of each
// entry is read on demand, when the control paints or measures that row, so a list of 100,000
// books costs only the rows on screen. The list changes under the model only between
// beginChange() and endChange().
class ListTextModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `count` gives the number of entries; `text` the Windows-1252 text of the entry at a
    // position from 1 (trailing blanks are dropped for display).
    using Count = std::function<std::size_t()>;
    using Text = std::function<std::string_view(std::size_t position)>;
    ListTextModel(Count count, Text text, QObject* parent = nullptr);

    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }
    // The list has changed under the model (between two user actions): every view reads it
    // again.
    void refresh() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Count count_;
    Text text_;
};

} // namespace shv::mainwindow
