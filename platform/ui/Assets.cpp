#include "platform/ui/Assets.h"

#include <cstdlib>
#include <system_error>

namespace ui {

namespace {
std::mutex sharedMutex;
std::optional<std::filesystem::path>& sharedDirectory() {
    static std::optional<std::filesystem::path> directory;
    return directory;
}
}  // namespace

Assets::Assets(std::filesystem::path directory)
    : directory_(std::move(directory)),
      colors_(ColorCatalog::load(directory_ / "colors.json")),
      images_(directory_ / "images") {}

std::filesystem::path Assets::defaultDirectory() {
    if (const char* given = std::getenv("WOTD_ASSET_DIR"); given && *given) return given;
    std::error_code ec;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = executable.parent_path().parent_path() / "share" / WOTD_ASSET_SUBDIR;
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return WOTD_SOURCE_ASSET_DIR;
}

const Assets& Assets::shared() {
    static const Assets assets = [] {
        std::lock_guard lock(sharedMutex);
        return Assets(sharedDirectory().value_or(defaultDirectory()));
    }();
    return assets;
}

void Assets::setSharedDirectory(std::filesystem::path directory) {
    std::lock_guard lock(sharedMutex);
    sharedDirectory() = std::move(directory);
}

const StringsTable& Assets::strings(const std::string& locale) const {
    std::lock_guard lock(mutex_);
    auto& slot = strings_[locale];
    if (!slot) slot = std::make_unique<StringsTable>(StringsTable::load(directory_ / "strings", locale));
    return *slot;
}

}  // namespace ui
