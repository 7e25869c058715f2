#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ui {

class Assets;
class PangoText;
struct LayoutNode;

// An asset file that a picture needs and that cannot be used.
struct AssetProblem {
    std::filesystem::path file;
    std::string reason;  // "missing", "not valid JSON", "no colour token \"x\"", ...

    // One line for people: "asset <file>: <reason>".
    std::string message() const { return "asset " + file.string() + ": " + reason; }
};

// The first asset file the laid-out tree needs that cannot be used, checked in this order: the asset
// folder itself, the colour
// catalogue (when a colour token did not resolve), the SVG of every named image that did not load, the
// font file of every face its texts use (FontCatalog::fileFor; families not shipped are not checked), and
// the strings tables of `locale` when it holds text (strings/en.json, the development language, must
// load; the language and locale files may be absent but must parse when present). Nothing when the
// picture would be drawn as designed.
std::optional<AssetProblem> findAssetProblem(const LayoutNode& root, const std::string& locale,
                                             const Assets& assets, const PangoText& text);
// The same over the shared catalogue and text engine.
std::optional<AssetProblem> findAssetProblem(const LayoutNode& root, const std::string& locale);

}  // namespace ui
