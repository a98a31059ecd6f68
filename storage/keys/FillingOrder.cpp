#include "storage/keys/FillingOrder.h"

namespace shv::storage {

namespace {

// Of every kGroup entries counted from the largest, kFirstPass go in the first pass, spread
// evenly among the others. A page the first pass left half full then ends kGroup / (2 *
// kFirstPass) full, three quarters, and does not overflow when the second pass fills in.
constexpr std::size_t kGroup = 3;
constexpr std::size_t kFirstPass = 2;

// The largest entry (rank 0) is in it: entries of the second pass above every entry of the
// first would have to go into the page beyond the run, which may hold a large data row.
bool inFirstPass(std::size_t rank) {
    return rank * kFirstPass % kGroup < kFirstPass;
}

} // namespace

std::vector<std::size_t> fillingOrder(std::size_t count) {
    std::vector<std::size_t> order;
    order.reserve(count);
    for (const bool firstPass : {true, false}) {
        for (std::size_t rank = 0; rank < count; ++rank) {
            if (inFirstPass(rank) == firstPass) {
                order.push_back(count - 1 - rank);
            }
        }
    }
    return order;
}

} // namespace shv::storage
