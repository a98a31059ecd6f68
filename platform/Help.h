#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace shv::platform {

// The help window for "Book.hlp": Shelvarium's own pages, with a contents list, a full-text
// search and links between the pages. It is one window, not modal, raised again when it is
// already open. The topic is a page name ("adding", "finding.html", ...); "search" opens the
// search; an empty or unknown topic opens the contents.
void showHelp(QWidget* parent, const QString& topic = {});

// Makes F1 in the window (and its children) open the help at the given topic.
void installHelpKey(QWidget* window, const QString& topic = {});

// The pages in the order of the contents: names ("index", "adding", ...) and titles.
QStringList helpPages();
QString helpPageTitle(const QString& page);
// The pages holding every word of the text, without regard to letter case, in contents order.
QStringList searchHelp(const QString& words);

// The help window while it is open (for tests), or nullptr.
QWidget* openHelpWindow();

} // namespace shv::platform
