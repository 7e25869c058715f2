#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wotd {

// Installs of a version later than this one see today's card covered until they open it.
inline constexpr std::int64_t revealWithoutCoverUpToVersionCode = 9'010'005;  // "9.10.5"

// major × 1,000,000 + minor × 1,000 + patch of a "major.minor.patch" text. Nothing when the text does not
// have exactly three "."-separated parts, or a part is not a plain decimal number (digits only, at most
// nine of them).
std::optional<std::int64_t> versionCode(std::string_view version);

// Whether the user counts as a new install: true when the shared database holds no IdentityUser;
// otherwise true exactly when the first one's installVersion has a versionCode later than "9.10.5".
// Read afresh on every call. A database that cannot be opened or read gives false.
bool isNewInstall();

}  // namespace wotd
