// Rendered scenes compared with stored pictures (tests/ui/data/render/*.png) under a tolerance, and
// pixel probes of the painting rules. Set WOTD_UPDATE_GOLDENS=1 to rewrite the stored pictures.

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Assets.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/ui/PangoText.h"
#include "platform/ui/RasterImage.h"
#include "tests/ui/TestData.h"

namespace ui {
namespace {

struct Surface {
    cairo_surface_t* surface = nullptr;
    explicit Surface(cairo_surface_t* s) : surface(s) {}
    ~Surface() {
        if (surface) cairo_surface_destroy(surface);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    // Straight RGBA of a pixel, 0...255.
    std::array<int, 4> pixel(int x, int y) const {
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        uint32_t p;
        std::memcpy(&p, row + x * 4, 4);
        const int a = static_cast<int>(p >> 24);
        auto un = [&](int shift) {
            const int c = static_cast<int>((p >> shift) & 0xff);
            return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a);
        };
        return {un(16), un(8), un(0), a};
    }
};

std::unique_ptr<Surface> decodePng(const foundation::Data& bytes) {
    struct Reader {
        const foundation::Data& data;
        std::size_t offset = 0;
    } reader{bytes};
    auto read = [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->offset + length > r->data.size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data.data() + r->offset, length);
        r->offset += length;
        return CAIRO_STATUS_SUCCESS;
    };
    auto surface = std::make_unique<Surface>(cairo_image_surface_create_from_png_stream(read, &reader));
    if (cairo_surface_status(surface->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

foundation::Data readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return foundation::Data(std::istreambuf_iterator<char>(in), {});
}

const PangoText& text() {
    static const PangoText instance(std::string(WOTD_ASSET_DIR) + "/fonts");
    return instance;
}

LayoutNode scene(const Element& content, Size size, ColorScheme scheme = ColorScheme::light,
                 OSVersion os = {17, 0, 0}) {
    Environment e;
    e.size = size;
    e.colorScheme = scheme;
    e.osVersion = os;
    return layoutWidget(content, e, {&testing::testAssets(), &text()});
}

foundation::Data png(const LayoutNode& tree, double scale = 2) {
    return render(tree, RenderOptions{.format = OutputFormat::png, .scale = scale, .text = &text()});
}

// Compares with the stored picture: same size, mean channel difference below 1.5 (of 255) and
// fewer than 0.5% of the pixels off by more than 48 in any channel (font rasterisers differ a little).
void expectMatchesGolden(const std::string& name, const foundation::Data& actualBytes) {
    const auto golden = testing::dataDirectory() / "render" / (name + ".png");
    if (std::getenv("WOTD_UPDATE_GOLDENS")) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char*>(actualBytes.data()),
                   static_cast<std::streamsize>(actualBytes.size()));
        return;
    }
    const auto actual = decodePng(actualBytes);
    const auto expected = decodePng(readFile(golden));
    ASSERT_NE(actual, nullptr) << name;
    ASSERT_NE(expected, nullptr) << "missing stored picture " << golden;
    ASSERT_EQ(actual->width(), expected->width()) << name;
    ASSERT_EQ(actual->height(), expected->height()) << name;
    double total = 0;
    long far = 0;
    const long pixels = static_cast<long>(actual->width()) * actual->height();
    for (int y = 0; y < actual->height(); ++y) {
        for (int x = 0; x < actual->width(); ++x) {
            const auto a = actual->pixel(x, y);
            const auto b = expected->pixel(x, y);
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(a[c] - b[c]);
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 48) ++far;
        }
    }
    const double mean = total / (4.0 * static_cast<double>(pixels));
    const double farShare = static_cast<double>(far) / static_cast<double>(pixels);
    if (mean >= 1.5 || farShare >= 0.005) {
        const auto out = std::filesystem::temp_directory_path() / (name + "-actual.png");
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(actualBytes.data()),
                   static_cast<std::streamsize>(actualBytes.size()));
        ADD_FAILURE() << name << ": mean difference " << mean << ", " << farShare * 100
                      << "% of pixels far off; actual written to " << out;
    }
}

std::shared_ptr<const RasterImage> gradientRaster() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 64, 32);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.1, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.8, 0.2);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 28, 12, 8, 8);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    foundation::Data bytes;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<foundation::Data*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    auto decoded = decodeRasterImage(bytes);
    return decoded ? std::make_shared<const RasterImage>(std::move(*decoded)) : nullptr;
}

// An SVG placed as a kept picture looks like the document drawn directly, at whole and fractional
// positions, scales and under a rounded clip, also when the picture is reused.
TEST(Render, AnSvgDrawnThroughItsKeptPictureMatchesTheDocument) {
    const auto svg = SvgImage::load(std::string(WOTD_ASSET_DIR) + "/images/cardFace.svg");
    ASSERT_NE(svg, nullptr);
    struct Case {
        const char* name;
        double scale;
        Rect frame;
        bool clipped;
    };
    const std::vector<Case> cases = {
        {"whole pixels", 1, {10, 10, 130, 200}, false},
        {"scale 3, fractional position", 3, {4.3, 7.7, 55, 84.7}, false},
        {"scale 2, rounded clip", 2, {3.25, 2.5, 80, 123.2}, true},
        {"scale 3, wide card", 3, {1.1, 0.4, 101.9, 186}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = static_cast<int>(std::ceil((c.frame.x + c.frame.width + 4) * c.scale));
        const int h = static_cast<int>(std::ceil((c.frame.y + c.frame.height + 4) * c.scale));
        auto paintWith = [&](bool kept) {
            auto out = std::make_unique<Surface>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
            cairo_t* cr = cairo_create(out->surface);
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.3);
            cairo_paint(cr);
            cairo_scale(cr, c.scale, c.scale);
            if (c.clipped) {
                appendShapePath(cr, c.frame, RoundedRectangle(8, CornerStyle::continuous));
                cairo_clip(cr);
            }
            kept ? svg->drawOnPixels(cr, c.frame) : svg->draw(cr, c.frame);
            cairo_destroy(cr);
            return out;
        };
        paintWith(true);  // makes the picture; the next draw of this size places the kept one
        const auto direct = paintWith(false);
        const auto kept = paintWith(true);
        // Where the clip covers a pixel only in part, the picture is blended once with that coverage
        // and the document's shapes once each: those pixels legitimately differ, the rest must not.
        Surface inside(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
        {
            cairo_t* cr = cairo_create(inside.surface);
            cairo_scale(cr, c.scale, c.scale);
            if (c.clipped) appendShapePath(cr, c.frame, RoundedRectangle(8, CornerStyle::continuous));
            else cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
            cairo_destroy(cr);
        }
        cairo_surface_flush(inside.surface);
        auto fullyInside = [&](int x, int y) {
            return cairo_image_surface_get_data(inside.surface)[y * cairo_image_surface_get_stride(inside.surface) + x] == 255;
        };
        long off = 0;
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!fullyInside(x, y)) continue;
                const auto a = kept->pixel(x, y), b = direct->pixel(x, y);
                int d = 0;
                for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a[k] - b[k]));
                worst = std::max(worst, d);
                if (d > 8) ++off;
            }
        // Rounding of 8-bit channels only (un-premultiplying a faint pixel magnifies it a little).
        EXPECT_EQ(off, 0) << "worst " << worst;
        EXPECT_LE(worst, 4);
    }
}

TEST(Render, Shapes) {
    const Element content =
        VStack(
            {.spacing = 8},
            {HStack({.spacing = 8},
                    {Circle().fill(Color("accent")).frame({.width = 24, .height = 24}),
                     Circle()
                         .stroke(Color("accent"), {.lineWidth = 2, .lineCap = LineCap::butt})
                         .frame({.width = 24, .height = 24}),
                     Circle()
                         .stroke(Color("ink"), {.lineWidth = 1.5, .lineCap = LineCap::round, .dash = {3, 3}})
                         .frame({.width = 24, .height = 24}),
                     Capsule().fill(Color("ink")).frame({.width = 48, .height = 20})}),
             HStack({.spacing = 8}, {RoundedRectangle(8, CornerStyle::continuous)
                                         .fill(Color("accent"))
                                         .frame({.width = 56, .height = 40}),
                                     RoundedRectangle(8, CornerStyle::circular)
                                         .fill(Color("accent"))
                                         .frame({.width = 56, .height = 40}),
                                     Rectangle().fill(Color("shade")).frame({.width = 24, .height = 40})})})
            .padding(8)
            .background(Color("background"));
    expectMatchesGolden("shapes", png(scene(content, {176, 96})));
}

TEST(Render, Images) {
    const auto raster = gradientRaster();
    ASSERT_NE(raster, nullptr);
    const Element content =
        HStack(
            {.spacing = 6},
            {Image("bar")
                 .resizable()
                 .scaledToFit()
                 .frame({.width = 40, .height = 40})
                 .background(Color("shade")),
             Image("bar")
                 .resizable()
                 .scaledToFill()
                 .frame({.width = 40, .height = 40})
                 .clipShape(Rectangle()),
             Image("bar").resizable().frame({.width = 40, .height = 40}),
             Image("mark").foregroundColor(Color("accent")).frame({.width = 40, .height = 40}),
             Image(raster)
                 .resizable()
                 .scaledToFill()
                 .frame({.width = 40, .height = 60})
                 .clipShape(RoundedRectangle(8, CornerStyle::continuous)),
             Image(raster).resizable().scaledToFit().frame({.width = 40, .height = 40}).clipShape(Capsule())})
            .padding(6)
            .background(Color("background"));
    expectMatchesGolden("images", png(scene(content, {282, 72})));
}

TEST(Render, EffectsOpacityBlendAndBlur) {
    const auto raster = gradientRaster();
    const Element band =
        Element(Color::rgba(0, 0, 0, 0.5)).blendMode(BlendMode::overlay).frame({.height = 24});
    const Element content =
        HStack({.spacing = 6},
               {ZStack({.alignment = Alignment::bottom},
                       {Image(raster).resizable().frame({.width = 80, .height = 80}), band}),
                Image(raster).resizable().frame({.width = 80, .height = 80}).blur(6, BlurEdges::opaque),
                Circle()
                    .fill(Color("accent"))
                    .frame({.width = 40, .height = 40})
                    .blur(4)
                    .frame({.width = 80, .height = 80}),
                Circle().fill(Color("accent")).frame({.width = 60, .height = 60}).opacity(0.4)})
            .padding(6)
            .background(Color("background"));
    expectMatchesGolden("effects", png(scene(content, {330, 92})));
}

TEST(Render, Text) {
    const Element content =
        VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
               {Text::verbatim("halcyon")
                    .font(Font::custom("Charter-Bold", 28))
                    .tracking(-0.4)
                    .foregroundColor(Color("ink")),
                (Text::verbatim("adj. ").italic().foregroundColor(Color("accent")) +
                 Text::verbatim(
                     "calm and peaceful; a time remembered as idyllically happy, long ago and far away."))
                    .font(Font::system(15))
                    .foregroundColor(Color("ink"))
                    .lineLimit(2)
                    .lineSpacing(3),
                Text::verbatim("Discovered")
                    .font(Font::system(13, FontWeight::bold))
                    .textCase(TextCase::uppercase),
                Text::verbatim("an example line set in the roman cut, centred")
                    .font(Font::custom("Charter-Roman", 17))
                    .multilineTextAlignment(TextAlignment::center)
                    .foregroundColor(Color("accent")),
                Text::verbatim("32").font(Font::system(13, FontWeight::bold, FontDesign::rounded)),
                Text::verbatim("a lemma far too long for its frame")
                    .font(Font::custom("Charter-Bold", 23))
                    .lineLimit(1)
                    .minimumScaleFactor(0.5)})
            .padding(10)
            .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
            .background(Color("background"));
    expectMatchesGolden("text", png(scene(content, {260, 230})));
}

TEST(Render, WidgetInLightAndDark) {
    const Element content =
        VStack({Text::verbatim("Word").font(Font::custom("Charter-Bold", 20)).foregroundColor(Color("ink")),
                Image("disc").resizable().scaledToFit().frame({.width = 32, .height = 32})})
            .containerBackground(Element(Color("background")));
    expectMatchesGolden("widget-light", png(scene(content, {120, 120})));
    expectMatchesGolden("widget-dark", png(scene(content, {120, 120}, ColorScheme::dark)));
}

// Pixel probes: these hold whatever the stored pictures say.

// A PNG is painted a band at a time: at a scale that needs several bands, every pixel is the one a
// single paint of the whole picture gives (to two levels of 255, see below), across text, kept SVG pictures,
// rasters, clips, an overlay band, blurs and opacity that straddle the bands' edges.
TEST(Render, PngPaintedInBandsHasThePixelsOfOnePaint) {
    const auto raster = gradientRaster();
    ASSERT_NE(raster, nullptr);
    const Element overlay =
        Element(Color::rgba(0, 0, 0, 0.5)).blendMode(BlendMode::overlay).frame({.height = 24});
    const Element content =
        VStack({.spacing = 4},
               {HStack({.spacing = 6},
                       {ZStack({.alignment = Alignment::bottom},
                               {Image(raster).resizable().frame({.width = 80, .height = 80}), overlay}),
                        Image(raster).resizable().frame({.width = 80, .height = 80}).blur(6, BlurEdges::opaque),
                        Circle().fill(Color("accent")).frame({.width = 40, .height = 40}).blur(4).frame(
                            {.width = 60, .height = 80}),
                        Image("bar").resizable().scaledToFill().frame({.width = 40, .height = 70}).clipShape(
                            RoundedRectangle(8, CornerStyle::continuous)),
                        Image("mark").foregroundColor(Color("accent")).frame({.width = 40, .height = 40}).opacity(0.6)}),
                Text::verbatim("halcyon days, long ago and far away")
                    .font(Font::custom("Charter-Bold", 19))
                    .foregroundColor(Color("ink"))})
            .padding(6)
            .background(Color("background"));
    const LayoutNode tree = scene(content, {330, 120});
    const double scale = 6;  // 1980 px wide: a band is about 130 rows, the picture 720
    const auto banded = decodePng(png(tree, scale));
    ASSERT_NE(banded, nullptr);

    Surface whole(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, banded->width(), banded->height()));
    {
        cairo_t* cr = cairo_create(whole.surface);
        cairo_scale(cr, scale, scale);
        paint(cr, tree, &text());
        cairo_destroy(cr);
    }
    // A resampled picture (a scaled raster, a blur) can sample a 65536th of a pixel apart when its
    // matrix meets a band's offset, and its interpolation weights come in 128ths: two levels of 255 at
    // most, beside a hard edge in the picture.
    int worst = 0;
    std::string where;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const auto a = banded->pixel(x, y), b = whole.pixel(x, y);
            for (int c = 0; c < 4; ++c)
                if (std::abs(a[c] - b[c]) > worst) {
                    worst = std::abs(a[c] - b[c]);
                    where = "x " + std::to_string(x) + ", y " + std::to_string(y);
                }
        }
    EXPECT_LE(worst, 2) << "at " << where;
}

TEST(Render, PngSizeFollowsTheScale) {
    const LayoutNode tree = scene(Element(Color("accent")), {170, 76});
    for (double scale : {1.0, 2.0, 3.0}) {
        const auto picture = decodePng(png(tree, scale));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), static_cast<int>(170 * scale));
        EXPECT_EQ(picture->height(), static_cast<int>(76 * scale));
    }
}

TEST(Render, TheBackgroundFillsTheWidgetBeforeAndAfterOS17) {
    // A small content with the background applied the way each OS version expects it.
    const Element content = Element(Color("accent")).frame({.width = 20, .height = 20});
    const Element background = Color("background");
    const LayoutNode modern =
        scene(content.containerBackground(background), {100, 100}, ColorScheme::light, {17, 0, 0});
    const LayoutNode legacy = scene(content.flexibleFrame({.maxWidth = infinity, .maxHeight = infinity})
                                        .background(background)
                                        .ignoresSafeArea(),
                                    {100, 100}, ColorScheme::light, {16, 0, 0});
    for (const auto* tree : {&modern, &legacy}) {
        const auto picture = decodePng(png(*tree, 1));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixel(0, 0), (std::array<int, 4>{0xFB, 0xF6, 0xEF, 255}));
        EXPECT_EQ(picture->pixel(99, 99), (std::array<int, 4>{0xFB, 0xF6, 0xEF, 255}));
        EXPECT_EQ(picture->pixel(50, 50), (std::array<int, 4>{0xF0, 0x7A, 0x2A, 255}));
    }
}

TEST(Render, MissingTokensDrawMagenta) {
    const auto picture = decodePng(png(scene(Element(Color("no-such-token")), {10, 10}), 1));
    EXPECT_EQ(picture->pixel(5, 5), (std::array<int, 4>{255, 0, 255, 255}));
}

// A light and a dark half under a half-black layer blended with overlay, 20 × 10 points.
LayoutNode overlayScene() {
    const Element halves =
        HStack({.spacing = 0}, {Element(Color::rgba(0.9, 0.9, 0.9)), Element(Color::rgba(0.2, 0.2, 0.2))});
    return scene(halves.overlay(Element(Color::rgba(0, 0, 0, 0.5)).blendMode(BlendMode::overlay)), {20, 10});
}

TEST(Render, OverlayBlendingDarkensDarkAndLightensLight) {
    // Overlay with 50% black over a light and a dark half: the light half stays light, the dark half
    // gets darker, unlike plain alpha blending which darkens both alike.
    const LayoutNode tree = overlayScene();
    const auto picture = decodePng(png(tree, 1));
    const int light = picture->pixel(5, 5)[0];
    const int dark = picture->pixel(15, 5)[0];
    EXPECT_GT(light, 180) << "overlay keeps the light half light";
    EXPECT_LT(dark, 40) << "overlay darkens the dark half";
}

TEST(Render, VectorFormats) {
    const LayoutNode tree = scene(
        Text::verbatim("Vector").font(Font::system(20)).containerBackground(Element(Color("background"))),
        {120, 60});
    const auto svg = render(tree, {.format = OutputFormat::svg, .scale = 1, .text = &text()});
    const std::string svgText(svg.begin(), svg.end());
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(svgText.find("width=\"120"), std::string::npos);
    const auto pdf = render(tree, {.format = OutputFormat::pdf, .scale = 2, .text = &text()});
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
}

// The pixel sizes of the pictures an SVG page embeds (cairo draws there what SVG cannot express).
std::vector<std::pair<int, int>> embeddedPictureSizes(const foundation::Data& svg) {
    const std::string text(svg.begin(), svg.end());
    const std::string marker = "data:image/png;base64,";
    std::vector<std::pair<int, int>> sizes;
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const auto start = at + marker.size();
        const std::string encoded = text.substr(start, text.find('"', start) - start);
        gsize length = 0;
        std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(encoded.c_str(), &length), g_free);
        if (length < 24) continue;
        const auto big = [&](int offset) {
            return (bytes.get()[offset] << 24) | (bytes.get()[offset + 1] << 16) | (bytes.get()[offset + 2] << 8) |
                   bytes.get()[offset + 3];
        };
        sizes.emplace_back(big(16), big(20));
    }
    return sizes;
}

// The picture a vector page draws of itself, through librsvg, at `scale` pixels per point.
std::unique_ptr<Surface> drawnSvg(const foundation::Data& svg, Size size, double scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
    if (!handle) {
        g_clear_error(&error);
        return nullptr;
    }
    auto surface = std::make_unique<Surface>(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)));
    cairo_t* cr = cairo_create(surface->surface);
    const RsvgRectangle viewport{0, 0, size.width * scale, size.height * scale};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    g_clear_error(&error);
    return drawn ? std::move(surface) : nullptr;
}

// A vector page is the widget's size in points whatever the scale; only the band under the
// overlay-blended node (and its margin) becomes a picture, at the scale's density, and the text above
// stays glyph outlines. Drawn back, the page looks like the PNG.
TEST(Render, VectorPagesDrawOnlyTheBlendedRegionAsAPicture) {
    const Element halves =
        HStack({.spacing = 0}, {Element(Color::rgba(0.9, 0.9, 0.9)), Element(Color::rgba(0.2, 0.2, 0.2))});
    const LayoutNode tree =
        scene(VStack({.spacing = 0},
                     {Text::verbatim("Vector").font(Font::system(20)).frame({.height = 40}),
                      halves.overlay(Element(Color::rgba(0, 0, 0, 0.5)).blendMode(BlendMode::overlay))
                          .frame({.height = 40})})
                  .containerBackground(Element(Color::rgba(1, 1, 1))),
              {120, 80});
    for (const double scale : {2.0, 8.0}) {
        SCOPED_TRACE(scale);
        const auto svg = render(tree, {.format = OutputFormat::svg, .scale = scale, .text = &text()});
        const std::string svgText(svg.begin(), svg.end());
        EXPECT_NE(svgText.find("width=\"120"), std::string::npos) << "the page is in points";
        EXPECT_NE(svgText.find("glyph"), std::string::npos) << "the text is drawn as outlines";
        const auto sizes = embeddedPictureSizes(svg);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].first, 120 * scale);
        EXPECT_GE(sizes[0].second, 40 * scale) << "the picture holds the whole band";
        EXPECT_LE(sizes[0].second, (40 + 16) * scale) << "and no more than its margin above it";
        const auto pdf = render(tree, {.format = OutputFormat::pdf, .scale = scale, .text = &text()});
        const std::string pdfText(pdf.begin(), pdf.end());
        EXPECT_NE(pdfText.find("/MediaBox [ 0 0 120 80 ]"), std::string::npos);
    }
    const auto raster = decodePng(png(tree, 2));
    const auto drawn =
        drawnSvg(render(tree, {.format = OutputFormat::svg, .scale = 2, .text = &text()}), {120, 80}, 2);
    ASSERT_NE(raster, nullptr);
    ASSERT_NE(drawn, nullptr);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{40, 140}, {200, 140}, {5, 5}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(drawn->pixel(x, y)[c], raster->pixel(x, y)[c], 3);
    }
}

// Ten megabytes in one text (a definition from shared data, say) draw exactly as the start of it that
// already fills the widget: the text is cut long before Pango sees it, so this takes milliseconds and a
// few megabytes instead of minutes and gigabytes.
TEST(Render, ATenMegabyteTextDrawsWhatFits) {
    std::string huge;
    huge.reserve(10 << 20);
    while (huge.size() < (10u << 20)) huge += "a meaning that goes on and on ";
    const auto paragraph = [&](const std::string& content) {
        return VStack({Text::verbatim(content).font(Font::system(15)).lineLimit(3),
                       Text::localized("%@", {content}).font(Font::system(15)).lineLimit(3).minimumScaleFactor(0.1),
                       Text::verbatim(content).font(Font::system(11))})
            .padding(8)
            .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
    };
    const LayoutNode whole = scene(paragraph(huge), {364, 382});
    // The first 4,000 characters already overflow every one of the three texts; they are not cut.
    const LayoutNode start = scene(paragraph(huge.substr(0, 4000)), {364, 382});
    EXPECT_EQ(png(whole, 1), png(start, 1));
    std::vector<const LayoutNode*> texts;
    const std::function<void(const LayoutNode&)> collect = [&](const LayoutNode& n) {
        if (n.text) texts.push_back(&n);
        for (const auto& child : n.children) collect(child);
    };
    collect(whole);
    ASSERT_EQ(texts.size(), 3u);
    for (const LayoutNode* n : texts) {
        std::size_t bytes = 0;
        for (const auto& run : n->text->paragraph.runs) bytes += run.text.size();
        EXPECT_LE(bytes, Text::maxDrawnBytes);
    }
}

}  // namespace
}  // namespace ui
