#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionDto.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

namespace wotd {

std::string toJSON(const QuizQuestionDto& dto) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = dto.id;
    object["questionId"] = dto.questionId;
    object["loop"] = dto.loop;
    object["question"] = dto.question;
    object["answers"] = dto.answers;
    object["correct"] = dto.correct;
    object["type"] = dto.type;
    if (dto.shortDate) object["shortDate"] = *dto.shortDate;
    if (dto.userAnswer) object["userAnswer"] = *dto.userAnswer;
    if (dto.isCorrect) object["isCorrect"] = *dto.isCorrect;
    if (dto.millisecondsToAnswer) object["millisecondsToAnswer"] = *dto.millisecondsToAnswer;
    object["difficulty"] = dto.difficulty;
    if (dto.definition) object["definition"] = toJSONValue(*dto.definition);
    return dumpJSON(object);
}

std::optional<QuizQuestionDto> decodeQuizQuestionDto(std::string_view json) {
    auto value = parseJSON(json);
    if (!value) return std::nullopt;
    JsonObjectReader reader(*value);
    QuizQuestionDto dto{
        .id = reader.integer("id"),
        .questionId = reader.integer("questionId"),
        .loop = reader.integer("loop"),
        .question = reader.string("question"),
        .answers = reader.strings("answers"),
        .correct = reader.string("correct"),
        .type = reader.integer("type"),
        .shortDate = reader.optionalString("shortDate"),
        .userAnswer = reader.optionalString("userAnswer"),
        .isCorrect = reader.optionalBoolean("isCorrect"),
        .millisecondsToAnswer = reader.optionalInteger("millisecondsToAnswer"),
        .difficulty = reader.integer("difficulty"),
    };
    if (const nlohmann::json* definition = reader.optionalMember("definition")) {
        dto.definition = definitionDtoFromJSONValue(*definition);
        if (!dto.definition) reader.fail();
    }
    if (!reader.ok()) return std::nullopt;
    return dto;
}

}  // namespace wotd
