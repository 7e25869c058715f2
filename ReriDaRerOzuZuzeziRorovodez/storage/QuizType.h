#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Kind of quiz. A single case; no order is defined.
enum class QuizType : std::int64_t {
    minute = 0,
};

// Unordered: the built-in enumeration comparisons are removed.
bool operator<(QuizType, QuizType) = delete;
bool operator>(QuizType, QuizType) = delete;
bool operator<=(QuizType, QuizType) = delete;
bool operator>=(QuizType, QuizType) = delete;
std::strong_ordering operator<=>(QuizType, QuizType) = delete;

template <>
inline constexpr auto allCases<QuizType> = std::array{QuizType::minute};

constexpr std::int64_t rawValue(QuizType v) {
    return static_cast<std::int64_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<QuizType> fromRawValue(std::type_identity<QuizType>, const std::int64_t& raw) {
    for (auto v : allCases<QuizType>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
