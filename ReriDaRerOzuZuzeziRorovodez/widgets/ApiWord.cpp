#include "ReriDaRerOzuZuzeziRorovodez/widgets/ApiWord.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

namespace wotd {

std::string toJSON(const ApiWord& word) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = word.id.uuidString();
    object["lemma"] = word.lemma;
    object["meaning"] = word.meaning;
    if (word.partOfSpeech) object["partOfSpeech"] = *word.partOfSpeech;
    if (word.vibe) object["vibe"] = *word.vibe;
    return dumpJSON(object);
}

std::optional<ApiWord> decodeApiWord(std::string_view json) {
    auto value = parseJSON(json);
    if (!value) return std::nullopt;
    JsonObjectReader reader(*value);
    std::string idText = reader.string("id");
    ApiWord word{
        .id = {},
        .lemma = reader.string("lemma"),
        .meaning = reader.string("meaning"),
        .partOfSpeech = reader.optionalString("partOfSpeech"),
        .vibe = reader.optionalString("vibe"),
    };
    if (!reader.ok()) return std::nullopt;
    auto id = foundation::UUID::parse(idText);
    if (!id) return std::nullopt;
    word.id = *id;
    return word;
}

}  // namespace wotd
