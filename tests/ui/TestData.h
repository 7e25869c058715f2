#pragma once

#include <filesystem>

#include "platform/ui/Assets.h"

namespace ui::testing {

// tests/ui/data
inline std::filesystem::path dataDirectory() {
    return std::filesystem::path(WOTD_TEST_DATA_DIR).parent_path() / "ui" / "data";
}

// A small catalogue of colours, images and strings made for these tests.
inline const Assets& testAssets() {
    static const Assets assets(dataDirectory() / "assets");
    return assets;
}

}  // namespace ui::testing
