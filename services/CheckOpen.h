#pragma once

#include "storage/driver/DeclaredFile.h"

#include <cstdint>
#include <optional>

class QWidget;

namespace shv::storage {
class FileInterface;
}

namespace shv::services {

// Where CHECKOPEN leaves the file.
enum class CheckOpenResult {
    Ready,       // open in the chosen mode (opened now, already open, or newly created)
    NotOpen,     // warning 30 was answered with no button: the file is not open
    ProgramEnded // a warning ended the program (its hook returned): stop using the file
};

// CHECKOPEN: the standard open of a declared file. Opens it in OVERRIDEOPENMODE, else 22h (read
// and write, others may only read); after error 32 sends "Recover=10" and opens again. Then by
// the error: ready (0, 52); missing (2): created by CREATEFILE when OVERRIDECREATE is 1,
// warning 30 when it is omitted, warning 4 (ending) for any other value; an invalid declaration
// (47): warning 1 (ending); damaged keys (46): warning 2, and after Yes every key is rebuilt
// (warning 3, ending, when that fails) and the file opened again. Any error left gives warning
// 30, after which the program ends with "Disk Error".
CheckOpenResult CHECKOPEN(storage::FileInterface& files, storage::DeclaredFile& file,
                          std::optional<std::uint8_t> OVERRIDECREATE = std::nullopt,
                          std::optional<std::uint8_t> OVERRIDEOPENMODE = std::nullopt,
                          QWidget* parent = nullptr);

} // namespace shv::services
