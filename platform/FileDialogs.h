#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace shv::platform {

// The open-file and save-file dialogs. Filter lists are written as the layouts write them:
// descriptions and patterns alternating, separated by vertical bars, several patterns of one
// description separated by ';' ("Gif|*.GIF|JPEG|*.jpg;*.jpeg|ALL|*.*"). Patterns match without
// regard to letter case, and "*.*" matches every file, also one without a dot in its name.
// The start path is a folder, or a file whose folder opens with the file's name filled in.
// The result is the chosen file's path, or an empty text when the user cancelled.
QString openFileDialog(QWidget* parent, const QString& title, const QString& filterList,
                       const QString& startPath);
// Asks before replacing an existing file. A name typed without an extension gets the one of
// the chosen filter's first pattern, in lower case (none for "*.*").
QString saveFileDialog(QWidget* parent, const QString& title, const QString& filterList,
                       const QString& startPath);

// One filter of a list: its description and its patterns as written.
struct FileFilter {
    QString description;
    QStringList patterns;
};
// Descriptions without a pattern, and empty entries, are left out.
std::vector<FileFilter> parseFilterList(const QString& filterList);
// A filter as the toolkit's dialogs take it: "Gif (*.[gG][iI][fF])".
QString toolkitNameFilter(const FileFilter& filter);
// The extension a saved name gets from the filter: "*.CSV" gives "csv"; "*.*" gives none.
QString defaultSuffix(const FileFilter& filter);

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filterList;
    QString startPath;
};

// Tests answer file dialogs without a modal loop by putting a presenter in their place.
class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    virtual QString present(QWidget* parent, const FileDialogRequest& request) = 0;
};
// nullptr puts the real dialogs back. Returns the presenter in place before.
FileDialogPresenter* setFileDialogPresenter(FileDialogPresenter* presenter);

// For tests: puts itself in place while it lives, records every request and answers with the
// queued paths in order; an empty queue answers as a cancelled dialog (empty text).
class RecordingFileDialogPresenter : public FileDialogPresenter {
public:
    RecordingFileDialogPresenter();
    ~RecordingFileDialogPresenter() override;
    RecordingFileDialogPresenter(const RecordingFileDialogPresenter&) = delete;
    RecordingFileDialogPresenter& operator=(const RecordingFileDialogPresenter&) = delete;

    QString present(QWidget* parent, const FileDialogRequest& request) override;
    void answer(const QString& path) { answers_.push_back(path); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

private:
    FileDialogPresenter* previous_ = nullptr;
    std::deque<QString> answers_;
    std::vector<FileDialogRequest> requests_;
};

} // namespace shv::platform
