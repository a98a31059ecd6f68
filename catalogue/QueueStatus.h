#pragma once

#include <string_view>

namespace shv::catalogue {

// The outcome of an in-memory list operation. The codes are the error numbers the rest of the
// system reports for them (the caller turns them into its last error and CHECKERROR text).
enum class QueueStatus {
    Ok = 0,
    InsufficientMemory = 8,
    EntryNotFound = 30,
};

constexpr int queueErrorCode(QueueStatus status) {
    return static_cast<int>(status);
}

constexpr std::string_view queueStatusText(QueueStatus status) {
    switch (status) {
    case QueueStatus::Ok:
        return {};
    case QueueStatus::InsufficientMemory:
        return "Insufficient Memory";
    case QueueStatus::EntryNotFound:
        return "Entry Not Found";
    }
    return {};
}

} // namespace shv::catalogue
