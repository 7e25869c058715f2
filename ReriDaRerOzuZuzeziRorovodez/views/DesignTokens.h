#pragma once

// The drawing vocabulary every widget view shares: colour, font and image tokens by name, the five
// colours shared by the whole process, and the rule that puts a background behind a widget's content.
// Tokens are never checked against the asset catalogue here; a missing one is drawn by the toolkit's
// own fallback.

#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Font.h"

namespace wotd {

// Colour tokens of the asset catalogue.
struct ColorName {
    static constexpr std::string_view accentPrimaryTint = "accent-primary-tint";
    static constexpr std::string_view accentSecondary = "accent-secondary";
    static constexpr std::string_view accentSecondary50 = "accent-secondary-50";
    static constexpr std::string_view orange500 = "orange-500";
    static constexpr std::string_view yellow500 = "yellow-500";
    static constexpr std::string_view footer = "footer";
    static constexpr std::string_view widgetBackground = "WidgetBackground";
    static constexpr std::string_view headlineSecondary = "headline-secondary";
    static constexpr std::string_view textPrimary = "text-primary";
    static constexpr std::string_view textSecondary = "text-secondary";
    static constexpr std::string_view textTretiary = "text-tretiary";
    static constexpr std::string_view dictPos = "dict-pos";
    static constexpr std::string_view dictExample = "dict-example";
    static constexpr std::string_view cardPrimary = "card-primary";
    static constexpr std::string_view accentColor = "AccentColor";
};

// A catalogue colour by token name, made where it is used.
ui::Color namedColor(std::string_view token);

// The colours created once per process on first use (thread-safe) and shared by every view.
struct SharedColors {
    static const ui::Color& accentPrimaryTint();
    static const ui::Color& accentSecondary();
    static const ui::Color& accentSecondary50();
    static const ui::Color& orange500();
    static const ui::Color& yellow500();
};

// Platform colours used without a token.
struct PlatformColors {
    static ui::Color white() { return ui::Color::white(); }
    // The colour white with its own opacity at 0.5 (not an opacity of the element).
    static ui::Color white50() { return ui::Color::white().opacity(0.5); }
    static ui::Color clear() { return ui::Color::clear(); }
};

// Named fonts of the serif family, and the system font.
struct FontName {
    static constexpr std::string_view charterBold = "Charter-Bold";
    static constexpr std::string_view charterRoman = "Charter-Roman";
};

inline ui::Font charterBold(double size) {
    return ui::Font::custom(std::string(FontName::charterBold), size);
}
inline ui::Font charterRoman(double size) {
    return ui::Font::custom(std::string(FontName::charterRoman), size);
}
inline ui::Font systemFont(double size, ui::FontWeight weight = ui::FontWeight::regular,
                           ui::FontDesign design = ui::FontDesign::standard) {
    return ui::Font::system(size, weight, design);
}

// Image tokens of the asset catalogue.
struct ImageName {
    static constexpr std::string_view imgLogo = "img-logo";
    static constexpr std::string_view icFireFirstSmall = "icFireFirstSmall";
    static constexpr std::string_view icFireSecondSmall = "icFireSecondSmall";
    static constexpr std::string_view icFireThirdSmall = "icFireThirdSmall";
    static constexpr std::string_view icFireFirstMissedSmall = "icFireFirstMissedSmall";
    static constexpr std::string_view icFireSecondMissedSmall = "icFireSecondMissedSmall";
    static constexpr std::string_view icFireThirdMissedSmall = "icFireThirdMissedSmall";
    static constexpr std::string_view icStreakDay = "icStreakDay";
    static constexpr std::string_view icSavedStreak = "icSavedStreak";
    static constexpr std::string_view cardFace = "cardFace";
};

// A catalogue image by token name (not resizable until asked).
ui::Image namedImage(std::string_view name);

// Puts `background` behind a widget's `content`. From OS 17.0 on it becomes the widget's container
// background (centred), which the host draws under the whole widget; earlier it is a centred plain
// background and the result ignores the safe area on all edges, so the background still fills the widget.
ui::Element applyWidgetBackground(const ui::Element& content, const ui::Element& background,
                                  const ui::Environment& environment);

}  // namespace wotd
