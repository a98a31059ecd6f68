/*
 * Shows modal message boxes and returns the code of the button pressed. showMessage hands a
 * request to the presenter in place, or to a real QMessageBox when there is none. shownButtons,
 * effectiveDefaultButton and escapeButton settle the button rules from the request alone, so a
 * presenter can ask them too; they and realBox share one button table.
 */
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <array>

namespace shv::platform {

namespace {

MessagePresenter* currentPresenter = nullptr;

struct ButtonInfo {
    int code;
    const char* caption;
    QMessageBox::ButtonRole role;
};

// The order is the order on screen. Abort, Retry and Ignore take a neutral role, so none of
// them is what Escape presses: each of them is a real decision.
constexpr std::array buttonTable{
    ButtonInfo{ButtonOk, "OK", QMessageBox::AcceptRole},
    ButtonInfo{ButtonYes, "&Yes", QMessageBox::YesRole},
    ButtonInfo{ButtonNo, "&No", QMessageBox::NoRole},
    ButtonInfo{ButtonAbort, "&Abort", QMessageBox::ActionRole},
    ButtonInfo{ButtonRetry, "&Retry", QMessageBox::ActionRole},
    ButtonInfo{ButtonIgnore, "&Ignore", QMessageBox::ActionRole},
    ButtonInfo{ButtonCancel, "Cancel", QMessageBox::RejectRole},
    ButtonInfo{ButtonHelp, "&Help", QMessageBox::HelpRole},
};

// The sum of the eight codes from 1 to 128; other bits of a request are masked out with it.
constexpr int allButtons = 255;

QMessageBox::Icon toolkitIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

int countOf(int buttons) {
    int count = 0;
    for (const ButtonInfo& info : buttonTable) {
        count += (buttons & info.code) != 0 ? 1 : 0;
    }
    return count;
}

int realBox(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    // Without this Qt guesses the format, and a text holding something like "<b>" could lose it as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setIcon(toolkitIcon(request.icon));

    const int buttons = shownButtons(request);
    const int defaultCode = effectiveDefaultButton(request);
    const int escapeCode = escapeButton(request);
    for (const ButtonInfo& info : buttonTable) {
        if ((buttons & info.code) == 0) {
            continue;
        }
        QPushButton* button = box.addButton(QString::fromLatin1(info.caption), info.role);
        button->setObjectName(QStringLiteral("messageButton%1").arg(info.code));
        button->setProperty("buttonCode", info.code);
        // A button has to be in the box before it can become the default or the Escape button, so
        // both are set here, after addButton.
        if (info.code == defaultCode) {
            box.setDefaultButton(button);
        }
        if (info.code == escapeCode) {
            box.setEscapeButton(button);
        }
    }
    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    if (clicked != nullptr) {
        return clicked->property("buttonCode").toInt();
    }
    // Closed without a button (its parent went away): the answer that commits to nothing.
    return escapeCode != 0 ? escapeCode : defaultCode;
}

} // namespace

int shownButtons(const MessageRequest& request) {
    const int buttons = request.buttons & allButtons;
    return buttons != 0 ? buttons : ButtonOk;
}

// The default has to be one single code from the set. With Yes, No and Cancel (70), a default of 0
// or of Yes plus No (6) gives Yes (2), the first match in the table's order.
int effectiveDefaultButton(const MessageRequest& request) {
    const int buttons = shownButtons(request);
    if ((buttons & request.defaultButton) != 0 && countOf(request.defaultButton) == 1) {
        return request.defaultButton;
    }
    for (const ButtonInfo& info : buttonTable) {
        if ((buttons & info.code) != 0) {
            return info.code;
        }
    }
    return ButtonOk;
}

// OK with Help (129) gives OK (1), as Help is left out of the count; Yes with No (6) gives No (4);
// Abort, Retry and Ignore (56) give 0.
int escapeButton(const MessageRequest& request) {
    const int buttons = shownButtons(request);
    if ((buttons & ButtonCancel) != 0) {
        return ButtonCancel;
    }
    if (countOf(buttons & ~ButtonHelp) == 1) {
        return buttons & ~ButtonHelp;
    }
    if ((buttons & ButtonNo) != 0 && (buttons & (ButtonAbort | ButtonRetry | ButtonIgnore)) == 0) {
        return ButtonNo;
    }
    return 0;
}

QString buttonCaption(int button) {
    for (const ButtonInfo& info : buttonTable) {
        if (info.code == button) {
            return QString::fromLatin1(info.caption);
        }
    }
    return {};
}

// The presenter is kept as a bare pointer and not owned, so it has to live as long as it is in
// place. Returning the previous one lets a caller put it back afterwards.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}

int showMessage(QWidget* parent, const MessageRequest& request) {
    if (currentPresenter != nullptr) {
        return currentPresenter->present(parent, request);
    }
    return realBox(parent, request);
}

} // namespace shv::platform
