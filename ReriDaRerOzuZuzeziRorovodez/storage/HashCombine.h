#pragma once

#include <cstddef>
#include <functional>

namespace wotd {

// Folds the hash of `value` into `seed`; the order of the calls matters, so hashing field by field in
// declaration order gives different hashes to records whose fields are permuted.
template <class T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// Hash of a sequence, element by element in order (the length included).
template <class Range>
std::size_t hashRange(const Range& range) {
    std::size_t seed = 0;
    std::size_t count = 0;
    for (const auto& element : range) {
        hashCombine(seed, element);
        ++count;
    }
    hashCombine(seed, count);
    return seed;
}

}  // namespace wotd
