#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/UUID.h"

namespace wotd {

// One word of the discover widget, identified by `id`. Equal when all five fields are equal.
// JSON: "id" is the canonical hyphenated UUID text; "partOfSpeech" and "vibe" are optional.
struct ApiWord {
    foundation::UUID id;
    std::string lemma;
    std::string meaning;                      // its first definition
    std::optional<std::string> partOfSpeech;  // short label
    std::optional<std::string> vibe;

    friend bool operator==(const ApiWord&, const ApiWord&) = default;
};

// Compact JSON; "id" in upper case; absent optionals are left out.
std::string toJSON(const ApiWord& word);

// nullopt when the text is not a JSON object, a required member is missing, null or not a string,
// "id" is not a canonical UUID (hexadecimal digits of either case), or an optional member is of
// another type. Unknown members are ignored.
std::optional<ApiWord> decodeApiWord(std::string_view json);

}  // namespace wotd
