#pragma once

#include <string>

#include "platform/ui/Font.h"

namespace ui {

// Which shipped face backs each font: the one place that knows the family names in assets/fonts.
struct FontFace {
    std::string family;  // fontconfig family
    int weight = 400;    // CSS-style weight, 100...900
    bool operator==(const FontFace&) const = default;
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
};

}  // namespace ui
