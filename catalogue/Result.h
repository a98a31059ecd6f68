#pragma once

#include <string>
#include <utility>

namespace shv::catalogue {

// The outcome of a conversion or check that can be refused: success, or a message that says
// why in words a user can read. No exceptions cross the catalogue's API; callers test ok().
class Outcome {
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(std::string message) { return Outcome(std::move(message)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Empty on success.
    const std::string& message() const { return message_; }

private:
    Outcome() = default;
    explicit Outcome(std::string message) : ok_(false), message_(std::move(message)) {}

    bool ok_ = true;
    std::string message_;
};

// A value or the message why there is none. On failure value() is the default-constructed T,
// so reading it is always defined, but callers are expected to test ok() first.
template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string message) {
        Result result{T{}};
        result.ok_ = false;
        result.message_ = std::move(message);
        return result;
    }
    // Carries another result's failure over to this value type.
    static Result failure(const Outcome& outcome) { return failure(outcome.message()); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const T& value() const { return value_; }
    T& value() { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    const std::string& message() const { return message_; }
    Outcome outcome() const { return ok_ ? Outcome::success() : Outcome::failure(message_); }

private:
    T value_;
    bool ok_ = true;
    std::string message_;
};

} // namespace shv::catalogue
