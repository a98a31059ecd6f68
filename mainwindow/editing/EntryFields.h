#pragma once

namespace shv::catalogue {
struct BookRecord;
}
namespace shv::platform {
class ControlTable;
}

namespace shv::mainwindow::editing {

// The main window's entry fields ?MOV:TITLE to ?MOV:BUYDATE and the book they show. Each field
// shows its value of the record through its display picture.
class EntryFields {
public:
    // The fields are the controls of the main window's table; they stay owned by it.
    explicit EntryFields(platform::ControlTable& controls);

    // Shows every field of `book`.
    void show(const catalogue::BookRecord& book);

private:
    platform::ControlTable& controls_;
};

} // namespace shv::mainwindow::editing
