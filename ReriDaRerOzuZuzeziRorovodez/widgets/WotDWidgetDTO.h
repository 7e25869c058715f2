#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wotd {

// The word payload of the classic and lock-screen widgets, kept as JSON in the shared preference
// suite. All six members are required strings.
struct WotDWidgetDTO {
    std::string lemma;
    std::string illustrationUrl;  // the widget image path of the word's illustration, or empty
    std::string partOfSpeech;     // short label such as "n."
    std::string definition;
    std::string shortDate;  // the word's day key, or empty
    std::string vibe;       // or empty

    friend bool operator==(const WotDWidgetDTO&, const WotDWidgetDTO&) = default;
};

// Compact JSON object with the six members.
std::string toJSON(const WotDWidgetDTO& dto);

// nullopt when the text is not a JSON object or any of the six members is missing, null or not a
// string. Unknown members are ignored.
std::optional<WotDWidgetDTO> decodeWotDWidgetDTO(std::string_view json);

}  // namespace wotd
