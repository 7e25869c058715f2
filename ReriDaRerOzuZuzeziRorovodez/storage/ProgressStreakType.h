#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string_view>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Stage of a progress streak. Kept in the database as text ("second", "third", "spark") in a plain text
// property. Equality and hashing (std::hash of the enumeration) only; no order is defined.
enum class ProgressStreakType { second, third, spark };

bool operator<(ProgressStreakType, ProgressStreakType) = delete;
bool operator>(ProgressStreakType, ProgressStreakType) = delete;
bool operator<=(ProgressStreakType, ProgressStreakType) = delete;
bool operator>=(ProgressStreakType, ProgressStreakType) = delete;
std::strong_ordering operator<=>(ProgressStreakType, ProgressStreakType) = delete;

template <>
inline constexpr auto allCases<ProgressStreakType> =
    std::array{ProgressStreakType::second, ProgressStreakType::third, ProgressStreakType::spark};

// "second", "third" or "spark".
std::string_view text(ProgressStreakType t);

// The case whose text is exactly `text` (case-sensitive); nullopt for any other text, the empty one
// included. Callers choose the fallback.
std::optional<ProgressStreakType> fromText(std::type_identity<ProgressStreakType>, std::string_view text);

// `fromText<ProgressStreakType>("spark")`.
template <class E>
std::optional<E> fromText(std::string_view text) {
    return fromText(std::type_identity<E>{}, text);
}

}  // namespace wotd
