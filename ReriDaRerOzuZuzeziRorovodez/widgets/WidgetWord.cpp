#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/services/Base64.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"

namespace wotd {

std::string toJSON(const WidgetWord& word) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["lemma"] = word.lemma;
    object["meaning"] = word.meaning;
    if (word.imagePath) object["imagePath"] = *word.imagePath;
    if (word.image) object["image"] = base64EncodedString(*word.image);
    object["date"] = word.date;
    object["partOfSpeech"] = rawValue(word.partOfSpeech);
    object["isPlaceholder"] = word.isPlaceholder;
    object["isOpened"] = word.isOpened;
    return dumpJSON(object);
}

std::optional<WidgetWord> decodeWidgetWord(std::string_view json) {
    auto value = parseJSON(json);
    if (!value) return std::nullopt;
    JsonObjectReader reader(*value);
    WidgetWord word{
        .lemma = reader.string("lemma"),
        .meaning = reader.string("meaning"),
        .imagePath = reader.optionalString("imagePath"),
        .image = std::nullopt,
        .date = reader.string("date"),
        .partOfSpeech = reader.rawEnum<PartOfSpeech>("partOfSpeech"),
        .isPlaceholder = reader.boolean("isPlaceholder"),
        .isOpened = reader.boolean("isOpened"),
    };
    if (auto image = reader.optionalString("image")) {
        word.image = dataFromBase64(*image);
        if (!word.image) reader.fail();
    }
    if (!reader.ok()) return std::nullopt;
    return word;
}

}  // namespace wotd
