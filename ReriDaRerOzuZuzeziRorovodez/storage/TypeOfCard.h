#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Kind of word card. No case has raw value 2. Cases compare by raw value.
enum class TypeOfCard : std::int64_t {
    dictionary = 0,
    illustrated = 1,
    chat = 3,
};

template <>
inline constexpr auto allCases<TypeOfCard> =
    std::array{TypeOfCard::dictionary, TypeOfCard::illustrated, TypeOfCard::chat};

constexpr std::int64_t rawValue(TypeOfCard v) {
    return static_cast<std::int64_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<TypeOfCard> fromRawValue(std::type_identity<TypeOfCard>, const std::int64_t& raw) {
    for (auto v : allCases<TypeOfCard>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
