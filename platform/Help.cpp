/*
 * Shows the program's help pages, which are HTML in the Qt resources, in one window with a
 * contents list, a search and a browser. Calls come in through showHelp, and the window turns the
 * topic into a page name with pageOf. A page change starts in showPage or in the browser itself
 * (links, back, forward); the browser's sourceChanged signal then runs followPage, which brings
 * the contents list and the title into line. The search words are kept to mark a match on pages
 * opened later.
 */
#include "platform/Help.h"

#include "platform/Artwork.h"
#include "platform/Fonts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace, so it has to be used outside the
// namespaces below; inside them it would not link.
static void registerHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace shv::platform {

namespace {

// The pages in the order of the contents.
constexpr const char* pageNames[] = {"index",      "window",  "adding",   "editing",
                                     "finding",    "lending", "pictures", "printing",
                                     "converting", "files",   "settings", "keys"};

// The resources are registered on the first call, once even with several threads, so pages have to
// be reached through this function. "index" gives ":/help/index.html".
QString pagePath(const QString& page) {
    static std::once_flag registered;
    std::call_once(registered, registerHelpResources);
    return QStringLiteral(":/help/%1.html").arg(page);
}

QString pageHtml(const QString& page) {
    QFile file(pagePath(page));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The rich-text document drops the markup, so a search for "table" or "h1" does not hit tags.
QString pageText(const QString& page) {
    QTextDocument document;
    document.setHtml(pageHtml(page));
    return document.toPlainText();
}

// "Finding.HTML" and "finding" name the same page; nothing else does.
QString pageOf(const QString& topic) {
    // Trimmed and lower-cased first, so suffix and names compare without regard to case: "
    // Finding.HTML " becomes "finding.html", then "finding" once its last 5 characters are cut.
    // The result is a name from pageNames or empty.
    QString name = topic.trimmed().toLower();
    if (name.endsWith(QLatin1String(".html"))) {
        name.chop(5);
    }
    for (const char* page : pageNames) {
        if (name == QLatin1String(page)) {
            return name;
        }
    }
    return {};
}

constexpr int kPageTextPoints = 10;

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
        setObjectName(QStringLiteral("helpWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Shelvarium Help"));
        setWindowIcon(artworkIcon(u"book.ico"));
        // The family of every other window; the pages a little larger, for reading.
        setFont(windowFont());

        auto* back =
            toolButton(QStringLiteral("helpBack"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
        auto* forward = toolButton(QStringLiteral("helpForward"), QStringLiteral("Forward"),
                                   QStyle::SP_ArrowForward);
        auto* home = toolButton(QStringLiteral("helpContents"), QStringLiteral("Contents"),
                                QStyle::SP_CustomBase);
        auto* bar = new QHBoxLayout;
        bar->addWidget(back);
        bar->addWidget(forward);
        bar->addWidget(home);
        bar->addStretch();

        tabs_ = new QTabWidget(this);
        tabs_->setObjectName(QStringLiteral("helpTabs"));
        contents_ = new QListWidget(tabs_);
        contents_->setObjectName(QStringLiteral("helpContentsList"));
        contents_->setAccessibleName(QStringLiteral("Contents"));
        contents_->setWordWrap(true);
        contents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (const char* page : pageNames) {
            auto* item = new QListWidgetItem(helpPageTitle(QLatin1String(page)), contents_);
            item->setData(Qt::UserRole, QString::fromLatin1(page));
        }
        // This tab has to stay at index 0 and the search tab at index 1, as open() selects them by
        // number.
        tabs_->addTab(contents_, QStringLiteral("&Contents"));

        auto* searchPage = new QWidget(tabs_);
        auto* searchLayout = new QVBoxLayout(searchPage);
        auto* prompt = new QLabel(QStringLiteral("&Words to find:"), searchPage);
        query_ = new QLineEdit(searchPage);
        query_->setObjectName(QStringLiteral("helpSearchText"));
        query_->setAccessibleName(QStringLiteral("Words to find"));
        query_->setClearButtonEnabled(true);
        prompt->setBuddy(query_);
        results_ = new QListWidget(searchPage);
        results_->setObjectName(QStringLiteral("helpSearchResults"));
        results_->setAccessibleName(QStringLiteral("Pages found"));
        status_ = new QLabel(searchPage);
        status_->setObjectName(QStringLiteral("helpSearchStatus"));
        status_->setWordWrap(true);
        searchLayout->addWidget(prompt);
        searchLayout->addWidget(query_);
        searchLayout->addWidget(status_);
        searchLayout->addWidget(results_, 1);
        tabs_->addTab(searchPage, QStringLiteral("&Search"));

        browser_ = new QTextBrowser(this);
        browser_->setObjectName(QStringLiteral("helpPage"));
        browser_->setAccessibleName(QStringLiteral("Help page"));
        browser_->setOpenExternalLinks(false);
        browser_->setSearchPaths({QStringLiteral(":/help")});
        browser_->setFont(mappedFont(QString(), kPageTextPoints));
        browser_->document()->setDefaultStyleSheet(
            QStringLiteral("h1 { color: #1f3a70; } h2 { color: #1f3a70; } "
                           "a { color: #2a56a8; } th { background: #e8edf6; }"));

        auto* splitter = new QSplitter(this);
        splitter->addWidget(tabs_);
        splitter->addWidget(browser_);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({250, 570});

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(splitter, 1);
        resize(820, 600);

        connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
        connect(home, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("index")); });
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
        connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::followPage);
        connect(contents_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
            if (item != nullptr) {
                showPage(item->data(Qt::UserRole).toString());
            }
        });
        connect(query_, &QLineEdit::textChanged, this, &HelpWindow::search);
        // Depending on the desktop's settings one click can send both signals. The second
        // openResult does no harm: the page is already shown and the search starts again from its
        // top.
        connect(results_, &QListWidget::itemActivated, this, &HelpWindow::openResult);
        connect(results_, &QListWidget::itemClicked, this, &HelpWindow::openResult);
        back->setEnabled(false);
        forward->setEnabled(false);
    }

    // "search" is handled before pageOf, which does not know it. It leaves the page shown in place
    // and loads "index" when the browser is still blank. Other topics select the contents tab, and
    // an unknown one ends at "index".
    void open(const QString& topic) {
        if (topic.trimmed().compare(QLatin1String("search"), Qt::CaseInsensitive) == 0) {
            if (browser_->source().isEmpty()) {
                showPage(QStringLiteral("index"));
            }
            tabs_->setCurrentIndex(1);
            query_->setFocus();
            query_->selectAll();
            return;
        }
        const QString page = pageOf(topic);
        tabs_->setCurrentIndex(0);
        showPage(page.isEmpty() ? QStringLiteral("index") : page);
    }

private:
    QToolButton* toolButton(const QString& name, const QString& text, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(text);
        button->setAccessibleName(text);
        if (icon != QStyle::SP_CustomBase) {
            button->setIcon(style()->standardIcon(icon));
        }
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    }

    void showPage(const QString& page) {
        // "qrc" in front of ":/help/keys.html" makes the URL "qrc:/help/keys.html". The comparison
        // keeps a page already shown from being set again, which would scroll it back to its top.
        const QUrl url(QStringLiteral("qrc") + pagePath(page));
        if (browser_->source() != url) {
            browser_->setSource(url);
        }
    }

    // Keeps the contents list on the page shown, however it was reached.
    void followPage(const QUrl& url) {
        // fileName() leaves out the path and an anchor: "qrc:/help/finding.html#dates" gives
        // "finding.html", which pageOf turns into "finding".
        const QString page = pageOf(url.fileName());
        for (int row = 0; row < contents_->count(); ++row) {
            if (contents_->item(row)->data(Qt::UserRole).toString() == page) {
                // Without the blocker the new row would send currentItemChanged, whose handler
                // calls showPage; a page reached at an anchor would then be set anew without it
                // and lose its place.
                const QSignalBlocker quiet(contents_);
                contents_->setCurrentRow(row);
            }
        }
        setWindowTitle(QStringLiteral("Shelvarium Help - ") + helpPageTitle(page));
        // Marks a match of the first search word, so "lend book" looks for "lend". find() takes
        // one run of text, and the words need not stand side by side on the page.
        if (!lastQuery_.isEmpty()) {
            browser_->find(lastQuery_.split(u' ', Qt::SkipEmptyParts).value(0));
        }
    }

    // Runs on each change of the search box. simplified() trims the ends and joins inner blanks,
    // so a text of blanks counts as empty.
    void search(const QString& words) {
        results_->clear();
        lastQuery_ = words.simplified();
        if (lastQuery_.isEmpty()) {
            status_->clear();
            return;
        }
        const QStringList pages = searchHelp(lastQuery_);
        for (const QString& page : pages) {
            auto* item = new QListWidgetItem(helpPageTitle(page), results_);
            item->setData(Qt::UserRole, page);
        }
        status_->setText(pages.isEmpty()     ? QStringLiteral("No page holds these words.")
                         : pages.size() == 1 ? QStringLiteral("1 page found.")
                                             : QStringLiteral("%1 pages found.").arg(pages.size()));
    }

    void openResult(QListWidgetItem* item) {
        if (item == nullptr) {
            return;
        }
        const QString page = item->data(Qt::UserRole).toString();
        showPage(page);
        // find() searches from the cursor onwards; without the move to the start, a second click
        // on the same result would go on to the next match. It also undoes the step already made
        // by followPage.
        browser_->moveCursor(QTextCursor::Start);
        browser_->find(lastQuery_.split(u' ', Qt::SkipEmptyParts).value(0));
    }

    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* query_ = nullptr;
    QListWidget* results_ = nullptr;
    QLabel* status_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QString lastQuery_;
};

// Turns null by itself when the window is deleted on closing, so the next showHelp builds a new
// one instead of using a dangling pointer.
QPointer<HelpWindow> theWindow;

} // namespace

QStringList helpPages() {
    QStringList pages;
    for (const char* page : pageNames) {
        pages << QString::fromLatin1(page);
    }
    return pages;
}

// The dot does not match a line break, so a title spread over several lines is not found and the
// page's name is returned in its place. An unknown page gives an empty string.
QString helpPageTitle(const QString& page) {
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString name = pageOf(page);
    if (name.isEmpty()) {
        return {};
    }
    const auto match = title.match(pageHtml(name));
    return match.hasMatch() ? match.captured(1).trimmed() : name;
}

// Words are looked for as parts of the text, so "lend" also matches "lending", and their order
// does not matter. The early return is needed because "all" starts as true: without words the loop
// would accept every page.
QStringList searchHelp(const QString& words) {
    const QStringList wanted = words.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList found;
    if (wanted.isEmpty()) {
        return found;
    }
    for (const char* page : pageNames) {
        const QString text = pageText(QString::fromLatin1(page));
        bool all = true;
        for (const QString& word : wanted) {
            all = all && text.contains(word, Qt::CaseInsensitive);
        }
        if (all) {
            found << QString::fromLatin1(page);
        }
    }
    return found;
}

void showHelp(QWidget* parent, const QString& topic) {
    if (theWindow == nullptr) {
        // Owned by the top-level window it was opened from, so it closes with the program.
        theWindow = new HelpWindow(parent != nullptr ? parent->window() : nullptr);
    }
    theWindow->open(topic);
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
}

// The shortcut is a child of the window and goes with it; the lambda holds its own copy of the
// topic.
void installHelpKey(QWidget* window, const QString& topic) {
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window,
                     [window, topic] { showHelp(window, topic); });
}

QWidget* openHelpWindow() {
    return theWindow.data();
}

} // namespace shv::platform
