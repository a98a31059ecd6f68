#include "services/CheckOpen.h"

#include "services/ProgramEnd.h"
#include "services/StandardWarning.h"
#include "storage/driver/FileInterface.h"

#include <string>

namespace shv::services {

namespace {

namespace error = storage::error;

constexpr std::uint8_t kCatalogueOpenMode = 0x22;

// The procedure and its routine CREATEFILE, over the arguments of one call.
class CheckOpen {
public:
    CheckOpen(storage::FileInterface& files, storage::DeclaredFile& file,
              std::optional<std::uint8_t> overrideCreate, std::uint8_t openMode, QWidget* parent)
        : files_(files), file_(file), OVERRIDECREATE(overrideCreate), OPENMODE(openMode),
          parent_(parent) {}

    CheckOpenResult run() {
        open();
        if (lastCode() == error::kFileAlreadyLocked) {
            std::string answer;
            (void)files_.send(file_, "Recover=10", answer);
            open();
        }
        switch (lastCode()) {
        case error::kNone:
        case error::kFileAlreadyOpen:
            return CheckOpenResult::Ready;
        case error::kFileNotFound:
            if (!OVERRIDECREATE) {
                break;
            }
            if (*OVERRIDECREATE == 1) {
                return CREATEFILE();
            }
            return warn(4).programEnded ? CheckOpenResult::ProgramEnded : CheckOpenResult::NotOpen;
        case error::kInvalidRecordDeclaration:
            return warn(1).programEnded ? CheckOpenResult::ProgramEnded : CheckOpenResult::NotOpen;
        case error::kKeyFileMustBeRebuilt:
            if (const std::optional<CheckOpenResult> ended = rebuildKeys()) {
                return *ended;
            }
            break;
        default:
            break;
        }
        return finalCheck();
    }

private:
    // Damaged keys: warning 2; after Yes every key is built and the file opened again. A result
    // when the procedure ends here, none when it goes on to the final check.
    std::optional<CheckOpenResult> rebuildKeys() {
        const WarningOutcome answer = warn(2);
        if (answer.programEnded) {
            return CheckOpenResult::ProgramEnded;
        }
        if (answer.result != platform::ButtonYes) {
            return std::nullopt;
        }
        if (!files_.build(file_).ok()) {
            return warn(3).programEnded ? CheckOpenResult::ProgramEnded : CheckOpenResult::NotOpen;
        }
        open();
        return std::nullopt;
    }

    // Step 4: an error still left is warning 30, and OK on it ends the program.
    CheckOpenResult finalCheck() {
        if (lastCode() == error::kNone) {
            return CheckOpenResult::Ready;
        }
        const WarningOutcome outcome = warn(30);
        if (outcome.programEnded) {
            return CheckOpenResult::ProgramEnded;
        }
        if (outcome.result != 0) {
            endProgram(parent_, QStringLiteral("Disk Error"));
            return CheckOpenResult::ProgramEnded;
        }
        return CheckOpenResult::NotOpen;
    }

    // CREATEFILE: create the file, open it with OPENMODE; the program ends when either fails.
    CheckOpenResult CREATEFILE() {
        if (!files_.create(file_).ok()) {
            return warn(4).programEnded ? CheckOpenResult::ProgramEnded : CheckOpenResult::NotOpen;
        }
        open();
        if (lastCode() == error::kNone) {
            return CheckOpenResult::Ready;
        }
        return warn(5).programEnded ? CheckOpenResult::ProgramEnded : CheckOpenResult::NotOpen;
    }

    void open() { (void)files_.open(file_, storage::os::OpenMode{OPENMODE}); }
    int lastCode() const { return files_.lastError().ERRORCODE(); }

    // A warning about this file (T1 = its name) reporting the last error.
    WarningOutcome warn(long number) {
        const WarningContext context = warningContext(files_, parent_); // before NAME runs
        const QString name = QString::fromStdString(files_.name(file_));
        return showStandardWarning(context, number, name);
    }

    storage::FileInterface& files_;
    storage::DeclaredFile& file_;
    std::optional<std::uint8_t> OVERRIDECREATE;
    std::uint8_t OPENMODE;
    QWidget* parent_;
};

} // namespace

CheckOpenResult CHECKOPEN(storage::FileInterface& files, storage::DeclaredFile& file,
                          std::optional<std::uint8_t> OVERRIDECREATE,
                          std::optional<std::uint8_t> OVERRIDEOPENMODE, QWidget* parent) {
    return CheckOpen(files, file, OVERRIDECREATE, OVERRIDEOPENMODE.value_or(kCatalogueOpenMode),
                     parent)
        .run();
}

} // namespace shv::services
