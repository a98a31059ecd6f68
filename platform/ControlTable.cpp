/*
 * Turns a list of control declarations into child widgets of one parent and keeps them placed in
 * dialog units. The build makes, styles and places each widget in table order, and only then links
 * them, because groups, tabs, prompts and the tab order refer to other entries of the table. Each
 * entry keeps its declaration, its widget and a current place; moving a control changes only the
 * current place, so the declared one can be restored. Labels are the keys for lookups and for the
 * parent links between controls.
 */
#include "platform/ControlTable.h"

#include "platform/Artwork.h"
#include "platform/Fonts.h"
#include "platform/PictureEntry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace shv::platform {

namespace {

// Pixels an icon keeps clear of its button's border; small picture buttons keep less, so their
// picture stays readable.
int iconMargin(int side) {
    // The margin is taken off the side once, so the two opposite edges share it: a side of 30
    // pixels leaves 24 for the icon, one of 20 leaves 16.
    return side >= 30 ? 6 : 4;
}

// A doubled ampersand stands for a real one, so it is parked as \x01 while the single marks are
// removed: "Save && E&xit" becomes "Save & Exit".
QString withoutMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// These kinds take a place in the tab order and can be named by a prompt. An option group stays
// out because its radio buttons take the focus themselves.
bool focusable(ControlKind kind) {
    switch (kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Button:
    case ControlKind::List:
    case ControlKind::Sheet:
    case ControlKind::Spin:
        return true;
    default:
        return false;
    }
}

// With nothing declared the widget keeps the font it inherits. A size without a family changes
// only the size; a family without a size keeps the widget's present point size.
void applyFont(QWidget* widget, const ControlDeclaration& declared) {
    if (declared.fontFamily.isEmpty() && declared.fontSize <= 0 && !declared.bold &&
        !declared.italic && !declared.underline) {
        return;
    }
    QFont font = widget->font();
    if (!declared.fontFamily.isEmpty()) {
        font = mappedFont(declared.fontFamily,
                          declared.fontSize > 0 ? declared.fontSize : font.pointSize());
    } else if (declared.fontSize > 0) {
        font.setPointSize(declared.fontSize);
    }
    // The three styles are set outright, not added: a control that declares only a size loses a
    // bold style it would have inherited.
    font.setBold(declared.bold);
    font.setItalic(declared.italic);
    font.setUnderline(declared.underline);
    widget->setFont(font);
}

void applyColour(QWidget* widget, const ControlDeclaration& declared) {
    if (!declared.colour.isValid()) {
        return;
    }
    QPalette palette = widget->palette();
    // Labels, input fields and buttons draw their text with different palette roles, so the colour
    // goes into all three and works for whichever kind this is.
    palette.setColor(QPalette::WindowText, declared.colour);
    palette.setColor(QPalette::Text, declared.colour);
    palette.setColor(QPalette::ButtonText, declared.colour);
    widget->setPalette(palette);
}

// Right alignment wins when both flags are set; the fallback applies when neither is.
Qt::Alignment alignment(const ControlDeclaration& declared, Qt::Alignment otherwise) {
    if ((declared.flags & RightAligned) != 0) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    if ((declared.flags & Centered) != 0) {
        return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return otherwise;
}

// Keeps a multi-line text within its limit, whatever way the text came in.
void limitText(QPlainTextEdit* edit, int limit) {
    // The edit is also the context of the connection, which therefore ends with it. Cutting the
    // text raises textChanged again, but that inner call finds the text at the limit and returns
    // at once.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (text.size() <= limit) {
            return;
        }
        QTextCursor cursor = edit->textCursor();
        // The position is read before setPlainText, which sends the cursor back to the start. With
        // a limit of 10, a cursor at 12 goes to 10 and one at 4 stays at 4.
        const int position = std::min(static_cast<int>(cursor.position()), limit);
        edit->setPlainText(text.left(limit));
        cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    });
}

// A declared input limit comes before the one worked out from the picture. A picture that cannot
// be parsed adds neither validator nor alignment, and the entry then takes free text up to the
// declared limit, if there is one.
QWidget* makeEntry(QWidget* parent, const ControlDeclaration& declared) {
    auto* entry = new QLineEdit(parent);
    entry->setText(declared.text);
    entry->setReadOnly((declared.flags & ReadOnly) != 0);
    entry->setAlignment(alignment(declared, Qt::AlignLeft | Qt::AlignVCenter));
    int limit = declared.inputLimit;
    if (!declared.picture.isEmpty()) {
        const auto picture = catalogue::parsePicture(declared.picture.toStdString());
        if (picture.ok()) {
            entry->setValidator(new PictureValidator(picture.value(), entry));
            if (limit <= 0) {
                limit = pictureInputLimit(picture.value());
            }
            // Numbers stand at the right by default; a declared alignment flag has already been
            // honoured above and must not be overruled here.
            if (isNumberPicture(picture.value()) &&
                (declared.flags & (Centered | RightAligned)) == 0) {
                entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    if (limit > 0) {
        entry->setMaxLength(limit);
    }
    return entry;
}

// The maximum is the largest number of the picture's width: 3 digits give 999. A width of 10 or
// more would pass the range of int, so it keeps the nine-digit default, as do pictures with
// separators and those that cannot be parsed.
QWidget* makeSpin(QWidget* parent, const ControlDeclaration& declared) {
    auto* spin = new QSpinBox(parent);
    int maximum = 999999999;
    if (!declared.picture.isEmpty()) {
        const auto picture = catalogue::numberPicture(declared.picture.toStdString());
        if (picture.ok() && !picture.value().separators && picture.value().width < 10) {
            maximum = static_cast<int>(std::pow(10, picture.value().width)) - 1;
        }
    }
    // The range must be set before the value, because a spin box clamps its value to the range in
    // force, at first 0 to 99. Text that is no number gives 0.
    spin->setRange(0, maximum);
    spin->setReadOnly((declared.flags & ReadOnly) != 0);
    spin->setValue(declared.text.toInt());
    return spin;
}

QWidget* makeButton(QWidget* parent, const ControlDeclaration& declared) {
    auto* button = new QPushButton(declared.text, parent);
    if (!declared.icon.isEmpty()) {
        button->setIcon(artworkIcon(declared.icon));
    }
    button->setFlat((declared.flags & Flat) != 0);
    if ((declared.flags & DefaultButton) != 0) {
        // Within a dialog, Enter presses the default button.
        button->setDefault(true);
    }
    return button;
}

// Both forms are QAbstractButtons, which is what joinGroupsAndTabs needs to put them into one
// exclusive group.
QWidget* makeRadio(QWidget* parent, const ControlDeclaration& declared) {
    if (declared.icon.isEmpty()) {
        return new QRadioButton(declared.text, parent);
    }
    // A picture radio button: a checkable button showing its icon, pressed while chosen.
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setIcon(artworkIcon(declared.icon));
    button->setText(declared.text);
    button->setToolButtonStyle(declared.text.isEmpty() ? Qt::ToolButtonIconOnly
                                                       : Qt::ToolButtonTextBesideIcon);
    return button;
}

QWidget* makeFrame(QWidget* parent, const ControlDeclaration& declared) {
    auto* frame = new QFrame(parent);
    switch (declared.kind) {
    case ControlKind::Panel:
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        break;
    case ControlKind::Box:
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    default: // a line along its longer side
        // A place of 2 x 50 gives a vertical line and 50 x 2 a horizontal one; equal sides count
        // as horizontal.
        frame->setFrameStyle(
            (declared.place.height() > declared.place.width() ? QFrame::VLine : QFrame::HLine) |
            QFrame::Sunken);
        break;
    }
    // Frames only draw: clicks go through to what they surround.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

QWidget* makeLabel(QWidget* parent, const ControlDeclaration& declared) {
    auto* label = new QLabel(parent);
    // Plain text keeps markup characters in a caption from being read as rich text. Prompts are
    // switched to another format in attachPrompts.
    label->setTextFormat(Qt::PlainText);
    label->setText(declared.text);
    label->setAlignment(alignment(declared, Qt::AlignLeft | Qt::AlignVCenter));
    if (declared.kind == ControlKind::Image) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (!declared.icon.isEmpty()) {
            // The picture is loaded at its natural size, so an image declared without width or
            // height can take its size from it in applyGeometry.
            const QSize natural = artworkNaturalSize(declared.icon);
            label->setPixmap(artworkPixmap(declared.icon, natural, label->devicePixelRatioF()));
        }
    }
    if ((declared.flags & Transparent) != 0) {
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    return label;
}

} // namespace

// The units are measured from the parent's font, so that font must be set before the table is
// made.
ControlTable::ControlTable(QWidget* parent, std::vector<ControlDeclaration> declarations)
    : ControlTable(parent, std::move(declarations), DialogUnits(parent->font())) {}

// The widgets are children of the parent, which deletes them; the table only refers to them and
// must not be asked for them once the parent is gone.
ControlTable::ControlTable(QWidget* parent, std::vector<ControlDeclaration> declarations,
                           const DialogUnits& units)
    : units_(units), declarations_(std::move(declarations)) {
    build(parent);
}

// Chooses the widget for a kind and fills in what is particular to it. Names, font, colour and
// place are common to all kinds and follow in build.
QWidget* ControlTable::make(QWidget* parent, const ControlDeclaration& declared) {
    switch (declared.kind) {
    case ControlKind::String:
    case ControlKind::Prompt:
    case ControlKind::Image:
        return makeLabel(parent, declared);
    case ControlKind::Entry:
        return makeEntry(parent, declared);
    case ControlKind::Text: {
        auto* text = new QPlainTextEdit(parent);
        text->setPlainText(declared.text);
        text->setReadOnly((declared.flags & ReadOnly) != 0);
        if (declared.inputLimit > 0) {
            limitText(text, declared.inputLimit);
        }
        return text;
    }
    case ControlKind::Combo:
    case ControlKind::DropList: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(declared.kind == ControlKind::Combo && (declared.flags & ReadOnly) == 0);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Only an editable combo box has a line edit, so the text and the length limit are set
        // inside this test. A DropList, or a Combo with the ReadOnly flag, offers just its list.
        if (combo->isEditable()) {
            combo->setEditText(declared.text);
            if (declared.inputLimit > 0) {
                combo->lineEdit()->setMaxLength(declared.inputLimit);
            } else if (!declared.picture.isEmpty()) {
                const auto picture = catalogue::parsePicture(declared.picture.toStdString());
                if (picture.ok()) {
                    combo->lineEdit()->setMaxLength(pictureInputLimit(picture.value()));
                }
            }
        }
        return combo;
    }
    case ControlKind::Check:
        return new QCheckBox(declared.text, parent);
    case ControlKind::Option: {
        // The group itself draws nothing (its buttons may stand anywhere); with a caption it is
        // a titled frame.
        QWidget* option = nullptr;
        if (declared.text.isEmpty()) {
            option = new QWidget(parent);
        } else {
            option = new QGroupBox(declared.text, parent);
        }
        // The group's buttons are its siblings, not its children, so letting the mouse through
        // keeps the group from catching clicks meant for a button beneath it.
        option->setAttribute(Qt::WA_TransparentForMouseEvents);
        return option;
    }
    case ControlKind::Radio:
        return makeRadio(parent, declared);
    case ControlKind::Button:
        return makeButton(parent, declared);
    case ControlKind::List: {
        auto* list = new QListView(parent);
        // The view may then measure one item and use its size for the rest, which requires a model
        // whose items are equally high.
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        return list;
    }
    case ControlKind::Panel:
    case ControlKind::Box:
    case ControlKind::Line:
        return makeFrame(parent, declared);
    case ControlKind::Sheet: {
        auto* sheet = new QTabWidget(parent);
        sheet->setUsesScrollButtons(true);
        return sheet;
    }
    case ControlKind::Tab:
        // An empty page; joinGroupsAndTabs hands it to its sheet.
        return new QWidget(parent);
    case ControlKind::Spin:
        return makeSpin(parent, declared);
    case ControlKind::Progress: {
        auto* progress = new QProgressBar(parent);
        progress->setRange(0, 100);
        progress->setValue(0);
        return progress;
    }
    }
    // A kind the switch does not know still gets a widget, so build never works on a null pointer.
    return new QWidget(parent);
}

// Works in two stages: the loop finishes each control by itself, then the linking steps run over
// the complete table, so a control may name a parent declared after it.
void ControlTable::build(QWidget* parent) {
    controls_.reserve(declarations_.size());
    for (const ControlDeclaration& declared : declarations_) {
        QWidget* widget = make(parent, declared);
        widget->setObjectName(declared.label);
        widget->setProperty("fieldNumber", declared.fieldNumber);
        if (!declared.picture.isEmpty()) {
            widget->setProperty("picture", declared.picture);
        }
        // The spoken name is the declared one, else the caption without its mnemonic mark, else
        // the tip. It may stay empty here, and attachPrompts then takes it from the prompt in
        // front.
        QString spoken = declared.accessibleName;
        if (spoken.isEmpty()) {
            spoken = withoutMnemonic(declared.text);
        }
        if (spoken.isEmpty()) {
            spoken = declared.tip;
        }
        widget->setAccessibleName(spoken);
        widget->setAccessibleDescription(declared.label);
        if (!declared.tip.isEmpty()) {
            widget->setToolTip(declared.tip);
        }
        // The font comes before applyGeometry, whose size hints depend on it; placed the other way
        // round, a control without a declared size would be measured in the wrong font.
        applyFont(widget, declared);
        applyColour(widget, declared);
        if ((declared.flags & Disabled) != 0) {
            widget->setEnabled(false);
        }
        controls_.push_back({declared, widget, declared.place});
        applyGeometry(controls_.back());
    }
    joinGroupsAndTabs();
    attachPrompts();
    chainTabOrder();
    for (const Control& control : controls_) {
        if ((control.declared.flags & Hidden) != 0) {
            control.widget->hide();
        }
    }
}

// Width and height are settled separately: a positive one is used as declared, while 0 takes the
// widget's natural size. A place of {10, 20, 60, 0} is thus 60 units wide and as high as its
// content asks. Tab pages are left out because their sheet lays them out.
void ControlTable::applyGeometry(const Control& control) const {
    if (control.declared.kind == ControlKind::Tab) {
        return;
    }
    QWidget* widget = control.widget;
    const QRect pixels = units_.rect(control.current);
    QSize size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
    if (control.declared.kind == ControlKind::Image) {
        const auto* label = static_cast<QLabel*>(widget);
        if (!label->pixmap().isNull()) {
            // The size is counted in logical pixels: a pixmap of 64 x 64 device pixels at density
            // 2 takes up 32 x 32.
            size = label->pixmap().deviceIndependentSize().toSize();
        }
    }
    if (control.current.width() > 0) {
        size.setWidth(pixels.width());
    }
    if (control.current.height() > 0) {
        size.setHeight(pixels.height());
    }
    widget->setGeometry(QRect(pixels.topLeft(), size));
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button != nullptr && !button->icon().isNull() && button->text().isEmpty()) {
        const int shorter = std::min(size.width(), size.height());
        // The icon is a square fitted to the shorter side, so a button of 80 x 40 pixels shows one
        // of 34. The floor of 8 keeps a very small button's icon from shrinking to nothing.
        const int side = std::max(8, shorter - iconMargin(shorter));
        button->setIconSize(QSize(side, side));
    }
}

// Follows the parent labels in two passes. The first fills the option groups and sheets; the
// second ties controls to their tab pages and needs each page to be in its sheet already. A
// control without a parent, or with one not in the table, stays as it was made.
void ControlTable::joinGroupsAndTabs() {
    for (Control& control : controls_) {
        if (control.declared.parent.isEmpty()) {
            continue;
        }
        const Control* owner = find(control.declared.parent);
        if (owner == nullptr) {
            continue;
        }
        if (owner->declared.kind == ControlKind::Option) {
            auto* button = qobject_cast<QAbstractButton*>(control.widget);
            if (button == nullptr) {
                continue;
            }
            // The first button to join creates the group; later ones find it under the option's
            // label. The group object belongs to the option widget and is deleted with it.
            QButtonGroup* group = optionGroup(owner->declared.label);
            if (group == nullptr) {
                group = new QButtonGroup(owner->widget);
                group->setObjectName(owner->declared.label);
                group->setExclusive(true);
                groups_.emplace_back(owner->declared.label, group);
            }
            // The id is the number of buttons already in the group, so ids run 0, 1, 2 in table
            // order. Reordering radio buttons in the table therefore changes their ids.
            group->addButton(button, static_cast<int>(group->buttons().size()));
            if (auto* tool = qobject_cast<QToolButton*>(button)) {
                tool->setAutoExclusive(false);
            }
        } else if (owner->declared.kind == ControlKind::Sheet &&
                   control.declared.kind == ControlKind::Tab) {
            auto* sheet = static_cast<QTabWidget*>(owner->widget);
            control.widget->setParent(sheet);
            // Tabs appear in table order, so their indexes follow the declarations.
            sheet->addTab(control.widget, control.declared.text);
        }
    }
    // Controls on a tab are shown only while their tab is the sheet's current one.
    for (const Control& control : controls_) {
        const Control* tab =
            control.declared.parent.isEmpty() ? nullptr : find(control.declared.parent);
        if (tab == nullptr || tab->declared.kind != ControlKind::Tab) {
            continue;
        }
        const Control* sheetControl = find(tab->declared.parent);
        if (sheetControl == nullptr || sheetControl->declared.kind != ControlKind::Sheet) {
            continue;
        }
        auto* sheet = static_cast<QTabWidget*>(sheetControl->widget);
        QWidget* page = tab->widget;
        QWidget* member = control.widget;
        const bool hiddenByFlag = (control.declared.flags & Hidden) != 0;
        // Controls on a tab remain children of the table's parent, which keeps their places in
        // window coordinates, so switching pages does not hide them by itself. The flag is
        // captured too: a control declared Hidden stays hidden even when its tab comes to the
        // front.
        const auto follow = [sheet, page, member, hiddenByFlag] {
            member->setVisible(!hiddenByFlag && sheet->currentWidget() == page);
        };
        QObject::connect(sheet, &QTabWidget::currentChanged, member, follow);
        // The signal comes only with a change of tab, so the state at the start has to be set by
        // hand.
        follow();
    }
}

void ControlTable::attachPrompts() {
    // A prompt names the control after it in the table, which its mnemonic then focuses.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].declared.kind != ControlKind::Prompt) {
            continue;
        }
        for (std::size_t j = i + 1; j < controls_.size(); ++j) {
            // Labels and frames between the prompt and its control are passed over. A prompt with
            // no focusable control after it gets no buddy.
            if (focusable(controls_[j].declared.kind)) {
                static_cast<QLabel*>(controls_[i].widget)->setBuddy(controls_[j].widget);
                // A name the control already has is kept. When two prompts stand before one
                // control, the first therefore gives it its name, while the second becomes the one
                // whose mnemonic reaches it, if they have different ones.
                if (controls_[j].widget->accessibleName().isEmpty()) {
                    controls_[j].widget->setAccessibleName(
                        withoutMnemonic(controls_[i].declared.text));
                }
                break;
            }
        }
        // A buddy makes the label read '&' as a mnemonic; plain text shows it otherwise.
        static_cast<QLabel*>(controls_[i].widget)->setTextFormat(Qt::AutoText);
    }
}

// Links the focusable controls pair by pair in the order of their field numbers, which may differ
// from table order. With none or only one there is no pair to link.
void ControlTable::chainTabOrder() {
    std::vector<const Control*> chain;
    for (const Control& control : controls_) {
        if (focusable(control.declared.kind)) {
            chain.push_back(&control);
        }
    }
    // The stable sort keeps controls with equal field numbers in table order.
    std::stable_sort(chain.begin(), chain.end(), [](const Control* a, const Control* b) {
        return a->declared.fieldNumber < b->declared.fieldNumber;
    });
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1]->widget, chain[i]->widget);
    }
}

// Labels are compared exactly, including letter case, and the first match wins, so a second
// control with the same label cannot be reached by it.
const ControlTable::Control* ControlTable::find(QStringView label) const {
    for (const Control& control : controls_) {
        if (control.declared.label == label) {
            return &control;
        }
    }
    return nullptr;
}

ControlTable::Control* ControlTable::find(QStringView label) {
    // Casting const away is allowed here because this overload runs only on a table that is not
    // const itself.
    return const_cast<Control*>(std::as_const(*this).find(label));
}

QWidget* ControlTable::widget(QStringView label) const {
    const Control* control = find(label);
    return control != nullptr ? control->widget : nullptr;
}

// When several controls share a field number, the first in the table is returned.
QWidget* ControlTable::widgetByField(int fieldNumber) const {
    for (const Control& control : controls_) {
        if (control.declared.fieldNumber == fieldNumber) {
            return control.widget;
        }
    }
    return nullptr;
}

// The pointer leads into the table's own entry, not to a copy, so it must not outlive the table.
const ControlDeclaration* ControlTable::declared(QStringView label) const {
    const Control* control = find(label);
    return control != nullptr ? &control->declared : nullptr;
}

// An unknown label gives an empty rectangle, as does currentPlace; this one ignores any later
// move.
QRect ControlTable::declaredPlace(QStringView label) const {
    const Control* control = find(label);
    return control != nullptr ? control->declared.place : QRect();
}

QRect ControlTable::currentPlace(QStringView label) const {
    const Control* control = find(label);
    return control != nullptr ? control->current : QRect();
}

// The place is in dialog units, and a width or height of 0 again means the natural size. The
// declaration is left untouched for restoreDeclaredPlaces; an unknown label changes nothing.
void ControlTable::place(QStringView label, QRect unitsPlace) {
    Control* control = find(label);
    if (control == nullptr) {
        return;
    }
    control->current = unitsPlace;
    applyGeometry(*control);
}

// Only places are restored; text, visibility and enabled state stay as they are.
void ControlTable::restoreDeclaredPlaces() {
    for (Control& control : controls_) {
        control.current = control.declared.place;
        applyGeometry(control);
    }
}

// Measures the control again at its current place, for use after its text, font or picture has
// changed. Only a side without a declared size can alter; the others come out the same.
void ControlTable::refit(QStringView label) {
    const Control* control = find(label);
    if (control != nullptr) {
        applyGeometry(*control);
    }
}

// Null means no button has joined an option with this label, the answer on which joinGroupsAndTabs
// creates the group.
QButtonGroup* ControlTable::optionGroup(QStringView label) const {
    for (const auto& [name, group] : groups_) {
        if (name == label) {
            return group;
        }
    }
    return nullptr;
}

} // namespace shv::platform
