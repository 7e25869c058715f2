#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

    // The process-wide catalogue: the directory given to setSharedDirectory before first use, else
    // defaultDirectory().
    static const Assets& shared();
    // Only effective before the first call of shared().
    static void setSharedDirectory(std::filesystem::path directory);

    // Where a program finds its assets without being told: $WOTD_ASSET_DIR when set; else
    // `../share/<project>/` from the running executable, as an installation lays it out; else the
    // source tree's `assets/` of the build that made it (a program run from its build folder).
    static std::filesystem::path defaultDirectory();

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
