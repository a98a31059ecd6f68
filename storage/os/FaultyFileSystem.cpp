/*
 * Wraps another file system and decides, call by call, whether to pass the call on or report an
 * injected error. Tests add rules to a control block; each counted call goes through decide(),
 * which advances the counters and picks the first rule that fits. Opened files are wrapped too and
 * hold the same control block, so counts, rules and a stop span the file system and its handles.
 * One mutex guards that shared state and is not held while the inner file system works.
 */
#include "storage/os/FaultyFileSystem.h"

#include "storage/Status.h"
#include "storage/os/FaultyControl.h"
#include "storage/os/FaultyFile.h"

namespace shv::storage::os {

namespace {

std::size_t slot(FaultyCall call) {
    return static_cast<std::size_t>(call);
}

} // namespace

// Counting and choosing happen under one lock, so two threads cannot be given the same call
// number. The mutex is not recursive, hence epoch is read directly here and not through
// currentEpoch().
FaultyVerdict FaultyFileSystem::Control::decide(FaultyCall call, std::uint64_t callerEpoch) {
    std::lock_guard guard(mutex);
    // Refused before the counters move, so calls after a stop, or on a handle from before a
    // cleared one, are not counted.
    if (stopped || callerEpoch != epoch) {
        return {FaultyVerdict::kFail, error::kAccessDenied, 0};
    }
    // Both counters advance before the rules are looked at, so numbers start at 1 and a call that
    // is then failed still counts.
    const std::size_t ofKind = ++counts[slot(call)];
    const std::size_t overall = ++counts[slot(FaultyCall::kAny)];
    // The first rule that fires wins. Rules are never used up: one bound to a single number can
    // fire again after resetCounters().
    for (const Rule& rule : rules) {
        if (rule.call != call && rule.call != FaultyCall::kAny) {
            continue;
        }
        // After three reads, the second write is number 2 among writes but 5 overall, so a rule on
        // kWrite compares 2 and a rule on kAny compares 5.
        const std::size_t number = rule.call == FaultyCall::kAny ? overall : ofKind;
        switch (rule.effect) {
        case Rule::kStop:
            if (number == rule.number) {
                stopped = true;
                // Only a write can land in part; for other kinds the byte count goes unused.
                return {call == FaultyCall::kWrite ? FaultyVerdict::kTornStop
                                                   : FaultyVerdict::kFail,
                        error::kAccessDenied, rule.bytes};
            }
            break;
        case Rule::kFailOnce:
            if (number == rule.number) {
                return {FaultyVerdict::kFail, rule.error, 0};
            }
            break;
        case Rule::kFailFrom:
            // With number 3, calls 1 and 2 pass and 3, 4 and so on fail until the rules are
            // cleared.
            if (number >= rule.number) {
                return {FaultyVerdict::kFail, rule.error, 0};
            }
            break;
        case Rule::kShortWrite:
            if (call == FaultyCall::kWrite && number == rule.number) {
                return {FaultyVerdict::kShortWrite, error::kAccessDenied, rule.bytes};
            }
            break;
        }
    }
    return {};
}

std::uint64_t FaultyFileSystem::Control::currentEpoch() const {
    std::lock_guard guard(mutex);
    return epoch;
}

FaultyFileSystem::FaultyFileSystem(FileSystem& inner)
    : inner_(inner), control_(std::make_shared<Control>()) {}

FaultyFileSystem::~FaultyFileSystem() = default;

std::size_t FaultyFileSystem::calls(FaultyCall kind) const {
    std::lock_guard guard(control_->mutex);
    return control_->counts[slot(kind)];
}

// Rules stay in place and are matched against the restarted numbers.
void FaultyFileSystem::resetCounters() {
    std::lock_guard guard(control_->mutex);
    control_->counts.fill(0);
}

void FaultyFileSystem::failCall(FaultyCall kind, std::size_t number, int error) {
    std::lock_guard guard(control_->mutex);
    control_->rules.push_back({Control::Rule::kFailOnce, kind, number, error, 0});
}

void FaultyFileSystem::failFrom(FaultyCall kind, std::size_t number, int error) {
    std::lock_guard guard(control_->mutex);
    control_->rules.push_back({Control::Rule::kFailFrom, kind, number, error, 0});
}

void FaultyFileSystem::shortWrite(std::size_t number, std::size_t bytesWritten) {
    std::lock_guard guard(control_->mutex);
    control_->rules.push_back({Control::Rule::kShortWrite, FaultyCall::kWrite, number,
                               error::kAccessDenied, bytesWritten});
}

// Putting the rule first is what gives it precedence, as decide() takes the first match; among
// several stops the latest added is looked at first.
void FaultyFileSystem::stopAt(FaultyCall kind, std::size_t number, std::size_t bytesLanded) {
    std::lock_guard guard(control_->mutex);
    // A stop outranks any other fault of the same call.
    control_->rules.insert(control_->rules.begin(),
                           {Control::Rule::kStop, kind, number, error::kAccessDenied, bytesLanded});
}

bool FaultyFileSystem::stopped() const {
    std::lock_guard guard(control_->mutex);
    return control_->stopped;
}

void FaultyFileSystem::clearFaults() {
    std::lock_guard guard(control_->mutex);
    control_->rules.clear();
    // The epoch moves only if a stop really happened, so clearing plain faults leaves open handles
    // usable. The counters are kept either way.
    if (control_->stopped) {
        control_->stopped = false;
        ++control_->epoch;
    }
}

// Passing the current epoch lets the file system itself work again once a stop is cleared, unlike
// a handle, which passes the epoch it was opened in.
int FaultyFileSystem::refusal(FaultyCall call) {
    FaultyVerdict verdict = control_->decide(call, control_->currentEpoch());
    return verdict.action == FaultyVerdict::kProceed ? 0 : verdict.error;
}

// On failure `file` is left as the caller had it. On success the new handle takes the epoch
// current at this moment.
int FaultyFileSystem::wrap(int result, std::unique_ptr<OsFile>& inner,
                           std::unique_ptr<OsFile>& file) {
    if (result == 0) {
        file = std::make_unique<FaultyFile>(std::move(inner), control_);
    }
    return result;
}

int FaultyFileSystem::open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) {
    if (int refused = refusal(FaultyCall::kOpen)) {
        return refused;
    }
    std::unique_ptr<OsFile> inner;
    // `inner` is passed by reference, so wrap() sees the handle that open() has put there,
    // whichever argument is evaluated first.
    return wrap(inner_.open(path, mode, inner), inner, file);
}

int FaultyFileSystem::create(const std::string& path, OpenMode mode,
                             std::unique_ptr<OsFile>& file) {
    if (int refused = refusal(FaultyCall::kOpen)) {
        return refused;
    }
    std::unique_ptr<OsFile> inner;
    return wrap(inner_.create(path, mode, inner), inner, file);
}

int FaultyFileSystem::openOrCreate(const std::string& path, OpenMode mode,
                                   std::unique_ptr<OsFile>& file) {
    if (int refused = refusal(FaultyCall::kOpen)) {
        return refused;
    }
    std::unique_ptr<OsFile> inner;
    return wrap(inner_.openOrCreate(path, mode, inner), inner, file);
}

int FaultyFileSystem::remove(const std::string& path) {
    int refused = refusal(FaultyCall::kNameChange);
    return refused != 0 ? refused : inner_.remove(path);
}

int FaultyFileSystem::createScratch(const std::string& path, OpenMode mode,
                                    std::unique_ptr<OsFile>& file) {
    if (int refused = refusal(FaultyCall::kOpen)) {
        return refused;
    }
    std::unique_ptr<OsFile> inner;
    return wrap(inner_.createScratch(path, mode, inner), inner, file);
}

int FaultyFileSystem::removeScratch(const std::string& path) {
    int refused = refusal(FaultyCall::kNameChange);
    return refused != 0 ? refused : inner_.removeScratch(path);
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    int refused = refusal(FaultyCall::kNameChange);
    return refused != 0 ? refused : inner_.rename(from, to);
}

// Counts as one name change; reads and writes the inner file system makes for the copy do not pass
// through the control.
int FaultyFileSystem::copy(const std::string& from, const std::string& to) {
    int refused = refusal(FaultyCall::kNameChange);
    return refused != 0 ? refused : inner_.copy(from, to);
}

int FaultyFileSystem::replace(const std::string& from, const std::string& to) {
    int refused = refusal(FaultyCall::kNameChange);
    return refused != 0 ? refused : inner_.replace(from, to);
}

// Asks stopped() and not decide(), so a query never shifts the call numbers a test relies on.
bool FaultyFileSystem::exists(const std::string& path) {
    return !stopped() && inner_.exists(path);
}

bool FaultyFileSystem::isDirectory(const std::string& path) {
    return !stopped() && inner_.isDirectory(path);
}

std::string FaultyFileSystem::fullPath(const std::string& path) {
    return inner_.fullPath(path);
}

} // namespace shv::storage::os
