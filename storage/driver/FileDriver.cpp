/*
 * Gives the base answers of a file driver, for operations that a driver has no code of its own
 * for. Nearly all of them refuse with the same status and touch neither the file nor their output
 * arguments. The exceptions are the questions that have a harmless neutral answer (keyUsable,
 * settle, writesStopped) and the two name functions, which work from the DeclaredFile alone.
 */
#include "storage/driver/FileDriver.h"

namespace shv::storage {
namespace {
// The single source of the refusal, so that callers can recognise an operation without an
// implementation by one error code, whichever function they called.
Status unsupported() {
    return Status::failure(error::kUnsupportedFunction);
}
} // namespace

// Nothing in `file` changes on refusal: its state, openName and driverTable stay as they were
// before the call.
Status FileDriver::open(DeclaredFile& file, os::OpenMode mode) {
    (void)file;
    (void)mode;
    return unsupported();
}

Status FileDriver::close(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::create(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::remove(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

// The new name is not looked at, so an empty or malformed one gets the same status as a good one.
Status FileDriver::copy(DeclaredFile& file, std::string_view newName) {
    (void)file;
    (void)newName;
    return unsupported();
}

Status FileDriver::rename(DeclaredFile& file, std::string_view newName) {
    (void)file;
    (void)newName;
    return unsupported();
}

Status FileDriver::build(DeclaredFile& file, const BuildRequest& request) {
    (void)file;
    (void)request;
    return unsupported();
}

Status FileDriver::pack(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::empty(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::logout(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::commit(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::rollback(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::stream(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::flush(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

// `answer` keeps whatever the caller had in it, so it means something only after the status has
// been checked.
Status FileDriver::send(DeclaredFile& file, std::string_view option, std::string& answer) {
    (void)file;
    (void)option;
    (void)answer;
    return unsupported();
}

Status FileDriver::getProperty(DeclaredFile& file, std::string_view property, int index,
                               std::string& value) {
    (void)file;
    (void)property;
    (void)index;
    (void)value;
    return unsupported();
}

Status FileDriver::setProperty(DeclaredFile& file, std::string_view property, int index,
                               std::string_view value) {
    (void)file;
    (void)property;
    (void)index;
    (void)value;
    return unsupported();
}

Status FileDriver::add(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::append(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::put(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::deleteRow(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

// The key number is not range-checked here: a key that the declaration lacks is refused with the
// same status as one it has.
Status FileDriver::getByKey(DeclaredFile& file, int key) {
    (void)file;
    (void)key;
    return unsupported();
}

Status FileDriver::getByRecord(DeclaredFile& file, std::uint32_t recordId) {
    (void)file;
    (void)recordId;
    return unsupported();
}

Status FileDriver::getByKeyAndRecord(DeclaredFile& file, int key, std::uint32_t recordId) {
    (void)file;
    (void)key;
    (void)recordId;
    return unsupported();
}

Status FileDriver::reget(DeclaredFile& file, int key, std::string_view position) {
    (void)file;
    (void)key;
    (void)position;
    return unsupported();
}

Status FileDriver::set(DeclaredFile& file, const SetRequest& request) {
    (void)file;
    (void)request;
    return unsupported();
}

Status FileDriver::reset(DeclaredFile& file, int key, std::string_view position) {
    (void)file;
    (void)key;
    (void)position;
    return unsupported();
}

Status FileDriver::next(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::previous(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

// A count of 0 is refused as well; it is not treated as a skip that has nothing to do.
Status FileDriver::skip(DeclaredFile& file, std::int32_t count) {
    (void)file;
    (void)count;
    return unsupported();
}

// `atEnd` is not written, so a caller that ignores the status would go on with its own initial
// value, and a loop that waits for it to become true would not end.
Status FileDriver::bof(DeclaredFile& file, bool& atEnd) {
    (void)file;
    (void)atEnd;
    return unsupported();
}

Status FileDriver::eof(DeclaredFile& file, bool& atEnd) {
    (void)file;
    (void)atEnd;
    return unsupported();
}

Status FileDriver::position(DeclaredFile& file, int key, std::string& position) {
    (void)file;
    (void)key;
    (void)position;
    return unsupported();
}

Status FileDriver::pointer(DeclaredFile& file, int key, std::uint32_t& recordId) {
    (void)file;
    (void)key;
    (void)recordId;
    return unsupported();
}

// A refusal is not a count of 0: `count` stays as the caller set it, and only the status tells an
// empty table from an unsupported question.
Status FileDriver::records(DeclaredFile& file, int key, std::uint32_t& count) {
    (void)file;
    (void)key;
    (void)count;
    return unsupported();
}

Status FileDriver::bytes(DeclaredFile& file, std::uint64_t& bytes) {
    (void)file;
    (void)bytes;
    return unsupported();
}

Status FileDriver::duplicate(DeclaredFile& file, int key, bool& duplicate) {
    (void)file;
    (void)key;
    (void)duplicate;
    return unsupported();
}

// The refusal comes at once, whatever `seconds` holds; no time is spent waiting.
Status FileDriver::hold(DeclaredFile& file, std::optional<int> seconds) {
    (void)file;
    (void)seconds;
    return unsupported();
}

Status FileDriver::release(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::watch(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::noMemo(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

Status FileDriver::lock(DeclaredFile& file, std::optional<int> seconds) {
    (void)file;
    (void)seconds;
    return unsupported();
}

Status FileDriver::unlock(DeclaredFile& file) {
    (void)file;
    return unsupported();
}

// Success here means only that there is no objection to the key; the number is not compared with
// the declared keys.
Status FileDriver::keyUsable(DeclaredFile& file, int key) {
    (void)file;
    (void)key;
    return Status::success();
}

// Succeeds with either value of `defer`, since nothing is held back here that would have to be
// settled.
Status FileDriver::settle(DeclaredFile& file, bool defer) {
    (void)file;
    (void)defer;
    return Status::success();
}

bool FileDriver::writesStopped(const DeclaredFile& file) {
    (void)file;
    return false;
}

// The name from opening wins while there is one; otherwise the name variable is used as it stands.
// With name "reels" and openName "/data/reels.dat" the result is "/data/reels.dat"; once openName
// is empty it is "reels" again.
std::string FileDriver::fullName(const DeclaredFile& file) {
    return file.openName.empty() ? file.name : file.openName;
}

// Goes through fullName() so that both give the same name. The result is a separate string before
// it is assigned, so `name` may even refer to one of the file's own name fields.
void FileDriver::fullNameInto(const DeclaredFile& file, std::string& name) {
    name = fullName(file);
}

} // namespace shv::storage
