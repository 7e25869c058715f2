#pragma once

// Text contrast measured on a rendered picture: for each text of a `--tree` layout, the WCAG contrast
// ratio of its colour against the pixels of the picture behind it.
//
// The pixels under a text's frame are partly its own glyphs, so the background is read from the band
// 1 to 3 points around the frame instead (leaving out pixels within 1 point of any text's frame and
// pixels that are not opaque). The views draw their texts over flat colours or over blurs, which do not
// change much over three points. A translucent text is composited over each of those pixels, as it is
// drawn, and the ratio reported is the lowest over all of them: the worst place of the text.
//
// Thresholds: 3:1 for large text (24 points and up, or 18.5 points and up at semibold or heavier: the
// headline words), 4.5:1 for every other text.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contrast {

struct Rgb {
    double red = 0, green = 0, blue = 0;  // 0...1, sRGB
};

// WCAG relative luminance.
inline double luminance(Rgb c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

inline double ratio(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One text of the picture and how it reads.
struct TextContrast {
    std::string text;
    double fontSize = 0;
    std::string weight;
    std::string color;       // #RRGGBBAA as in the tree
    double worst = 0;        // lowest ratio over the background pixels; 0 when none was found
    double required = 4.5;   // 3 for large text
    std::size_t pixels = 0;  // background pixels read
    bool passes() const { return pixels > 0 && worst >= required; }
};

// A PNG picture, read through Cairo.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file)
        : surface_(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy) {
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("not a PNG picture: " + file.string());
    }
    int width() const { return cairo_image_surface_get_width(surface_.get()); }
    int height() const { return cairo_image_surface_get_height(surface_.get()); }
    // The colour of an opaque pixel; nothing for a pixel outside the picture or not opaque.
    std::optional<Rgb> opaque(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return std::nullopt;
        const std::uint32_t p = at(x, y);
        if ((p >> 24) != 0xff) return std::nullopt;
        return Rgb{((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
    }
    // 0 (transparent) to 255 (opaque).
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }

  private:
    std::uint32_t at(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        std::uint32_t p;
        std::memcpy(&p, row + x * 4, 4);
        return p;
    }

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

struct Box {
    double x0, y0, x1, y1;
    Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

inline Box boxOf(const nlohmann::json& frame) {
    const double x = frame.at("x"), y = frame.at("y"), w = frame.at("width"), h = frame.at("height");
    return {x, y, x + w, y + h};
}

inline void collectTexts(const nlohmann::json& node, std::vector<const nlohmann::json*>& texts) {
    if (node.contains("text") && node.contains("runs") && !node.at("runs").empty()) texts.push_back(&node);
    if (node.contains("children"))
        for (const auto& child : node.at("children")) collectTexts(child, texts);
}

inline bool isLarge(double size, const std::string& weight) {
    const bool bold = weight == "semibold" || weight == "bold" || weight == "heavy" || weight == "black";
    return size >= 24 || (bold && size >= 18.5);
}

// Every text of `tree` (the --tree JSON) measured on `picture` (the PNG rendered with it).
inline std::vector<TextContrast> measure(const Picture& picture, const nlohmann::json& tree) {
    const Box root = boxOf(tree.at("frame"));
    const double scale = picture.width() / (root.x1 - root.x0);
    std::vector<const nlohmann::json*> texts;
    collectTexts(tree, texts);
    std::vector<Box> textBoxes;
    for (const auto* t : texts) textBoxes.push_back(boxOf(t->at("frame")).grown(1));

    std::vector<TextContrast> results;
    for (const auto* t : texts) {
        const nlohmann::json& run = t->at("runs").front();
        TextContrast r;
        r.text = t->at("text");
        r.fontSize = run.at("font").at("size");
        r.weight = run.at("font").value("weight", "regular");
        r.color = run.at("color").at("rgba");
        r.required = isLarge(r.fontSize, r.weight) ? 3 : 4.5;
        const auto channel = [&](int i) {
            return std::stoi(r.color.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        };
        const Rgb ink{channel(0), channel(1), channel(2)};
        const double alpha = channel(3);

        const Box frame = boxOf(t->at("frame"));
        const Box inner = frame.grown(1), outer = frame.grown(3);
        r.worst = std::numeric_limits<double>::infinity();
        for (int py = static_cast<int>(std::floor(outer.y0 * scale)); py < std::ceil(outer.y1 * scale);
             ++py) {
            for (int px = static_cast<int>(std::floor(outer.x0 * scale)); px < std::ceil(outer.x1 * scale);
                 ++px) {
                const double x = (px + 0.5) / scale, y = (py + 0.5) / scale;
                if (!outer.contains(x, y) || inner.contains(x, y)) continue;
                if (std::any_of(textBoxes.begin(), textBoxes.end(),
                                [&](const Box& b) { return b.contains(x, y); }))
                    continue;
                const auto background = picture.opaque(px, py);
                if (!background) continue;
                const Rgb drawn{alpha * ink.red + (1 - alpha) * background->red,
                                alpha * ink.green + (1 - alpha) * background->green,
                                alpha * ink.blue + (1 - alpha) * background->blue};
                r.worst = std::min(r.worst, ratio(drawn, *background));
                ++r.pixels;
            }
        }
        if (r.pixels == 0) r.worst = 0;
        results.push_back(r);
    }
    return results;
}

inline std::vector<TextContrast> measure(const std::filesystem::path& png,
                                         const std::filesystem::path& treeJson) {
    std::ifstream in(treeJson);
    if (!in) throw std::runtime_error("cannot read " + treeJson.string());
    return measure(Picture(png), nlohmann::json::parse(in));
}

}  // namespace contrast
