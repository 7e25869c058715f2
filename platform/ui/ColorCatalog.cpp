#include "platform/ui/ColorCatalog.h"

#include <fstream>
#include <sstream>

#include "platform/foundation/JSONReader.h"

namespace ui {

std::optional<Rgba> parseHexColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    double components[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = nibble(text[1 + i * 2]);
        const int lo = nibble(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        components[i] = (hi * 16 + lo) / 255.0;
    }
    return Rgba{components[0], components[1], components[2], components[3]};
}

ColorCatalog ColorCatalog::fromJson(const std::string& json) {
    ColorCatalog catalog;
    const auto root = foundation::JSONReader{}.read(json);
    if (!root || !root->is_object()) return catalog;
    for (const auto& [token, value] : root->items()) {
        if (!value.is_object()) continue;
        const auto light = value.find("light");
        const auto dark = value.find("dark");
        if (light == value.end() || dark == value.end() || !light->is_string() || !dark->is_string())
            continue;
        const auto l = parseHexColor(light->get<std::string>());
        const auto d = parseHexColor(dark->get<std::string>());
        if (!l || !d) continue;
        catalog.entries_[token] = Entry{*l, *d};
    }
    return catalog;
}

ColorCatalog ColorCatalog::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str());
}

std::optional<Rgba> ColorCatalog::lookup(const std::string& token, ColorScheme scheme) const {
    const auto it = entries_.find(token);
    if (it == entries_.end()) return std::nullopt;
    return scheme == ColorScheme::dark ? it->second.dark : it->second.light;
}

}  // namespace ui
