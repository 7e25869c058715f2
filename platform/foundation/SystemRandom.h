#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace foundation {

// The system's random source (the kernel's getrandom), process-wide and thread-safe. A simulated world
// may seed it, so that the same command draws the same values (setSeed); tests may replace the source
// with a scripted one, which goes before a seed.
struct SystemRandom {
    // 64 random bits from the current source.
    static std::uint64_t next();

    // A uniformly distributed index in 0 ..< upperBound, without modulo bias: a draw r gives
    // floor(r * upperBound / 2^64); a draw whose low 64 bits of r * upperBound fall below
    // 2^64 mod upperBound is rejected and drawn again. Throws std::invalid_argument for upperBound 0.
    static std::size_t uniformIndex(std::size_t upperBound);

    // Fisher-Yates from the front: each position i from the first to the second-to-last is swapped with a
    // position drawn uniformly from i to the last. Draws nothing for fewer than two elements.
    template <typename T>
    static void shuffle(std::vector<T>& values) {
        if (values.size() < 2) return;
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            const std::size_t j = i + uniformIndex(values.size() - i);
            using std::swap;
            swap(values[i], values[j]);
        }
    }

    // Replaces the source (an empty function restores the system source). The source is called under a
    // lock, one draw at a time.
    static void setSource(std::function<std::uint64_t()> source);
    static void resetSource() { setSource({}); }

    // Draws come from a generator started at `seed` (splitmix64: the same seed gives the same draws on
    // every machine), restarted by every call; nullopt goes back to the system's source.
    static void setSeed(std::optional<std::uint64_t> seed);
    // The seed last set, if the draws are seeded.
    static std::optional<std::uint64_t> seed();

    // A seed derived from `seed` and a text naming what draws (a request), so that different requests
    // under one seed draw different, each reproducible, sequences.
    static std::uint64_t derivedSeed(std::uint64_t seed, std::string_view salt);
};

}  // namespace foundation
