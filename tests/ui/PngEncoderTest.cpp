// The PNG writer of painted pictures: what it writes decodes (checksums and all) to the painted pixels,
// straight RGBA, however the rows are handed over.

#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CairoPtr.h"
#include "platform/ui/PngEncoder.h"

namespace ui {
namespace {

using Paint = std::function<void(cairo_t*, int width, int height)>;

// Straight RGBA bytes of a Cairo ARGB32 surface, rounded as PNG writers do.
std::vector<unsigned char> straightPixels(cairo_surface_t* surface) {
    // Flushing makes Cairo finish any pending drawing into the memory that is read below.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t p;
            // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so memcpy
            // into a uint32_t reads them correctly on any byte order.
            std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
            const unsigned a = p >> 24;
            for (int shift : {16, 8, 0}) {
                const unsigned c = (p >> shift) & 0xff;
                // Unpremultiplies with rounding: (c·255 + a/2) / a, clamped to 255; a = 0 gives 0.
                // E.g. c = 64, a = 128 gives (16320 + 64) / 128 = 128.
                rgba.push_back(static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a)));
            }
            rgba.push_back(static_cast<unsigned char>(a));
        }
    return rgba;
}

struct Decoded {
    int width = 0, height = 0;
    // Stays −1 when the file is too short to hold the IHDR colour type.
    int colorType = -1;  // from the header
    std::vector<unsigned char> rgba;
    // Empty on success; otherwise libpng's message.
    std::string error;
};

Decoded decode(const foundation::Data& file) {
    Decoded out;
    // Byte 25 is IHDR's colour type (8-byte signature, length, "IHDR", width, height, depth). It
    // is read from the raw bytes because requesting RGBA below converts any stored type.
    if (file.size() > 25) out.colorType = file[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        out.error = image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE gives the byte count for the header's width and height in the requested
    // format.
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows are packed at width × 4 bytes, matching straightPixels.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) out.error = image.message;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

void gradient(cairo_t* cr, int width, int height, double alpha) {
    CairoPtr<cairo_pattern_t> pattern(cairo_pattern_create_linear(0, 0, width, height));
    cairo_pattern_add_color_stop_rgba(pattern.get(), 0, 0.9, 0.2, 0.1, alpha);
    cairo_pattern_add_color_stop_rgba(pattern.get(), 1, 0.1, 0.4, 0.8, alpha);
    cairo_set_source(cr, pattern.get());
    cairo_paint(cr);
}

// Opaque, with text-like detail, a translucent square and (when `corners`) transparent rounded corners.
Paint widgetLike(bool corners) {
    return [corners](cairo_t* cr, int width, int height) {
        if (corners) {
            // The corner radius is a fifth of the shorter side (34 for 170 × 170); the four
            // quarter arcs run clockwise from the top-right, and the clip leaves the corners
            // transparent.
            const double r = std::min(width, height) / 5.0;
            cairo_new_sub_path(cr);
            cairo_arc(cr, width - r, r, r, -std::numbers::pi / 2, 0);
            cairo_arc(cr, width - r, height - r, r, 0, std::numbers::pi / 2);
            cairo_arc(cr, r, height - r, r, std::numbers::pi / 2, std::numbers::pi);
            cairo_arc(cr, r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
            cairo_close_path(cr);
            cairo_clip(cr);
        }
        gradient(cr, width, height, 1);
        // Half-white over the opaque gradient, so the blended pixels stay opaque but take new
        // colours.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_rectangle(cr, width / 4.0, height / 4.0, width / 3.0, height / 3.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Marks of 1.5 × 0.7 px give partly covered, anti-aliased pixels; positions wrap by % so
        // they stay inside small surfaces.
        for (int i = 0; i < 20; ++i) cairo_rectangle(cr, 3 + i * 7 % width, 2 + i * 5 % height, 1.5, 0.7);
        cairo_fill(cr);
    };
}

// Opaque pixels of no pattern, which no deflate can shorten.
void noise(cairo_t* cr, int width, int height) {
    cairo_surface_t* target = cairo_get_target(cr);
    // Direct writes to image memory must be preceded by flush and followed by mark_dirty, so Cairo
    // sees them.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A fixed seed keeps this generator repeatable from run to run.
            state = state * 1664525u + 1013904223u;
            // Alpha is forced to 0xff so premultiplied and straight values agree and every pixel
            // is opaque.
            const std::uint32_t pixel = 0xff000000u | (state >> 8);
            std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, &pixel, 4);
        }
    cairo_surface_mark_dirty(target);
}

TEST(PngEncoder, WritesWhatWasPaintedWhateverTheBands) {
    struct Case {
        std::string name;
        int width, height;
        Paint paint;
    };
    const std::vector<Case> cases = {
        {"one opaque pixel", 1, 1, [](cairo_t* cr, int, int) { cairo_set_source_rgb(cr, 0.2, 0.4, 0.6), cairo_paint(cr); }},
        {"nothing painted: clear", 3, 2, [](cairo_t*, int, int) {}},
        {"translucent gradient, odd width", 7, 5, [](cairo_t* cr, int w, int h) { gradient(cr, w, h, 0.3); }},
        {"small widget, rounded corners", 170, 170, widgetLike(true)},
        {"large widget at scale 3, rounded corners", 1092, 1146, widgetLike(true)},
        {"large widget at scale 3, opaque", 1092, 1146, widgetLike(false)},
        // Stored, not compressed: the most room a piece of rows can take.
        {"noise", 300, 300, noise},
        // One row is more than the rows compressed at a time.
        {"the widest row Cairo paints", 32767, 2, noise},
    };
    // Rows a call: one at a time, uneven bands, the whole picture at once.
    for (const int band : {1, 37, 100000}) {
        // Band 100000 is taller than every case, so the whole picture goes in one call.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + ", " + std::to_string(band) + " rows a call");
            CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height));
            {
                // The context is destroyed at the closing brace, before the pixels are read.
                CairoPtr<cairo_t> cr(cairo_create(surface.get()));
                c.paint(cr.get(), c.width, c.height);
            }
            cairo_surface_flush(surface.get());
            const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
            const int stride = cairo_image_surface_get_stride(surface.get());
            PngEncoder encoder(c.width, c.height);
            // Rows go in from `top` in bands of `band`, the last shorter: height 1146 with band 37
            // gives 30 calls of 37 and one of 36.
            for (int top = 0; top < c.height; top += band)
                encoder.addRows(pixels + static_cast<std::ptrdiff_t>(top) * stride, stride,
                                std::min(band, c.height - top));
            const Decoded decoded = decode(encoder.finish());
            ASSERT_EQ(decoded.error, "");
            // RGBA is expected even for fully opaque pictures.
            EXPECT_EQ(decoded.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
            ASSERT_EQ(decoded.width, c.width);
            ASSERT_EQ(decoded.height, c.height);
            const std::vector<unsigned char> expected = straightPixels(surface.get());
            ASSERT_EQ(decoded.rgba.size(), expected.size());
            // The scan finds the first differing byte so the message can name a pixel; index / 4
            // is the pixel, and its remainder and quotient by width give x and y.
            std::size_t firstDifference = 0;
            while (firstDifference < expected.size() && decoded.rgba[firstDifference] == expected[firstDifference])
                ++firstDifference;
            EXPECT_EQ(firstDifference, expected.size())
                << "first differing byte at pixel " << firstDifference / 4 << " (x "
                << firstDifference / 4 % c.width << ", y " << firstDifference / 4 / c.width << ")";
        }
    }
}

TEST(PngEncoder, RefusesToFinishBeforeEveryRowIsThere) {
    const std::vector<unsigned char> row(4 * 4, 0xff);
    // Declares 3 rows but supplies one, so finish must throw std::logic_error.
    PngEncoder encoder(4, 3);
    encoder.addRows(row.data(), 16, 1);
    EXPECT_THROW(encoder.finish(), std::logic_error);
}

}  // namespace
}  // namespace ui
