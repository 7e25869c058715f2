#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionDto.h"

namespace wotd {

// A quiz question as exchanged with the content service. JSON: an object with members named like
// the fields; the optional ones may be missing or null and are left out when absent; "definition"
// is a nested DefinitionDto object.
struct QuizQuestionDto {
    std::int64_t id = 0;
    std::int64_t questionId = 0;
    std::int64_t loop = 0;
    std::string question;
    std::vector<std::string> answers;
    std::string correct;
    std::int64_t type = 0;
    std::optional<std::string> shortDate;  // a day key
    std::optional<std::string> userAnswer;
    std::optional<bool> isCorrect;
    std::optional<std::int64_t> millisecondsToAnswer;
    std::int64_t difficulty = 0;
    std::optional<DefinitionDto> definition;
};

// Compact JSON; absent optionals are left out.
std::string toJSON(const QuizQuestionDto& dto);

// nullopt when the text is not JSON, a required member is missing, null or of another type (an
// answer that is not a string included), or a present "definition" does not decode as a
// DefinitionDto. Unknown members are ignored.
std::optional<QuizQuestionDto> decodeQuizQuestionDto(std::string_view json);

}  // namespace wotd
