#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <vector>

namespace shv::platform {

// For tests: answers every message box without showing it, and keeps what was asked.
// It puts itself in place when made and puts the previous presenter back when destroyed, so a
// test needs only `RecordingMessagePresenter boxes;`. Each box is answered with the next queued
// code, or with its default button when the queue is empty.
class RecordingMessagePresenter : public MessagePresenter {
public:
    RecordingMessagePresenter();
    ~RecordingMessagePresenter() override;
    RecordingMessagePresenter(const RecordingMessagePresenter&) = delete;
    RecordingMessagePresenter& operator=(const RecordingMessagePresenter&) = delete;

    int present(QWidget* parent, const MessageRequest& request) override;

    // Queues the answers to the next boxes, in order.
    void answer(int code) { answers_.push_back(code); }
    void answer(std::initializer_list<int> codes) { answers_.insert(answers_.end(), codes); }

    const std::vector<MessageRequest>& requests() const { return requests_; }
    // The codes returned, one per request.
    const std::vector<int>& results() const { return results_; }
    std::size_t count() const { return requests_.size(); }
    // The last request; call only when count() > 0.
    const MessageRequest& last() const { return requests_.back(); }
    std::size_t unusedAnswers() const { return answers_.size(); }
    void clear();

private:
    MessagePresenter* previous_ = nullptr;
    std::deque<int> answers_;
    std::vector<MessageRequest> requests_;
    std::vector<int> results_;
};

} // namespace shv::platform
