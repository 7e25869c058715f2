#include "ReriDaRerOzuZuzeziRorovodez/storage/UserRole.h"

namespace wotd {

namespace {

std::string_view text(UserRole r) {
    switch (r) {
        case UserRole::user:
            return "user";
        case UserRole::dev:
            return "dev";
        case UserRole::admin:
            return "admin";
        case UserRole::anonym:
            return "anonym";
    }
    return "";
}

}  // namespace

std::string rawValue(UserRole r) {
    return std::string(text(r));
}

std::optional<UserRole> fromRawValue(std::type_identity<UserRole>, const std::string& raw) {
    for (auto r : allCases<UserRole>) {
        if (text(r) == raw) return r;
    }
    return std::nullopt;
}

std::strong_ordering operator<=>(UserRole a, UserRole b) {
    return text(a) <=> text(b);
}

}  // namespace wotd
