#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// What a quiz question asks for. Not stored as a column; no order is defined.
enum class QuizQuestionType : std::int64_t {
    word = 1,
    definition = 2,
};

// Unordered: the built-in enumeration comparisons are removed.
bool operator<(QuizQuestionType, QuizQuestionType) = delete;
bool operator>(QuizQuestionType, QuizQuestionType) = delete;
bool operator<=(QuizQuestionType, QuizQuestionType) = delete;
bool operator>=(QuizQuestionType, QuizQuestionType) = delete;
std::strong_ordering operator<=>(QuizQuestionType, QuizQuestionType) = delete;

template <>
inline constexpr auto allCases<QuizQuestionType> =
    std::array{QuizQuestionType::word, QuizQuestionType::definition};

constexpr std::int64_t rawValue(QuizQuestionType v) {
    return static_cast<std::int64_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<QuizQuestionType> fromRawValue(std::type_identity<QuizQuestionType>,
                                                       const std::int64_t& raw) {
    for (auto v : allCases<QuizQuestionType>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
