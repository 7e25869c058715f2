#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Sort order of a collection. No case has raw value 0. Cases compare in declaration order.
enum class SortBy : std::int64_t {
    lemma = 1,
    dateAdded = 2,
};

template <>
inline constexpr auto allCases<SortBy> = std::array{SortBy::lemma, SortBy::dateAdded};

constexpr std::int64_t rawValue(SortBy v) {
    return static_cast<std::int64_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<SortBy> fromRawValue(std::type_identity<SortBy>, const std::int64_t& raw) {
    for (auto v : allCases<SortBy>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
