#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Whether the user liked a word. Stored as its 16-bit raw value; cases compare in declaration order.
// (`unkown` is the stored case name.)
enum class LikeState : std::int16_t {
    unkown = 0,
    liked = 1,
    disliked = 2,
    none = 3,
};

template <>
inline constexpr auto allCases<LikeState> =
    std::array{LikeState::unkown, LikeState::liked, LikeState::disliked, LikeState::none};

constexpr std::int16_t rawValue(LikeState v) {
    return static_cast<std::int16_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<LikeState> fromRawValue(std::type_identity<LikeState>, const std::int16_t& raw) {
    for (auto v : allCases<LikeState>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
