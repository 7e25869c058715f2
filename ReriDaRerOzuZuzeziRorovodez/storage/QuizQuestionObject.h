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

// One quiz question, keyed by a text identifier.
struct QuizQuestionObject {
    objectstore::ObjectKey _key;
    std::string id;
    std::string question;
    std::vector<std::string> answers;
    std::string correct;
    std::int64_t type = 0;
    std::int64_t timeMillisec = 0;
    std::int64_t wastedLives = 0;
    std::optional<std::string> userAnswer;
    std::optional<bool> isCorrect;
    std::optional<std::string> finishDate;
    std::optional<std::int64_t> quizType;
    objectstore::Link<DefinitionObject> definition;
    std::optional<std::int64_t> intId;
    bool isSynced = false;

    static const objectstore::ClassDef<QuizQuestionObject>& schema();
};

// Against an object of the same class: question, then answers (in order, element by element), then
// correct. Neither `id` nor the stored identity takes part.
bool operator==(const QuizQuestionObject& a, const QuizQuestionObject& b);
// Against a record: question, then answers as sets of text (order and repeats ignored), then correct.
bool operator==(const QuizQuestionObject& object, const QuizQuestionDto& dto);
bool operator==(const QuizQuestionObject& object, const QuizQuestionModel& model);

// Equality against a value of any type: the rules above for a QuizQuestionObject, QuizQuestionDto or
// QuizQuestionModel; anything else (another class, no value) is unequal.
template <class Other>
bool isEqual(const QuizQuestionObject& object, const Other& other) {
    if constexpr (std::is_same_v<Other, QuizQuestionObject> || std::is_same_v<Other, QuizQuestionDto> ||
                  std::is_same_v<Other, QuizQuestionModel>) {
        return object == other;
    } else {
        return false;
    }
}
template <class Other>
bool isEqual(const QuizQuestionObject& object, const std::optional<Other>& other) {
    return other.has_value() && isEqual(object, *other);
}
inline bool isEqual(const QuizQuestionObject&, std::nullopt_t) {
    return false;
}

}  // namespace wotd
