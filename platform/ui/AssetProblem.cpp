#include "platform/ui/AssetProblem.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/ui/Assets.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PangoText.h"

namespace ui {

namespace {

// What the tree asks of the catalogue, gathered in one walk.
struct Needs {
    std::optional<std::string> missingColorToken;
    std::optional<std::string> missingImage;
    std::vector<std::pair<FontFace, bool>> faces;  // face, italic
    bool text = false;
};

void gather(const LayoutNode& node, const Assets& assets, Needs& needs) {
    const auto color = [&](const ResolvedColor& resolved) {
        if (resolved.missing && resolved.token && !needs.missingColorToken)
            needs.missingColorToken = resolved.token;
    };
    if (node.fill) color(*node.fill);
    if (node.shape) color(node.shape->color);
    if (node.image) {
        if (node.image->tint) color(*node.image->tint);
        if (node.image->missing && node.image->name && !needs.missingImage)
            needs.missingImage = node.image->name;
    }
    if (node.text) {
        for (const ResolvedTextRun& run : node.text->paragraph.runs) {
            if (run.text.empty()) continue;
            needs.text = true;
            if (run.colorToken && !needs.missingColorToken &&
                !assets.colors().lookup(*run.colorToken, ColorScheme::light))
                needs.missingColorToken = run.colorToken;
            const std::pair face{FontCatalog::face(run.font), run.italic};
            if (std::find(needs.faces.begin(), needs.faces.end(), face) == needs.faces.end())
                needs.faces.push_back(face);
        }
    }
    for (const LayoutNode& child : node.children) gather(child, assets, needs);
}

// Why a JSON file cannot be used: "missing", "unreadable", "not valid JSON" or "not a JSON object".
std::optional<std::string> jsonObjectProblem(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return "missing";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return "unreadable";
    const auto json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return "not valid JSON";
    if (!json.is_object()) return "not a JSON object";
    return std::nullopt;
}

}  // namespace

std::optional<AssetProblem> findAssetProblem(const LayoutNode& root, const std::string& locale,
                                             const Assets& assets, const PangoText& text) {
    Needs needs;
    gather(root, assets, needs);
    const bool needsAny = needs.missingColorToken || needs.missingImage || !needs.faces.empty() || needs.text;
    std::error_code ec;
    if (needsAny && !std::filesystem::is_directory(assets.directory(), ec))
        return AssetProblem{assets.directory(), "no such folder"};
    if (needs.missingColorToken) {
        const auto file = assets.directory() / "colors.json";
        if (auto problem = jsonObjectProblem(file)) return AssetProblem{file, *problem};
        return AssetProblem{file, "no colour token \"" + *needs.missingColorToken + "\""};
    }
    if (needs.missingImage) {
        const auto file = assets.directory() / "images" / (*needs.missingImage + ".svg");
        return AssetProblem{
            file, std::filesystem::exists(file, ec) ? "not an SVG image that can be read" : "missing"};
    }
    for (const auto& [face, italic] : needs.faces) {
        const auto file = FontCatalog::fileFor(face, italic);
        if (file && !text.hasFontFile(file->name)) {
            const auto path = assets.fontsDirectory() / file->name;
            return AssetProblem{
                path, std::filesystem::exists(path, ec) ? "not a font file that can be read" : "missing"};
        }
    }
    if (needs.text) {
        const auto strings = assets.directory() / "strings";
        const auto base = strings / "en.json";
        if (auto problem = jsonObjectProblem(base)) return AssetProblem{base, *problem};
        const auto language = locale.substr(0, locale.find_first_of("_-"));
        for (const std::string& name : {language, locale}) {
            const auto file = strings / (name + ".json");
            if (!std::filesystem::exists(file, ec)) continue;
            if (auto problem = jsonObjectProblem(file)) return AssetProblem{file, *problem};
        }
    }
    return std::nullopt;
}

std::optional<AssetProblem> findAssetProblem(const LayoutNode& root, const std::string& locale) {
    return findAssetProblem(root, locale, Assets::shared(), PangoText::shared());
}

}  // namespace ui
