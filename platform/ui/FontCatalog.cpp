#include "platform/ui/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace ui {

int FontCatalog::cssWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::regular:
            return 400;
        case FontWeight::medium:
            return 500;
        case FontWeight::semibold:
            return 600;
        case FontWeight::bold:
            return 700;
    }
    return 400;
}

FontFace FontCatalog::face(const Font& font) {
    if (font.name) {
        if (*font.name == "Charter-Bold") return {serifFamily, 700};
        if (*font.name == "Charter-Roman") return {serifFamily, 400};
        return {*font.name, cssWeight(font.weight)};
    }
    return {font.design == FontDesign::rounded ? roundedFamily : systemFamily, cssWeight(font.weight)};
}

const std::vector<FontFile>& FontCatalog::files() {
    static const std::vector<FontFile> files = {
        {"Inter-Regular.otf", systemFamily, 400, false},
        {"Inter-Italic.otf", systemFamily, 400, true},
        {"Inter-SemiBold.otf", systemFamily, 600, false},
        {"Inter-SemiBoldItalic.otf", systemFamily, 600, true},
        {"Inter-Bold.otf", systemFamily, 700, false},
        {"Inter-BoldItalic.otf", systemFamily, 700, true},
        {"Quicksand-Regular.ttf", roundedFamily, 400, false},
        {"Quicksand-Bold.ttf", roundedFamily, 700, false},
        {"Charter-Roman.otf", serifFamily, 400, false},
        {"Charter-Bold.otf", serifFamily, 700, false},
    };
    return files;
}

std::optional<FontFile> FontCatalog::fileFor(const FontFace& face, bool italic) {
    bool familyHasItalic = false;
    for (const FontFile& file : files())
        if (file.family == face.family && file.italic) familyHasItalic = true;
    const bool wantItalic = italic && familyHasItalic;
    const double wanted = FcWeightFromOpenTypeDouble(face.weight);
    std::optional<FontFile> best;
    double bestDistance = 0;
    for (const FontFile& file : files()) {
        if (file.family != face.family || file.italic != wantItalic) continue;
        const double distance = std::abs(FcWeightFromOpenTypeDouble(file.weight) - wanted);
        if (!best || distance < bestDistance) {
            best = file;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace ui
