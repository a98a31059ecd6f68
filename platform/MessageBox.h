#pragma once

#include <QString>

class QWidget;

namespace shv::platform {

// Button codes; a button set is their sum. A box returns the code of the button pressed.
enum MessageButton : int {
    ButtonOk = 1,
    ButtonYes = 2,
    ButtonNo = 4,
    ButtonAbort = 8,
    ButtonRetry = 16,
    ButtonIgnore = 32,
    ButtonCancel = 64,
    ButtonHelp = 128,
};

enum class MessageIcon { None, Information, Warning, Question, Error };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    int buttons = ButtonOk;
    int defaultButton = 0;
};

// Shows a modal box and returns the code of the button pressed. An empty button set shows OK.
// The default button is the one Enter presses; a default that is not in the set falls back to
// the set's first button. Escape (and the close box) press Cancel when the set has it, No when
// it is the only way to decline, or the only button; otherwise they do nothing.
int showMessage(QWidget* parent, const MessageRequest& request);

// The buttons a box shows, in their order on screen: OK, Yes, No, Abort, Retry, Ignore, Cancel,
// Help. An empty set gives OK.
int shownButtons(const MessageRequest& request);
// The default button of a request after the fallbacks above.
int effectiveDefaultButton(const MessageRequest& request);
// The button that Escape presses, or 0 when Escape does nothing.
int escapeButton(const MessageRequest& request);
// "OK", "&Yes", "&No", "&Abort", "&Retry", "&Ignore", "Cancel", "&Help"; empty for a non-code.
QString buttonCaption(int button);

// Tests answer boxes without a modal loop by putting a presenter in place of the real boxes.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual int present(QWidget* parent, const MessageRequest& request) = 0;
};

// nullptr puts the real boxes back. Returns the presenter that was in place before.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter);

} // namespace shv::platform
