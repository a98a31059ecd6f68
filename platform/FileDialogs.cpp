/*
 * Shows open and save dialogs for layouts and returns the chosen path. Both entry points pack
 * their arguments into a request and pass it to show, which gives it to the installed presenter
 * or, without one, runs a modal QFileDialog. On that second path the filter list is parsed, each
 * filter is rewritten in the toolkit's notation, and when saving the default suffix follows the
 * selected filter. The presenter is one process-wide pointer, read on each call and not locked.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace shv::platform {

namespace {

// Not owned here, so a presenter must be taken out again before it is destroyed.
FileDialogPresenter* currentPresenter = nullptr;

// "*.GIF" -> "*.[gG][iI][fF]": the dialogs of some desktops compare patterns with letter case.
QString caseInsensitivePattern(const QString& pattern) {
    // As a glob, "*.*" would ask for a dot and hide a file such as README.
    if (pattern == QLatin1String("*.*")) {
        return QStringLiteral("*");
    }
    QString result;
    for (const QChar character : pattern) {
        // Characters without two cases stay as they are: "*.mp3" becomes "*.[mM][pP]3".
        if (character.isLetter() && character.toLower() != character.toUpper()) {
            result += u'[';
            result += character.toLower();
            result += character.toUpper();
            result += u']';
        } else {
            result += character;
        }
    }
    return result;
}

void configure(QFileDialog& dialog, const FileDialogRequest& request,
               const std::vector<FileFilter>& filters) {
    dialog.setWindowTitle(request.title);
    // Only the descriptions are shown; the patterns are spelled out for matching.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList nameFilters;
    for (const FileFilter& filter : filters) {
        nameFilters << toolkitNameFilter(filter);
    }
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
    }
    const QFileInfo start(request.startPath);
    if (request.startPath.isEmpty()) {
        return;
    }
    // Only an existing folder passes this test. A path to a missing one is taken as a file:
    // "/data/new" opens /data with "new" filled in.
    if (start.isDir()) {
        dialog.setDirectory(start.absoluteFilePath());
    } else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
}

QString realDialog(QWidget* parent, const FileDialogRequest& request) {
    const std::vector<FileFilter> filters = parseFilterList(request.filterList);
    QFileDialog dialog(parent);
    configure(dialog, request, filters);
    if (request.mode == FileDialogRequest::Mode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog names the chosen filter in full or by its description alone.
        const auto updateSuffix = [&dialog, &filters](const QString& chosen) {
            // Stays empty when no filter matches or the filter has no plain extension, which
            // clears the suffix left by the earlier choice.
            QString suffix;
            for (const FileFilter& filter : filters) {
                if (chosen == toolkitNameFilter(filter) || chosen == filter.description) {
                    suffix = defaultSuffix(filter);
                    break;
                }
            }
            dialog.setDefaultSuffix(suffix);
        };
        // The signal reports later changes only, so the direct call after it covers the filter
        // selected at the start.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, updateSuffix);
        updateSuffix(dialog.selectedNameFilter());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString show(QWidget* parent, const FileDialogRequest& request) {
    if (currentPresenter != nullptr) {
        return currentPresenter->present(parent, request);
    }
    return realDialog(parent, request);
}

} // namespace

std::vector<FileFilter> parseFilterList(const QString& filterList) {
    std::vector<FileFilter> filters;
    // Empty parts are kept, as dropping one would shift the later descriptions onto patterns.
    // "Gif|*.GIF|JPEG" splits into three parts, and the loop stops before the unpaired third.
    const QStringList parts = filterList.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter filter;
        filter.description = parts[i].trimmed();
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            if (!pattern.trimmed().isEmpty()) {
                filter.patterns << pattern.trimmed();
            }
        }
        if (filter.patterns.isEmpty()) {
            continue;
        }
        if (filter.description.isEmpty()) {
            filter.description = filter.patterns.join(u' ');
        }
        filters.push_back(filter);
    }
    return filters;
}

QString toolkitNameFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : filter.patterns) {
        patterns << caseInsensitivePattern(pattern);
    }
    // Parentheses in a description would be read as the pattern list.
    QString description = filter.description;
    description.replace(u'(', u'[').replace(u')', u']');
    return description + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QString defaultSuffix(const FileFilter& filter) {
    if (filter.patterns.isEmpty()) {
        return {};
    }
    const QString& first = filter.patterns.constFirst();
    if (!first.startsWith(QLatin1String("*.")) || first.size() < 3) {
        return {};
    }
    const QString suffix = first.mid(2);
    // A wildcard cannot be part of a real name: "*.*" leaves "*" and "*.ht?" leaves "ht?", so both
    // give no suffix, while "*.tar.gz" gives "tar.gz".
    if (suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'[')) {
        return {};
    }
    // Names made here follow the desktop's lower-case habit ("*.SHV" makes "books.shv").
    return suffix.toLower();
}

QString openFileDialog(QWidget* parent, const QString& title, const QString& filterList,
                       const QString& startPath) {
    return show(parent, {FileDialogRequest::Mode::Open, title, filterList, startPath});
}

QString saveFileDialog(QWidget* parent, const QString& title, const QString& filterList,
                       const QString& startPath) {
    return show(parent, {FileDialogRequest::Mode::Save, title, filterList, startPath});
}

FileDialogPresenter* setFileDialogPresenter(FileDialogPresenter* presenter) {
    FileDialogPresenter* previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}

RecordingFileDialogPresenter::RecordingFileDialogPresenter()
    : previous_(setFileDialogPresenter(this)) {}

// Presenters nest like a stack: each puts back the one it found, so they must be destroyed in the
// reverse order of their creation.
RecordingFileDialogPresenter::~RecordingFileDialogPresenter() {
    setFileDialogPresenter(previous_);
}

QString RecordingFileDialogPresenter::present(QWidget* /*parent*/,
                                              const FileDialogRequest& request) {
    // Recorded before the queue is looked at, so requests answered as cancelled are listed too.
    requests_.push_back(request);
    if (answers_.empty()) {
        return {};
    }
    QString path = answers_.front();
    answers_.pop_front();
    return path;
}

} // namespace shv::platform
