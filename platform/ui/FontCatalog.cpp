#include "platform/ui/FontCatalog.h"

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

}  // namespace ui
