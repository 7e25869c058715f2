#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionType.h"

namespace wotd {

// One quiz question as a value (no JSON form). Equality and hashing cover all sixteen fields in
// order, `answers` element by element.
struct QuizQuestionModel {
    std::int64_t id = 0;
    std::int64_t questionId = 0;
    std::int64_t loop = 0;
    std::string question;
    std::vector<std::string> answers;
    std::string correct;
    QuizQuestionType type = QuizQuestionType::word;
    std::int64_t timeMillisec = 0;
    std::int64_t wastedLives = 0;
    std::optional<std::string> userAnswer;
    std::optional<bool> isCorrect;
    std::optional<std::string> finishDate;
    std::optional<std::int64_t> quizType;
    std::string legacyId;
    std::optional<DefinitionModel> definition;
    bool isSynced = false;

    friend bool operator==(const QuizQuestionModel&, const QuizQuestionModel&) = default;
};

}  // namespace wotd

template <>
struct std::hash<wotd::QuizQuestionModel> {
    std::size_t operator()(const wotd::QuizQuestionModel& model) const noexcept;
};
