#pragma once

#include <optional>
#include <string>

namespace ui {

enum class ColorScheme { light, dark };

// Straight (not premultiplied) components in 0...1.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Rgba&) const = default;
};

// A colour as a view names it: a catalogue token (resolved at layout time through the colour
// catalogue for the current colour scheme) or a literal value, times an opacity factor.
struct Color {
    std::optional<std::string> token;  // set for catalogue colours
    Rgba literal;                      // used when token is absent
    double opacityFactor = 1;          // multiplies the alpha of the resolved colour

    Color() = default;
    explicit Color(std::string tokenName) : token(std::move(tokenName)) {}

    static Color rgba(double red, double green, double blue, double alpha = 1);
    static Color white() { return rgba(1, 1, 1); }
    static Color black() { return rgba(0, 0, 0); }
    static Color clear() { return rgba(0, 0, 0, 0); }

    // The same colour with its alpha multiplied by `value` (white 50% = Color::white().opacity(0.5)).
    Color opacity(double value) const;

    bool operator==(const Color&) const = default;
};

inline Color Color::rgba(double red, double green, double blue, double alpha) {
    Color c;
    c.literal = {red, green, blue, alpha};
    return c;
}

inline Color Color::opacity(double value) const {
    Color c = *this;
    c.opacityFactor *= value;
    return c;
}

}  // namespace ui
