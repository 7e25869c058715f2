#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wotd {

// One word-of-the-day quiz. Shared by reference: holders keep a std::shared_ptr to one instance.
// Equal when all seven fields are equal, `answers` element by element in order.
struct WordOfTheDayQuizModel {
    std::int64_t id = 0;
    std::int64_t type = 0;
    std::string lemma;
    std::string question;
    std::string correctAnswer;
    std::optional<std::string> userAnswer;
    std::vector<std::string> answers;

    friend bool operator==(const WordOfTheDayQuizModel&, const WordOfTheDayQuizModel&) = default;
};

}  // namespace wotd
