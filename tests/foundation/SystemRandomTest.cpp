#include "platform/foundation/SystemRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

using foundation::SystemRandom;

namespace {

__extension__ using Wide = unsigned __int128;

// A draw that lands in the middle of index k's share of the 64-bit range, never near a rejection.
std::uint64_t drawFor(std::uint64_t k, std::uint64_t bound) {
    return static_cast<std::uint64_t>(((static_cast<Wide>(2 * k + 1)) << 64) / (2 * bound));
}

// Replaces the random source with a fixed list of draws for one test; counts what was used.
class ScriptedSource {
  public:
    explicit ScriptedSource(std::deque<std::uint64_t> draws) : draws_(std::move(draws)) {
        SystemRandom::setSource([this] {
            if (draws_.empty()) throw std::logic_error("scripted source exhausted");
            ++used_;
            const auto d = draws_.front();
            draws_.pop_front();
            return d;
        });
    }
    ~ScriptedSource() { SystemRandom::resetSource(); }
    int used() const { return used_; }
    std::size_t left() const { return draws_.size(); }

  private:
    std::deque<std::uint64_t> draws_;
    int used_ = 0;
};

}  // namespace

TEST(SystemRandom, UniformIndexRejectsOnlyTheBiasedLowProducts) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    struct Case {
        std::uint64_t bound;
        std::deque<std::uint64_t> draws;
        std::size_t index;
        int used;
    } cases[] = {
        // 2^64 mod 3 = 1: only a product whose low half is 0 is rejected.
        {3, {0, std::uint64_t{1} << 63}, 1, 2},
        {3, {1}, 0, 1},
        {3, {kMax}, 2, 1},
        // 2^64 mod 6 = 4: low halves 0..3 are rejected. 0xAAAA...AB * 6 = 4 * 2^64 + 2 (low half 2).
        {6, {0xAAAAAAAAAAAAAAABull, 0xAAAAAAAAAAAAAAACull}, 4, 2},
        {6, {0, 0, drawFor(5, 6)}, 5, 3},
        // A power of two never rejects.
        {8, {0}, 0, 1},
        {8, {kMax}, 7, 1},
        {1, {kMax}, 0, 1},
        {1000, {drawFor(999, 1000)}, 999, 1},
    };
    for (auto& c : cases) {
        ScriptedSource source(c.draws);
        EXPECT_EQ(SystemRandom::uniformIndex(c.bound), c.index) << "bound " << c.bound;
        EXPECT_EQ(source.used(), c.used) << "bound " << c.bound;
    }
    EXPECT_THROW(SystemRandom::uniformIndex(0), std::invalid_argument);
}

TEST(SystemRandom, ShuffleIsFisherYatesFromTheFront) {
    struct Case {
        std::string input;
        std::deque<std::uint64_t> draws;
        std::string expected;
    } cases[] = {
        // Positions 0, 1, 2 swapped with 0 + 3, 1 + 0, 2 + 1 of the remaining ranges 4, 3, 2.
        {"abcd", {drawFor(3, 4), drawFor(0, 3), drawFor(1, 2)}, "dbac"},
        {"abcd", {drawFor(0, 4), drawFor(0, 3), drawFor(0, 2)}, "abcd"},
        {"abcde", {drawFor(4, 5), drawFor(2, 4), drawFor(0, 3), drawFor(0, 2)}, "edcba"},
        // A rejected draw is redrawn, not skipped: 0 is rejected for a range of 3.
        {"abc", {0, drawFor(2, 3), drawFor(1, 2)}, "cab"},
        {"a", {}, "a"},
        {"", {}, ""},
    };
    for (auto& c : cases) {
        ScriptedSource source(c.draws);
        std::vector<char> values(c.input.begin(), c.input.end());
        SystemRandom::shuffle(values);
        EXPECT_EQ(std::string(values.begin(), values.end()), c.expected) << c.input;
        EXPECT_EQ(source.left(), 0u) << c.input;
    }
}

TEST(SystemRandom, SystemSourceGivesEveryIndexAndKeepsTheElements) {
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 500; ++i) ++seen[SystemRandom::uniformIndex(5)];
    for (int count : seen) EXPECT_GT(count, 0);

    std::vector<int> values{1, 2, 3, 4, 5, 6, 7, 8};
    SystemRandom::shuffle(values);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SystemRandom, ASeedRepeatsItsDrawsAndAScriptedSourceGoesFirst) {
    const auto draws = [](std::uint64_t seed) {
        SystemRandom::setSeed(seed);
        std::vector<std::uint64_t> values;
        for (int i = 0; i < 4; ++i) values.push_back(SystemRandom::next());
        return values;
    };
    const auto first = draws(7);
    EXPECT_EQ(draws(7), first) << "setting the seed again restarts the generator";
    EXPECT_NE(draws(8), first);
    EXPECT_EQ(SystemRandom::seed(), 8u);
    {
        ScriptedSource source({42});
        EXPECT_EQ(SystemRandom::next(), 42u);
    }
    SystemRandom::setSeed(std::nullopt);
    EXPECT_EQ(SystemRandom::seed(), std::nullopt);
    EXPECT_NE(SystemRandom::next(), SystemRandom::next()) << "back to the system's draws";

    // Derived seeds: stable for one salt, different for another or another seed.
    EXPECT_EQ(SystemRandom::derivedSeed(1, "a/b"), SystemRandom::derivedSeed(1, "a/b"));
    EXPECT_NE(SystemRandom::derivedSeed(1, "a/b"), SystemRandom::derivedSeed(1, "a/c"));
    EXPECT_NE(SystemRandom::derivedSeed(1, "a/b"), SystemRandom::derivedSeed(2, "a/b"));
}
