#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Account role. Stored as its text; cases compare by that text ("admin" < "anonym" < "dev" < "user"),
// not in declaration order.
enum class UserRole { user, dev, admin, anonym };

template <>
inline constexpr auto allCases<UserRole> =
    std::array{UserRole::user, UserRole::dev, UserRole::admin, UserRole::anonym};

std::string rawValue(UserRole r);

// nullopt for any text but the four raw values (exact, case-sensitive).
std::optional<UserRole> fromRawValue(std::type_identity<UserRole>, const std::string& raw);

std::strong_ordering operator<=>(UserRole a, UserRole b);
inline bool operator<(UserRole a, UserRole b) {
    return (a <=> b) < 0;
}
inline bool operator>(UserRole a, UserRole b) {
    return (a <=> b) > 0;
}
inline bool operator<=(UserRole a, UserRole b) {
    return (a <=> b) <= 0;
}
inline bool operator>=(UserRole a, UserRole b) {
    return (a <=> b) >= 0;
}

}  // namespace wotd
