#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionModel.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/HashCombine.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

namespace wotd {

std::string toJSON(const DefinitionModel& model) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = model.id;
    object["definition"] = model.definition;
    if (model.example) object["example"] = *model.example;
    object["partOfSpeech"] = rawValue(model.partOfSpeech);
    object["wordLemma"] = model.wordLemma;
    return dumpJSON(object);
}

std::optional<DefinitionModel> decodeDefinitionModel(std::string_view json) {
    auto value = parseJSON(json);
    if (!value) return std::nullopt;
    JsonObjectReader reader(*value);
    DefinitionModel model{
        .id = reader.string("id"),
        .definition = reader.string("definition"),
        .example = reader.optionalString("example"),
        .partOfSpeech = reader.rawEnum<PartOfSpeech>("partOfSpeech"),
        .wordLemma = reader.string("wordLemma"),
    };
    if (!reader.ok()) return std::nullopt;
    return model;
}

}  // namespace wotd

std::size_t std::hash<wotd::DefinitionModel>::operator()(const wotd::DefinitionModel& model) const noexcept {
    std::size_t seed = 0;
    wotd::hashCombine(seed, model.id);
    wotd::hashCombine(seed, model.definition);
    wotd::hashCombine(seed, model.example);
    wotd::hashCombine(seed, model.partOfSpeech);
    wotd::hashCombine(seed, model.wordLemma);
    return seed;
}
