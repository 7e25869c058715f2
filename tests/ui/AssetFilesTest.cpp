// Checks the shipped asset files themselves: every token the views name exists, colours keep text
// readable, the artwork loads and draws something, and the fonts answer to the names the views use.

#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

const std::string assetDir = WOTD_ASSET_DIR;

nlohmann::json readJson(const std::string& relativePath) {
    std::ifstream in(assetDir + "/" + relativePath);
    EXPECT_TRUE(in.good()) << relativePath;
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// "#RRGGBBAA" with upper-case digits.
bool isUpperHexColour(const std::string& s) {
    return s.size() == 9 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

struct Rgba {
    double r, g, b, a;
};

Rgba parseHex(const std::string& hex) {
    auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

Rgba over(Rgba top, Rgba below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1};
}

double luminance(Rgba c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(Rgba a, Rgba b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(AssetFilesTest, ColourCatalogueHasEveryTokenInBothSchemes) {
    const auto colours = readJson("colors.json");
    ASSERT_TRUE(colours.is_object());
    const std::set<std::string> expected = {"accent-primary-tint",
                                            "accent-secondary",
                                            "accent-secondary-50",
                                            "orange-500",
                                            "yellow-500",
                                            "footer",
                                            "WidgetBackground",
                                            "headline-secondary",
                                            "text-primary",
                                            "text-secondary",
                                            "text-tretiary",
                                            "dict-pos",
                                            "dict-example",
                                            "card-primary",
                                            "AccentColor",
                                            "white",
                                            "white50",
                                            "clear",
                                            "black"};
    std::set<std::string> found;
    for (const auto& [token, schemes] : colours.items()) {
        found.insert(token);
        ASSERT_TRUE(schemes.is_object()) << token;
        EXPECT_EQ(schemes.size(), 2u) << token;
        for (const char* scheme : {"light", "dark"}) {
            ASSERT_TRUE(schemes.contains(scheme) && schemes[scheme].is_string()) << token << " " << scheme;
            EXPECT_TRUE(isUpperHexColour(schemes[scheme].get<std::string>()))
                << token << " " << scheme << ": " << schemes[scheme];
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(colours["white"]["light"], "#FFFFFFFF");
    EXPECT_EQ(colours["white50"]["dark"], "#FFFFFF80");
    EXPECT_EQ(colours["clear"]["light"].get<std::string>().substr(7), "00");
}

TEST(AssetFilesTest, TextColoursReadOnTheirBackgrounds) {
    const auto colours = readJson("colors.json");
    ASSERT_TRUE(colours.is_object());
    auto colour = [&](const std::string& token, const std::string& scheme) {
        return parseHex(colours[token][scheme].get<std::string>());
    };
    struct Pair {
        std::string text, background, onTopOf;  // onTopOf: what shows through a translucent background
        bool backgroundAlwaysLight;             // the word-of-the-day background forces the light scheme
    };
    const std::vector<Pair> pairs = {
        {"text-primary", "WidgetBackground", "", false},
        {"dict-pos", "WidgetBackground", "", false},
        {"dict-example", "WidgetBackground", "", false},
        {"text-secondary", "WidgetBackground", "", false},
        {"text-tretiary", "WidgetBackground", "", false},
        {"AccentColor", "WidgetBackground", "", false},
        {"AccentColor", "card-primary", "WidgetBackground", false},
        {"accent-secondary", "WidgetBackground", "", true},
        {"accent-secondary-50", "WidgetBackground", "", true},
    };
    for (const std::string scheme : {"light", "dark"}) {
        for (const Pair& p : pairs) {
            const std::string bgScheme = p.backgroundAlwaysLight ? "light" : scheme;
            Rgba bg = colour(p.background, bgScheme);
            if (!p.onTopOf.empty()) bg = over(bg, colour(p.onTopOf, bgScheme));
            const Rgba fg = over(colour(p.text, scheme), bg);
            EXPECT_GE(contrast(fg, bg), 4.5) << p.text << " on " << p.background << " (" << scheme << ")";
        }
    }
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

TEST(AssetFilesTest, EveryImageTokenLoadsAndDrawsSomething) {
    const std::vector<std::string> images = {"img-logo",
                                             "icFireFirstSmall",
                                             "icFireSecondSmall",
                                             "icFireThirdSmall",
                                             "icFireFirstMissedSmall",
                                             "icFireSecondMissedSmall",
                                             "icFireThirdMissedSmall",
                                             "icStreakDay",
                                             "icSavedStreak",
                                             "cardFace",
                                             "lockscreenWallpaper"};
    for (const std::string& name : images) {
        const std::string path = assetDir + "/images/" + name + ".svg";
        GError* error = nullptr;
        std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_file(path.c_str(), &error));
        ASSERT_TRUE(handle) << path << ": " << (error ? error->message : "no handle");
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength width, height;
        RsvgRectangle viewBox;
        rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        EXPECT_TRUE(hasViewBox) << name;

        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, 64, 64};
        EXPECT_TRUE(rsvg_handle_render_document(handle.get(), cr, &viewport, nullptr)) << name;
        cairo_surface_flush(surface);
        int covered = 0;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                covered += (px >> 24) > 0;
            }
        EXPECT_GT(covered, 64 * 64 / 10) << name << " draws almost nothing";
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}

struct FcConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

TEST(AssetFilesTest, FontsAnswerToTheirFamilyStyleAndPostScriptNames) {
    // Only the shipped folder, so a font installed on the machine cannot stand in.
    std::unique_ptr<FcConfig, FcConfigDeleter> config(FcConfigCreate());
    const auto cacheDir = std::filesystem::temp_directory_path() / "wotd-asset-test-fontconfig";
    const std::string cacheConfig = "<fontconfig><cachedir>" + cacheDir.string() + "</cachedir></fontconfig>";
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(
        config.get(), reinterpret_cast<const FcChar8*>(cacheConfig.c_str()), FcTrue));
    ASSERT_TRUE(
        FcConfigAppFontAddDir(config.get(), reinterpret_cast<const FcChar8*>((assetDir + "/fonts").c_str())));

    struct Case {
        std::string query, file, postscript;
    };
    const std::vector<Case> cases = {
        {"Charter:style=Bold", "Charter-Bold.otf", "Charter-Bold"},
        {"Charter:style=Roman", "Charter-Roman.otf", "Charter-Roman"},
        {"Charter:weight=bold", "Charter-Bold.otf", "Charter-Bold"},
        {"Charter", "Charter-Roman.otf", "Charter-Roman"},
        {":postscriptname=Charter-Bold", "Charter-Bold.otf", "Charter-Bold"},
        {":postscriptname=Charter-Roman", "Charter-Roman.otf", "Charter-Roman"},
        {"Inter", "Inter-Regular.otf", "Inter-Regular"},
        {"Inter:weight=semibold", "Inter-SemiBold.otf", "Inter-SemiBold"},
        {"Inter:weight=bold", "Inter-Bold.otf", "Inter-Bold"},
        {"Inter:slant=italic", "Inter-Italic.otf", "Inter-Italic"},
        {"Inter:weight=semibold:slant=italic", "Inter-SemiBoldItalic.otf", "Inter-SemiBoldItalic"},
        {"Inter:weight=bold:slant=italic", "Inter-BoldItalic.otf", "Inter-BoldItalic"},
        {"Quicksand", "Quicksand-Regular.ttf", "Quicksand-Regular"},
        {"Quicksand:weight=semibold", "Quicksand-Bold.ttf", "Quicksand-Bold"},
        {"Quicksand:weight=bold", "Quicksand-Bold.ttf", "Quicksand-Bold"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FcPattern, FcPatternDeleter> pattern(
            FcNameParse(reinterpret_cast<const FcChar8*>(c.query.c_str())));
        ASSERT_TRUE(pattern) << c.query;
        FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result;
        std::unique_ptr<FcPattern, FcPatternDeleter> match(FcFontMatch(config.get(), pattern.get(), &result));
        ASSERT_TRUE(match) << c.query;
        FcChar8* file = nullptr;
        FcChar8* postscript = nullptr;
        ASSERT_EQ(FcPatternGetString(match.get(), FC_FILE, 0, &file), FcResultMatch) << c.query;
        ASSERT_EQ(FcPatternGetString(match.get(), FC_POSTSCRIPT_NAME, 0, &postscript), FcResultMatch)
            << c.query;
        const std::string path = reinterpret_cast<const char*>(file);
        EXPECT_EQ(path.substr(path.rfind('/') + 1), c.file) << c.query;
        EXPECT_EQ(reinterpret_cast<const char*>(postscript), c.postscript) << c.query;
    }
}

TEST(AssetFilesTest, EnglishStringsAreTheirOwnKeys) {
    const auto strings = readJson("strings/en.json");
    ASSERT_TRUE(strings.is_object());
    for (const auto& [key, value] : strings.items()) {
        ASSERT_TRUE(value.is_string()) << key;
        EXPECT_EQ(value.get<std::string>(), key);
    }
    for (const char* key : {"Word of the Day", "Discover today\u2019s word and its meaning with this widget.",
                            "what\u2019s today\u2019s word? \u2014 tap here to see it", "%lld",
                            "Not implemented", "n. ", "Discovered"})
        EXPECT_TRUE(strings.contains(key)) << key;
}

}  // namespace
