#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionDto.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

namespace wotd {

nlohmann::ordered_json toJSONValue(const DefinitionDto& dto) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = dto.id;
    object["definition"] = dto.definition;
    if (dto.example) object["example"] = *dto.example;
    object["partOfSpeech"] = rawValue(dto.partOfSpeech);
    object["wordLemma"] = dto.wordLemma;
    return object;
}

std::string toJSON(const DefinitionDto& dto) {
    return dumpJSON(toJSONValue(dto));
}

std::optional<DefinitionDto> definitionDtoFromJSONValue(const nlohmann::json& value) {
    JsonObjectReader reader(value);
    DefinitionDto dto{
        .id = reader.integer("id"),
        .definition = reader.string("definition"),
        .example = reader.optionalString("example"),
        .partOfSpeech = reader.rawEnum<PartOfSpeech>("partOfSpeech"),
        .wordLemma = reader.string("wordLemma"),
    };
    if (!reader.ok()) return std::nullopt;
    return dto;
}

std::optional<DefinitionDto> decodeDefinitionDto(std::string_view json) {
    auto value = parseJSON(json);
    if (!value) return std::nullopt;
    return definitionDtoFromJSONValue(*value);
}

}  // namespace wotd
