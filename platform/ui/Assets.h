#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/ColorCatalog.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/StringsTable.h"

namespace ui {

// The asset catalogue a layout reads: `colors.json`, `images/<name>.svg`, `strings/<locale>.json`
// and `fonts/` below one directory. Missing parts are empty catalogues, never errors.
class Assets {
  public:
    explicit Assets(std::filesystem::path directory);

    // The process-wide catalogue: the directory given to setSharedDirectory before first use,
    // else the build's WOTD_ASSET_DIR.
    static const Assets& shared();
    // Only effective before the first call of shared().
    static void setSharedDirectory(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path fontsDirectory() const { return directory_ / "fonts"; }
    const ColorCatalog& colors() const { return colors_; }
    const ImageCatalog& images() const { return images_; }
    // Loaded on first use per locale and kept.
    const StringsTable& strings(const std::string& locale) const;

  private:
    std::filesystem::path directory_;
    ColorCatalog colors_;
    ImageCatalog images_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::unique_ptr<StringsTable>> strings_;
};

}  // namespace ui
