#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"

namespace wotd {

// A definition as exchanged with the content service. JSON: an object with members named like the
// fields; "id" is an integer, "partOfSpeech" the integer raw value, "example" optional.
struct DefinitionDto {
    std::int64_t id = 0;
    std::string definition;
    std::optional<std::string> example;
    PartOfSpeech partOfSpeech = PartOfSpeech::none;
    std::string wordLemma;
};

// Compact JSON; an absent example is left out.
std::string toJSON(const DefinitionDto& dto);
nlohmann::ordered_json toJSONValue(const DefinitionDto& dto);

// nullopt when the text is not JSON, or a required member is missing, null or of another type, or
// "partOfSpeech" is not a raw value of PartOfSpeech. Unknown members are ignored.
std::optional<DefinitionDto> decodeDefinitionDto(std::string_view json);
std::optional<DefinitionDto> definitionDtoFromJSONValue(const nlohmann::json& value);

}  // namespace wotd
