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
};

SourceState& sourceState() {
    static SourceState s;
    return s;
}

std::uint64_t systemDraw() {
    std::uint64_t value = 0;
    auto* out = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    while (filled < sizeof value) {
        const ssize_t n = getrandom(out + filled, sizeof value - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // Kernels without getrandom: the library's device-backed source.
            static std::mutex fallbackMutex;
            static std::random_device device;
            std::lock_guard lock(fallbackMutex);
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
    }
    return systemDraw();
}

std::size_t SystemRandom::uniformIndex(std::size_t upperBound) {
    if (upperBound == 0) throw std::invalid_argument("SystemRandom::uniformIndex: upper bound 0");
    __extension__ using Wide = unsigned __int128;
    const auto bound = static_cast<std::uint64_t>(upperBound);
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

}  // namespace foundation
