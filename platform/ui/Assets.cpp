#include "platform/ui/Assets.h"

namespace ui {

namespace {
std::mutex sharedMutex;
std::filesystem::path& sharedDirectory() {
    static std::filesystem::path directory = WOTD_ASSET_DIR;
    return directory;
}
}  // namespace

Assets::Assets(std::filesystem::path directory)
    : directory_(std::move(directory)),
      colors_(ColorCatalog::load(directory_ / "colors.json")),
      images_(directory_ / "images") {}

const Assets& Assets::shared() {
    static const Assets assets = [] {
        std::lock_guard lock(sharedMutex);
        return Assets(sharedDirectory());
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
