#pragma once

#include "platform/DialogUnits.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringView>
#include <vector>

class QButtonGroup;
class QTabWidget;
class QWidget;

namespace shv::platform {

// The kinds of control a layout declares.
enum class ControlKind {
    String,   // read-only text (a caption, or a variable shown as text): QLabel
    Prompt,   // the caption of the next control, with its & mnemonic: QLabel with a buddy
    Entry,    // one-line entry with a display picture and an input limit: QLineEdit
    Text,     // multi-line text with an input limit: QPlainTextEdit
    Combo,    // editable drop-down fed by a list: QComboBox
    DropList, // drop-down that only offers its list: QComboBox, not editable
    Check,    // check box: QCheckBox
    Option,   // an option group; its radio buttons name it as their parent
    Radio,    // radio button of an option group; with an icon it is a picture button
    Button,   // push button with a caption and/or an icon and a tip: QPushButton
    List,     // list box bound to an in-memory list: QListView (the window sets its model)
    Image,    // picture control: QLabel showing a pixmap at its natural size
    Panel,    // sunken 3-D panel: QFrame
    Box,      // plain rectangle frame: QFrame
    Line,     // horizontal or vertical line, by its longer side: QFrame
    Sheet,    // tabbed sheet: QTabWidget
    Tab,      // a tab of the sheet named as its parent; controls on it name it as parent
    Spin,     // spin box for an unsigned number picture: QSpinBox
    Progress, // progress bar: QProgressBar
};

enum ControlFlag : unsigned {
    ReadOnly = 1u << 0,      // entries, texts, combos, spin boxes cannot be typed into
    DefaultButton = 1u << 1, // the button Enter presses
    Hidden = 1u << 2,
    Disabled = 1u << 3,
    RightAligned = 1u << 4,
    Centered = 1u << 5,
    Flat = 1u << 6,        // buttons without a raised border
    Transparent = 1u << 7, // strings and images draw no background of their own
};

// One control of a layout. Places are in dialog units, in the window's coordinates (also for
// controls on a tab or in an option group); a width or height of 0 means the toolkit sizes
// the control to its content.
struct ControlDeclaration {
    QString label;       // "?MOV:TITLE": becomes the objectName, exactly
    int fieldNumber = 0; // the tab order follows it
    ControlKind kind = ControlKind::String;
    QRect place;        // x, y, width, height in dialog units
    QString text;       // caption, prompt or initial text
    QString picture;    // display picture of entries and strings: "s45", "d1", "N$9.2B"
    QString icon;       // artwork file name: "save.ICO"
    QString tip;        // tool tip
    QString fontFamily; // declared family ("Ariel"); empty keeps the window font
    int fontSize = 0;   // points; 0 keeps the window font's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour;          // text colour; invalid keeps the toolkit's
    unsigned flags = 0;     // ControlFlag bits
    int inputLimit = 0;     // characters that can be typed; 0 takes it from the picture
    QString parent;         // label of the option group, sheet or tab this control belongs to
    QString accessibleName; // what a screen reader says; empty takes text, tip or prompt
};

// The widgets of one layout, made from its table on a parent widget. Every widget is a direct
// child of that parent so places stay in the window's coordinates (a window can move any
// control to a rescaled place); later controls lie above earlier ones. Each widget gets
// objectName = label, the property "fieldNumber", an accessible name and the label as its
// accessible description. Focusable controls are chained in the order of their field numbers.
class ControlTable {
public:
    ControlTable(QWidget* parent, std::vector<ControlDeclaration> declarations);
    ControlTable(QWidget* parent, std::vector<ControlDeclaration> declarations,
                 const DialogUnits& units);
    ControlTable(const ControlTable&) = delete;
    ControlTable& operator=(const ControlTable&) = delete;

    // Lookups by label (exact) and by field number; nullptr when the table has none.
    QWidget* widget(QStringView label) const;
    QWidget* widgetByField(int fieldNumber) const;
    template <class T> T* get(QStringView label) const { return qobject_cast<T*>(widget(label)); }
    const ControlDeclaration* declared(QStringView label) const;
    const std::vector<ControlDeclaration>& declarations() const { return declarations_; }

    // The declared place, and the place the control stands at now, in dialog units.
    QRect declaredPlace(QStringView label) const;
    QRect currentPlace(QStringView label) const;

    // Moves a control to a place in dialog units; width or height 0 sizes it to its content.
    void place(QStringView label, QRect unitsPlace);
    // Back to the declared places.
    void restoreDeclaredPlaces();
    // Sizes a control with a default width or height to its content again (after its text
    // changed), keeping its place.
    void refit(QStringView label);

    // The exclusive button group of an option control (its radio buttons, ids 0, 1, ... in
    // table order), or nullptr.
    QButtonGroup* optionGroup(QStringView label) const;

    const DialogUnits& units() const { return units_; }

private:
    struct Control {
        ControlDeclaration declared;
        QWidget* widget = nullptr;
        QRect current;
    };

    void build(QWidget* parent);
    QWidget* make(QWidget* parent, const ControlDeclaration& declared);
    void applyGeometry(const Control& control) const;
    void chainTabOrder();
    void attachPrompts();
    void joinGroupsAndTabs();
    const Control* find(QStringView label) const;
    Control* find(QStringView label);

    DialogUnits units_;
    std::vector<ControlDeclaration> declarations_;
    std::vector<Control> controls_;
    std::vector<std::pair<QString, QButtonGroup*>> groups_;
};

} // namespace shv::platform
