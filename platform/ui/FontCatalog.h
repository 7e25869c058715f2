#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace ui {

// Which shipped face backs each font: the one place that knows the family names in assets/fonts.
struct FontFace {
    std::string family;  // fontconfig family
    int weight = 400;    // CSS-style weight, 100...900
    bool operator==(const FontFace&) const = default;
};

// One font file shipped in assets/fonts.
struct FontFile {
    std::string name;  // file name in the fonts folder
    std::string family;
    int weight = 400;  // CSS-style
    bool italic = false;
};

struct FontCatalog {
    static constexpr const char* systemFamily = "Inter";
    static constexpr const char* roundedFamily = "Quicksand";
    static constexpr const char* serifFamily = "Charter";

    // The face for a font: the system font by design and weight; "Charter-Bold" and "Charter-Roman";
    // any other name is taken as a family name at regular weight (fontconfig picks the closest face
    // it has, which for an unknown family is some shipped face).
    static FontFace face(const Font& font);
    static int cssWeight(FontWeight weight);

    // Every file of assets/fonts, as assets/fonts/README.md lists them.
    static const std::vector<FontFile>& files();
    // The shipped file that draws `face`: of the face's family, italic when asked and the family has an
    // italic cut, the weight closest on fontconfig's scale (as fontconfig chooses). Nothing for a family
    // that is not shipped.
    static std::optional<FontFile> fileFor(const FontFace& face, bool italic);
};

}  // namespace ui
