#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectHasher.h"

#include <cstring>

#include "platform/foundation/UUID.h"

namespace wotd {

std::uint64_t processHashSeed() {
    static const std::uint64_t seed = [] {
        const auto bytes = foundation::UUID::random().bytes;
        std::uint64_t s = 0;
        std::memcpy(&s, bytes.data(), sizeof s);
        return s;
    }();
    return seed;
}

void ObjectHasher::mix(std::size_t h) {
    state_ ^= static_cast<std::uint64_t>(h) + 0x9e3779b97f4a7c15ull + (state_ << 6) + (state_ >> 2);
}

std::size_t ObjectHasher::finalize() const {
    // splitmix64 finaliser: spreads the combined state over every bit.
    std::uint64_t z = state_ + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

}  // namespace wotd
