#pragma once

#include <cstdint>
#include <map>

namespace shv::storage {

// The page index of a pending commit log: for every address the log holds a copy of, where in
// the log that copy lies. While a reader reads through a complete log that no writer has
// repaired yet, every page is read from its logged copy when it has one.
class LogMap {
public:
    // The copy of `own` lies at `at` in the log; a later copy of the same address wins.
    void add(std::uint64_t own, std::uint64_t at) { copies_[own] = at; }
    // The address to read `address` from: its logged copy, or itself.
    std::uint64_t sourceOf(std::uint64_t address) const {
        const auto it = copies_.find(address);
        return it == copies_.end() ? address : it->second;
    }
    bool empty() const { return copies_.empty(); }
    void clear() { copies_.clear(); }

    // Own address -> log address, in ascending order of own addresses.
    auto begin() const { return copies_.begin(); }
    auto end() const { return copies_.end(); }

private:
    std::map<std::uint64_t, std::uint64_t> copies_;
};

} // namespace shv::storage
