#pragma once

#include <optional>
#include <string>

namespace ui {

enum class FontWeight { regular, medium, semibold, bold };
// `standard` is the platform's default design.
enum class FontDesign { standard, rounded };

// The system font by size, weight and design, or a named font ("Charter-Bold", "Charter-Roman").
// Which face files back these names is decided in one place, FontCatalog.
struct Font {
    std::optional<std::string> name;  // set for named fonts
    double size = 17;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;

    static Font system(double size, FontWeight weight = FontWeight::regular,
                       FontDesign design = FontDesign::standard) {
        return Font{std::nullopt, size, weight, design};
    }
    static Font custom(std::string name, double size) {
        return Font{std::move(name), size, FontWeight::regular, FontDesign::standard};
    }
    bool operator==(const Font&) const = default;
};

}  // namespace ui
