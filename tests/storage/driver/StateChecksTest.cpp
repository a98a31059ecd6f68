#include "storage/driver/StateChecks.h"

#include <gtest/gtest.h>
#include <string>

namespace shv::storage {
namespace {

using namespace statebit;

struct Case {
    Operation operation;
    std::uint32_t bits;
    int error;
    bool skip;
};

class StateCheckCase : public ::testing::TestWithParam<Case> {};

TEST_P(StateCheckCase, GivesTheTablesVerdict) {
    const Case& c = GetParam();
    TableState state;
    state.bits = c.bits;
    const StateVerdict verdict = checkState(c.operation, state);
    EXPECT_EQ(verdict.error, c.error) << operationName(c.operation);
    EXPECT_EQ(verdict.skip, c.skip) << operationName(c.operation);
}

constexpr std::uint32_t kOpenRw = kOpen | kWrite | kExclusive;

INSTANTIATE_TEST_SUITE_P(
    Table, StateCheckCase,
    ::testing::Values(
        // Missing requirements.
        Case{Operation::Add, 0, error::kFileNotOpen, false},
        Case{Operation::Next, kOpen, error::kRecordNotAvailable, false},
        Case{Operation::Put, kOpenRw, error::kRecordNotAvailable, false},
        Case{Operation::Position, kOpen, error::kRecordNotAvailable, false},
        Case{Operation::Add, kOpen, error::kAccessDenied, false},
        Case{Operation::Build, kOpen | kWrite, error::kExclusiveAccessRequired, false},
        Case{Operation::Empty, kOpen | kExclusive, error::kAccessDenied, false},
        Case{Operation::Commit, kOpen, 0, true}, // the statement answers 91 itself
        Case{Operation::Unlock, kOpen, 0, true},
        // Forbidden bits.
        Case{Operation::Open, kOpen, error::kFileAlreadyOpen, false},
        Case{Operation::Copy, kOpen, error::kFileAlreadyOpen, false},
        Case{Operation::Close, kOpen | kTransaction, error::kLogoutAlreadyActive, false},
        Case{Operation::Logout, kOpen | kTransaction, error::kLogoutAlreadyActive, false},
        Case{Operation::Build, kOpenRw | kTransaction, error::kLogoutAlreadyActive, false},
        Case{Operation::Lock, kOpen | kLocked, 0, true},
        Case{Operation::Stream, kOpen | kStreaming, 0, true},
        // A closed table is not checked when the operation opens what it needs.
        Case{Operation::Build, 0, 0, false}, Case{Operation::Create, 0, 0, false},
        Case{Operation::Name, 0, 0, false},
        // A build with progress events refuses all but CLOSE, NAME and property reads.
        Case{Operation::GetByRecord, kOpenRw | kBuilding | kProgressEvents, error::kBuildInProgress,
             false},
        Case{Operation::Close, kOpenRw | kBuilding | kProgressEvents, 0, false},
        Case{Operation::PropertyGet, kOpenRw | kBuilding | kProgressEvents, 0, false},
        Case{Operation::PropertySet, kOpenRw | kBuilding | kProgressEvents, error::kBuildInProgress,
             false},
        // Allowed.
        Case{Operation::Next, kOpen | kSequence, 0, false},
        Case{Operation::Delete, kOpenRw | kCurrentRow, 0, false}),
    // "Next_bits3_error0_7": the operation, the state bits and the verdict, then the case's
    // place in the table.
    [](const ::testing::TestParamInfo<Case>& testCase) {
        return std::string(operationName(testCase.param.operation)) + "_bits" +
               std::to_string(testCase.param.bits) + "_error" +
               std::to_string(testCase.param.error) + "_" + std::to_string(testCase.index);
    });

TEST(StateUpdate, ReadsTurnRequestsIntoHeldAndArmed) {
    TableState state;
    state.bits = kOpen | kSequence | kHoldRequested | kWatchRequested;
    updateState(Operation::Next, true, state);
    EXPECT_TRUE(state.has(kCurrentRow | kRowHeld | kWatchArmed));
    EXPECT_FALSE(state.has(kHoldRequested));
    EXPECT_FALSE(state.has(kWatchRequested));
    // The next read without a request gives up both.
    updateState(Operation::Next, true, state);
    EXPECT_FALSE(state.has(kRowHeld));
    EXPECT_FALSE(state.has(kWatchArmed));
    // Running out of rows clears the row and the sequence.
    updateState(Operation::Next, false, state);
    EXPECT_FALSE(state.has(kCurrentRow));
    EXPECT_FALSE(state.has(kSequence));
    // LOCK gives exclusive access; DELETE clears the current row; CLOSE forgets everything.
    state.bits = kOpen | kCurrentRow;
    updateState(Operation::Lock, true, state);
    EXPECT_TRUE(state.has(kLocked | kExclusive));
    updateState(Operation::Delete, true, state);
    EXPECT_FALSE(state.has(kCurrentRow));
    updateState(Operation::Close, true, state);
    EXPECT_EQ(state.bits, 0u);
}

} // namespace
} // namespace shv::storage
