/*
 * Stands in as the message presenter for its lifetime, logging each request and the code returned
 * for it, so both lists match index for index.
 */
#include "platform/RecordingMessagePresenter.h"

namespace shv::platform {

RecordingMessagePresenter::RecordingMessagePresenter() : previous_(setMessagePresenter(this)) {}

RecordingMessagePresenter::~RecordingMessagePresenter() {
    // Nested recorders must be destroyed in reverse order, or a dead one is put back.
    setMessagePresenter(previous_);
}

int RecordingMessagePresenter::present(QWidget* /*parent*/, const MessageRequest& request) {
    requests_.push_back(request);
    int code = effectiveDefaultButton(request);
    if (!answers_.empty()) {
        code = answers_.front();
        answers_.pop_front();
    }
    results_.push_back(code);
    return code;
}

void RecordingMessagePresenter::clear() {
    answers_.clear();
    requests_.clear();
    results_.clear();
}

} // namespace shv::platform
