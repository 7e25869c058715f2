#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Data.h"

namespace wotd {

// Standard base64 (alphabet A-Z a-z 0-9 + /) with "=" padding to a multiple of four characters.
std::string base64EncodedString(const foundation::Data& data);

// The bytes of standard padded base64 text. nullopt when the length is not a multiple of four, a
// character is outside the alphabet (whitespace and line breaks included), or "=" appears anywhere
// but as one or two final padding characters. The empty text gives empty data.
std::optional<foundation::Data> dataFromBase64(std::string_view text);

}  // namespace wotd
