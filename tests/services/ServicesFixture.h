#pragma once

// Message boxes answered by a script instead of a person, and the program end recorded
// instead of ending the test program.
#include "platform/RecordingMessagePresenter.h"
#include "services/ProgramEnd.h"

#include <gtest/gtest.h>
#include <vector>

namespace shv::services::test {

class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture() {
        previousHook_ = setProgramEndHook([this](int exitCode) { exitCodes.push_back(exitCode); });
    }
    ~ServicesFixture() override { setProgramEndHook(previousHook_); }

    platform::RecordingMessagePresenter boxes; // answers with the default button unless told
    std::vector<int> exitCodes;                // one entry per program end

private:
    ProgramEndHook previousHook_;
};

} // namespace shv::services::test
