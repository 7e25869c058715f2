#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.h"
#include "platform/widgethost/Intent.h"

namespace wotd {

// Pieces shared by the entries' JSON forms.

// ISO 8601 with the offset of the device zone at that instant.
nlohmann::ordered_json dateJSON(foundation::Date date);

// The intent's stored parameters (an empty object for the parameterless configuration intent).
nlohmann::ordered_json intentJSON(const widgethost::Intent& intent);

// A record's own compact JSON text, as a value to nest. Throws nlohmann::json::parse_error only when the
// record's encoder wrote invalid JSON.
nlohmann::ordered_json nestedJSON(std::string_view recordJSON);

}  // namespace wotd
