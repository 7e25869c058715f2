#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Kind of word collection. Cases compare in declaration order.
enum class CollectionType : std::int64_t {
    discovered = 0,
    liked = 1,
    favourite = 2,
    custom = 3,
};

template <>
inline constexpr auto allCases<CollectionType> = std::array{
    CollectionType::discovered, CollectionType::liked, CollectionType::favourite, CollectionType::custom};

constexpr std::int64_t rawValue(CollectionType v) {
    return static_cast<std::int64_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<CollectionType> fromRawValue(std::type_identity<CollectionType>,
                                                     const std::int64_t& raw) {
    for (auto v : allCases<CollectionType>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
