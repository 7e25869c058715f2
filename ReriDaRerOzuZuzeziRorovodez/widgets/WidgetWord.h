#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"
#include "platform/foundation/Data.h"

namespace wotd {

// One word of the word-of-the-day widget. Equal when all eight fields are equal (image bytes byte
// for byte). JSON: "imagePath" and "image" (standard padded base64) are optional; "partOfSpeech" is
// the integer raw value; the rest are required.
struct WidgetWord {
    std::string lemma;
    std::string meaning;
    std::optional<std::string> imagePath;   // address of the card image
    std::optional<foundation::Data> image;  // image bytes
    std::string date;                       // day key
    PartOfSpeech partOfSpeech = PartOfSpeech::none;
    bool isPlaceholder = false;  // stands for no word
    bool isOpened = false;       // the user has already opened this word

    friend bool operator==(const WidgetWord&, const WidgetWord&) = default;
};

// Compact JSON; absent "imagePath" and "image" are left out.
std::string toJSON(const WidgetWord& word);

// nullopt when the text is not a JSON object, a required member is missing, null or of another type,
// "partOfSpeech" is not a raw value of PartOfSpeech, or a present "image" is not valid base64.
// Unknown members are ignored.
std::optional<WidgetWord> decodeWidgetWord(std::string_view json);

}  // namespace wotd
