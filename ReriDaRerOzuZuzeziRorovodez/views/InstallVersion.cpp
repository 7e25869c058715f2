#include "ReriDaRerOzuZuzeziRorovodez/views/InstallVersion.h"

#include <array>

#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"

namespace wotd {

namespace {

std::optional<std::int64_t> decimal(std::string_view part) {
    if (part.empty() || part.size() > 9) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> versionCode(std::string_view version) {
    std::array<std::int64_t, 3> parts{};
    std::size_t index = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        const std::string_view piece =
            version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (index == parts.size()) return std::nullopt;
        const auto value = decimal(piece);
        if (!value) return std::nullopt;
        parts[index++] = *value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (index != parts.size()) return std::nullopt;
    return parts[0] * 1'000'000 + parts[1] * 1'000 + parts[2];
}

bool isNewInstall() {
    try {
        const auto db = SharedDatabaseManager::openDatabase();
        const auto user = db.objects<IdentityUser>().first();
        if (!user) return true;
        const auto code = versionCode(user->installVersion);
        return code && *code > revealWithoutCoverUpToVersionCode;
    } catch (...) {
        return false;
    }
}

}  // namespace wotd
