#include "platform/ui/PlaceholderArtwork.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/CairoPtr.h"
#include "platform/ui/ImageEncoding.h"

namespace ui {

namespace {
// Hue, saturation and lightness (each 0...1) as RGB.
void hslColour(double h, double s, double l, double rgb[3]) {
    auto f = [&](double n) {
        const double k = std::fmod(n + h * 12, 12);
        const double a = s * std::min(l, 1 - l);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    rgb[0] = f(0), rgb[1] = f(8), rgb[2] = f(4);
}
}  // namespace

foundation::Data placeholderArtwork(const std::string& seed, int width, int height) {
    unsigned hash = 2166136261u;
    for (unsigned char c : seed) hash = (hash ^ c) * 16777619u;
    auto next = [&hash] {
        hash = hash * 1664525u + 1013904223u;
        return static_cast<double>(hash >> 8) / static_cast<double>(1u << 24);
    };
    const CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    const CairoPtr<cairo_t> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    const double hue = next();
    // Deep, low-lightness tones: the widgets draw white and 50 % white text over this picture blurred, and
    // the 50 % white reaches 4.5:1 only over backgrounds darker than about 20 % grey.
    double a[3], b[3];
    hslColour(hue, 0.5, 0.11, a);
    hslColour(std::fmod(hue + 0.15 + next() * 0.2, 1.0), 0.55, 0.06, b);
    const CairoPtr<cairo_pattern_t> gradient(cairo_pattern_create_linear(0, 0, width, height));
    cairo_pattern_add_color_stop_rgb(gradient.get(), 0, a[0], a[1], a[2]);
    cairo_pattern_add_color_stop_rgb(gradient.get(), 1, b[0], b[1], b[2]);
    cairo_set_source(cr, gradient.get());
    cairo_paint(cr);
    for (int i = 0; i < 6; ++i) {
        double c[3];
        hslColour(std::fmod(hue + next() * 0.4, 1.0), 0.5, 0.1 + next() * 0.05, c);
        cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.25 + next() * 0.3);
        cairo_arc(cr, next() * width, next() * height, 60 + next() * 180, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // A surface of this size always encodes; an empty answer would only mean Cairo ran out of memory.
    return encodePng(surface.get()).value_or(foundation::Data{});
}

}  // namespace ui
