#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Data.h"

namespace wotd {

// SHA-256 digest of the bytes as 64 lower-case hexadecimal digits. Any length works, empty included.
// Throws std::runtime_error only when the crypto library itself fails (out of memory).
std::string sha256(const foundation::Data& data);

// SHA-256 digest of the text's bytes (its UTF-8 encoding), as for the Data overload.
std::string sha256(std::string_view text);

}  // namespace wotd
