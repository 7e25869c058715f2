#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionDto.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionModel.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"

namespace wotd {

struct DefinitionObject;

// One quiz question keyed by number.
struct QuizQuestionIntObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::int64_t questionId = 0;
    std::string question;
    std::vector<std::string> answers;
    std::string correct;
    std::int64_t type = 0;
    std::int64_t loop = 0;
    std::int64_t intId = 0;
    double difficulty = 0;
    std::int64_t timeMillisec = 0;
    std::int64_t wastedLives = 0;
    std::optional<std::string> userAnswer;
    std::optional<bool> isCorrect;
    std::optional<std::string> finishDate;
    std::optional<std::int64_t> quizType;
    objectstore::Link<DefinitionObject> definition;
    std::string legacyId;
    bool isSynced = false;

    static const objectstore::ClassDef<QuizQuestionIntObject>& schema();
};

// Against an object of the same class: id, then question, then answers (in order, element by element),
// then correct. The stored identity takes no part.
bool operator==(const QuizQuestionIntObject& a, const QuizQuestionIntObject& b);
// Against a record: id, then question, then answers as sets of text (order and repeats ignored), then
// correct.
bool operator==(const QuizQuestionIntObject& object, const QuizQuestionDto& dto);
bool operator==(const QuizQuestionIntObject& object, const QuizQuestionModel& model);

// Equality against a value of any type: the rules above for a QuizQuestionIntObject, QuizQuestionDto or
// QuizQuestionModel; anything else (another class, no value) is unequal.
template <class Other>
bool isEqual(const QuizQuestionIntObject& object, const Other& other) {
    if constexpr (std::is_same_v<Other, QuizQuestionIntObject> || std::is_same_v<Other, QuizQuestionDto> ||
                  std::is_same_v<Other, QuizQuestionModel>) {
        return object == other;
    } else {
        return false;
    }
}
template <class Other>
bool isEqual(const QuizQuestionIntObject& object, const std::optional<Other>& other) {
    return other.has_value() && isEqual(object, *other);
}
inline bool isEqual(const QuizQuestionIntObject&, std::nullopt_t) {
    return false;
}

}  // namespace wotd
