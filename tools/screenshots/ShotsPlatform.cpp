// Scenes of the platform layer: the program's icon set and the help window.
#include "platform/Artwork.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "platform/Help.h"
#include "tools/screenshots/SceneRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;
namespace platform = shv::platform;

// An artwork file and the text shown under its button. The tool bar group reads both, while the
// size group labels each icon with its file name.
struct ToolIcon {
    const char* file;
    const char* caption;
};

constexpr ToolIcon toolBar[] = {
    {"book.ICO", "ADD"},    {"bookcopy.ICO", "COPY"},  {"cancel.ICO", "DELETE"},
    {"save.ICO", "SAVE"},   {"undo.ICO", "UNDO"},      {"bookFind.ICO", "FIND"},
    {"write.ico", "NOTES"}, {"aabook.ico", "LIBRARY"},
};

constexpr ToolIcon others[] = {
    {"present.ico", "present"}, {"print.ico", "print"},     {"exit.ico", "exit"},
    {"zoom.ico", "zoom"},       {"magnify.cur", "pointer"},
};

// A label showing one artwork file at the given size in logical pixels. The parent's pixel ratio
// goes along with the size, so the parent must not be null. The parent owns the label and deletes
// it.
QLabel* picture(const QString& file, QSize size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(platform::artworkPixmap(file, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Builds one window with four groups stacked from top to bottom. Everything made with new here
// gets a parent or is added to a layout, so deleting the window frees it all.
std::unique_ptr<QWidget> makeIconSet(SceneContext&) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Shelvarium artwork");
    window->setWindowIcon(platform::artworkIcon(u"book.ico"));
    window->setFont(platform::windowFont());
    // Built from the window's font, so the font has to be set first. With the other order the
    // buttons would be sized for a different font.
    const platform::DialogUnits units(window->font());
    auto* layout = new QVBoxLayout(window.get());

    // The tool bar as the main window shows it: 25-unit buttons, bold captions under them;
    // then the same buttons disabled, as they stand while their command cannot be used.
    auto* bar = new QGroupBox("Tool bar: enabled, disabled", window.get());
    auto* barGrid = new QGridLayout(bar);
    QFont captionFont = platform::mappedFont("Ariel", 9, true);
    int column = 0;
    for (const ToolIcon& icon : toolBar) {
        for (const bool enabled : {true, false}) {
            auto* button = new QPushButton(bar);
            button->setIcon(platform::artworkIcon(QString::fromLatin1(icon.file)));
            button->setFixedSize(units.size({25, 25}));
            // The shorter side less 6 pixels, so a button of 40 by 44 gets an icon of 34 by 34
            // with a margin around it.
            const int side = std::min(button->width(), button->height()) - 6;
            button->setIconSize({side, side});
            button->setEnabled(enabled);
            // Row 1 is kept for the caption, so each column shows the enabled button above it and
            // the disabled one below.
            barGrid->addWidget(button, enabled ? 0 : 2, column, Qt::AlignCenter);
        }
        QLabel* text = caption(icon.caption, bar);
        text->setFont(captionFont);
        text->setStyleSheet("color: #000080");
        barGrid->addWidget(text, 1, column, Qt::AlignCenter);
        ++column;
    }
    layout->addWidget(bar);

    // Every icon at the sizes a desktop asks for.
    auto* sizes = new QGroupBox("Sizes 16, 24, 32 and 48", window.get());
    auto* sizeGrid = new QGridLayout(sizes);
    column = 0;
    // Both arrays become plain pointers in this list and lose their lengths, so the count is found
    // again by comparing the pointer. A further list would need a case of its own there.
    for (const auto* list : {toolBar, others}) {
        const int count = list == toolBar ? static_cast<int>(std::size(toolBar))
                                          : static_cast<int>(std::size(others));
        for (int i = 0; i < count; ++i) {
            const QString file = QString::fromLatin1(list[i].file);
            // Each icon fills one column: its four sizes take rows 0 to 3, and row is 4 when the
            // file name is added below them. The column number runs on from the first list to the
            // second, giving 8 + 5 = 13 columns.
            int row = 0;
            for (int side : {16, 24, 32, 48}) {
                sizeGrid->addWidget(picture(file, {side, side}, sizes), row++, column);
            }
            sizeGrid->addWidget(caption(file, sizes), row, column);
            ++column;
        }
    }
    layout->addWidget(sizes);

    // The index letters as checkable 13-unit picture buttons; B is pressed.
    auto* letters = new QGroupBox("Index letters", window.get());
    auto* letterRow = new QHBoxLayout(letters);
    letterRow->setSpacing(0);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto* button = new QToolButton(letters);
        // Two letters have file names that do not follow the pattern: A uses LA.ICO and K uses
        // KA.ICO. The others use the letter itself, such as B.ICO.
        const QString file = letter == 'A'   ? QStringLiteral("LA.ICO")
                             : letter == 'K' ? QStringLiteral("KA.ICO")
                                             : QStringLiteral("%1.ICO").arg(QChar(letter));
        button->setIcon(platform::artworkIcon(file));
        button->setCheckable(true);
        button->setChecked(letter == 'B');
        button->setFixedSize(units.size({13, 13}));
        const int side = std::min(button->width(), button->height()) - 4;
        button->setIconSize({side, side});
        letterRow->addWidget(button);
    }
    // Takes up the spare width at the right end, so that the letters stay together on the left.
    letterRow->addStretch();
    layout->addWidget(letters);

    // The pictures.
    auto* pictures = new QGroupBox("Pictures", window.get());
    auto* pictureRow = new QHBoxLayout(pictures);
    for (const char* file : {"noimage.gif", "book.bmp", "quillon.gif", "shelvarium.svg"}) {
        // Made without a parent; addLayout below hands it over to the row.
        auto* cell = new QVBoxLayout;
        const QString name = QString::fromLatin1(file);
        QSize size = platform::artworkNaturalSize(name);
        // The SVG is drawn at a fixed 96 by 96, and the other pictures keep the size reported for
        // them.
        if (name == "shelvarium.svg") {
            size = {96, 96};
        }
        cell->addWidget(picture(name, size, pictures));
        cell->addWidget(caption(name, pictures));
        pictureRow->addLayout(cell);
    }
    layout->addWidget(pictures);
    return window;
}

// The help window on the page about adding books, as F1 opens it.
std::unique_ptr<QWidget> makeHelpWindow(SceneContext&) {
    // The window is opened first and then fetched, because its pointer comes from the second call.
    // If there is none, the scene returns no window.
    platform::showHelp(nullptr, QStringLiteral("adding"));
    QWidget* window = platform::openHelpWindow();
    if (window == nullptr) {
        return nullptr;
    }
    // The program, not the close box, owns it here.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // From here the caller deletes the window. With deletion on closing left on, closing it would
    // free it once and the pointer would free it again.
    return std::unique_ptr<QWidget>(window);
}

// Objects in one file are initialised in the order they are defined, so this scene is registered
// before the icon set.
const SceneRegistration kHelpWindow{"help-window", "The help window on the page about adding books",
                                    makeHelpWindow};

const SceneRegistration kIconSet{"icon-set", "The program's own icons and pictures", makeIconSet};

} // namespace
