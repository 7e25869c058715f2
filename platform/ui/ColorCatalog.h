#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/Color.h"

namespace ui {

// The colour tokens of the asset catalogue: a JSON object
//   {"token": {"light": "#RRGGBBAA", "dark": "#RRGGBBAA"}, ...}
// ("#RRGGBB" is accepted as opaque). A token whose entry is malformed (not an object, a value that
// is not a hex colour, a missing scheme) is left out, so looking it up behaves as for a missing token.
class ColorCatalog {
  public:
    ColorCatalog() = default;
    // Reads `file`; a missing or unparsable file gives an empty catalogue (every lookup misses).
    static ColorCatalog load(const std::filesystem::path& file);
    static ColorCatalog fromJson(const std::string& json);

    // The token's value in `scheme`, or nothing when the catalogue has no such token.
    std::optional<Rgba> lookup(const std::string& token, ColorScheme scheme) const;
    std::size_t size() const { return entries_.size(); }

    // What a missing token draws: opaque magenta, visible on purpose.
    static constexpr Rgba missingColor{1, 0, 1, 1};

  private:
    struct Entry {
        Rgba light;
        Rgba dark;
    };
    std::map<std::string, Entry> entries_;
};

// Parses "#RRGGBBAA" or "#RRGGBB" (case-insensitive); nothing for any other text.
std::optional<Rgba> parseHexColor(const std::string& text);

}  // namespace ui
