/*
 * Supplies process-wide 64-bit random draws from the first of three sources that applies: a test
 * source, a seeded splitmix64 generator, or the kernel. All settings live in one SourceState,
 * built on first use and guarded by its mutex. uniformIndex and the header's shuffle build on
 * next(), so a seed or source set beforehand makes their results reproducible.
 */
#include "platform/foundation/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <mutex>
#include <random>
#include <stdexcept>

namespace foundation {

namespace {

struct SourceState {
    std::mutex mutex;
    std::function<std::uint64_t()> source;
    // When set, draws come from seededState, which setSeed restarts at this value.
    std::optional<std::uint64_t> seed;
    std::uint64_t seededState = 0;
};

// One step of splitmix64: small, fast and fully specified, so seeded draws are the same everywhere.
std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

SourceState& sourceState() {
    static SourceState s;
    return s;
}

std::uint64_t systemDraw() {
    std::uint64_t value = 0;
    auto* out = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted (EINTR); the loop keeps
    // filling until all eight bytes are set.
    while (filled < sizeof value) {
        const ssize_t n = getrandom(out + filled, sizeof value - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // Kernels without getrandom: the library's device-backed source.
            static std::mutex fallbackMutex;
            static std::random_device device;
            std::lock_guard lock(fallbackMutex);
            // The device returns an unsigned int per call, so two calls are combined, one shifted
            // into the high half.
            return (static_cast<std::uint64_t>(device()) << 32) ^ device();
        }
    }
    return value;
}

}  // namespace

std::uint64_t SystemRandom::next() {
    auto& s = sourceState();
    {
        std::lock_guard lock(s.mutex);
        if (s.source) return s.source();
        if (s.seed) return splitmix64(s.seededState);
    }
    // The kernel draw runs after the lock is released, so unseeded draws from many threads do not
    // wait on each other.
    return systemDraw();
}

std::size_t SystemRandom::uniformIndex(std::size_t upperBound) {
    if (upperBound == 0) throw std::invalid_argument("SystemRandom::uniformIndex: upper bound 0");
    __extension__ using Wide = unsigned __int128;
    const auto bound = static_cast<std::uint64_t>(upperBound);
    // Unsigned negation gives 2^64 - bound, whose remainder by bound is 2^64 mod bound. For bound
    // 6 the threshold is 4: draws whose product has a low half below 4 are rejected, leaving each
    // index the same number of accepted draws.
    const std::uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
    for (;;) {
        const Wide product = static_cast<Wide>(next()) * bound;
        if (static_cast<std::uint64_t>(product) >= threshold) return static_cast<std::size_t>(product >> 64);
    }
}

void SystemRandom::setSource(std::function<std::uint64_t()> source) {
    auto& s = sourceState();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

void SystemRandom::setSeed(std::optional<std::uint64_t> seed) {
    auto& s = sourceState();
    std::lock_guard lock(s.mutex);
    s.seed = seed;
    s.seededState = seed.value_or(0);
}

std::optional<std::uint64_t> SystemRandom::seed() {
    auto& s = sourceState();
    std::lock_guard lock(s.mutex);
    return s.seed;
}

std::uint64_t SystemRandom::derivedSeed(std::uint64_t seed, std::string_view salt) {
    // FNV-1a over the salt, then mixed with the seed: stable across runs and builds (std::hash is not).
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : salt) hash = (hash ^ c) * 1099511628211ull;
    std::uint64_t state = seed ^ hash;
    return splitmix64(state);
}

}  // namespace foundation
