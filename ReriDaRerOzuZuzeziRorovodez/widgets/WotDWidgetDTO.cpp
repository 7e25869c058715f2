#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

namespace wotd {

std::string toJSON(const WotDWidgetDTO& dto) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["lemma"] = dto.lemma;
    object["illustrationUrl"] = dto.illustrationUrl;
    object["partOfSpeech"] = dto.partOfSpeech;
    object["definition"] = dto.definition;
    object["shortDate"] = dto.shortDate;
    object["vibe"] = dto.vibe;
    return dumpJSON(object);
}

std::optional<WotDWidgetDTO> decodeWotDWidgetDTO(std::string_view json) {
    auto value = parseJSON(json);
    if (!value) return std::nullopt;
    JsonObjectReader reader(*value);
    WotDWidgetDTO dto{
        .lemma = reader.string("lemma"),
        .illustrationUrl = reader.string("illustrationUrl"),
        .partOfSpeech = reader.string("partOfSpeech"),
        .definition = reader.string("definition"),
        .shortDate = reader.string("shortDate"),
        .vibe = reader.string("vibe"),
    };
    if (!reader.ok()) return std::nullopt;
    return dto;
}

}  // namespace wotd
