#pragma once

#include <cstdint>

namespace shv::bench {

// The splitmix64 finaliser: a bijective scramble of 64 bits.
inline std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A small deterministic generator (splitmix64). Its output depends on the seed alone, on every
// platform and standard library, so the benchmark collection is the same books on every run.
// (The standard distributions are not portable, so the range helpers are written here too.)
class Prng {
public:
    explicit Prng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        return mix64(state_);
    }

    // Uniform in [0, bound) by a multiply and shift; bound must be at least 1. The bias is far
    // below anything a benchmark collection can show.
    std::uint32_t below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
    }
    // Uniform in [low, high], both included.
    std::int32_t between(std::int32_t low, std::int32_t high) {
        return low + static_cast<std::int32_t>(below(static_cast<std::uint32_t>(high - low) + 1));
    }
    // True with a chance of perMille in a thousand.
    bool chance(std::uint32_t perMille) { return below(1000) < perMille; }
    // Skewed towards 0: the square of a uniform number, so the first entries of a list come up
    // far more often than the last ones (a few prolific authors, many occasional ones).
    std::uint32_t skewedBelow(std::uint32_t bound) {
        const std::uint64_t u = next() >> 32;
        return static_cast<std::uint32_t>((((u * u) >> 32) * bound) >> 32);
    }

private:
    std::uint64_t state_;
};

// The seed of one independent stream, so that book i is the same whatever else is generated
// and in whatever order. The streams start at scrambled, unrelated states.
inline std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    return mix64(mix64(seed ^ mix64(stream + 0x632BE59BD9B4E019ULL)) ^ mix64(index + 1));
}

} // namespace shv::bench
