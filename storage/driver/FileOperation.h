#pragma once

#include <string_view>

namespace shv::storage {

// The operations of the file interface. GET, REGET, SET and friends come in several forms whose
// state checks differ; each form is its own operation here.
enum class Operation {
    Open,
    Share,
    Close,
    Create,
    Remove,
    Copy,
    Rename,
    Build,
    Pack,
    Empty,
    Logout,
    Commit,
    Rollback,
    Stream,
    Flush,
    Send,
    Name,
    PropertyGet,
    PropertySet,
    Add,
    Append,
    Put,
    Delete,
    GetByKey,
    GetByRecord,
    GetByKeyAndRecord,
    Reget,
    Set,
    Reset,
    Next,
    Previous,
    Skip,
    Bof,
    Eof,
    Position,
    Pointer,
    Records,
    Bytes,
    Duplicate,
    Hold,
    Release,
    Watch,
    NoMemo,
    Lock,
    Unlock,
};

// The operation's name as the file interface knows it ("OPEN", "GET"); for traces and tests.
std::string_view operationName(Operation operation);

} // namespace shv::storage
