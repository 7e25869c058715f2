// Cost of drawing one widget with the ui toolkit: a large-family tree (364 × 382 pt) with texts in
// three faces, SVG images, shapes, a clipped card and a blurred raster background, at scale 3.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/ui/PangoText.h"
#include "platform/ui/RasterImage.h"

using namespace ui;

namespace {

std::shared_ptr<const RasterImage> photo() {
    static const auto image = [] {
        auto raster = std::make_shared<RasterImage>();
        raster->width = 400;
        raster->height = 600;
        raster->argb.resize(400 * 600);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 400; ++x) {
                const auto r = static_cast<uint32_t>(x * 255 / 400), g = static_cast<uint32_t>(y * 255 / 600);
                raster->argb[static_cast<std::size_t>(y) * 400 + x] =
                    0xff000000u | (r << 16) | (g << 8) | 0x60u;
            }
        }
        return std::shared_ptr<const RasterImage>(raster);
    }();
    return image;
}

Element dayCell(int i) {
    Element indicator = i < 2 ? Element(Circle().fill(Color("accent-primary-tint")))
                        : i < 4
                            ? Element(Image("icStreakDay").resizable().scaledToFit())
                            : Circle().stroke(Color("yellow-500"),
                                              {.lineWidth = 0.8, .lineCap = LineCap::round, .dash = {3, 3}});
    return VStack({.spacing = 4}, {Text::verbatim(std::string(1, "SMTWTFS"[i]))
                                       .font(Font::system(12, FontWeight::semibold))
                                       .foregroundColor(Color::white())
                                       .frame({.width = 16, .height = 16}),
                                   indicator.frame({.width = 16, .height = 16})});
}

Element card(double radius) {
    return Image("cardFace")
        .resizable()
        .scaledToFill()
        .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity})
        .clipShape(RoundedRectangle(radius, CornerStyle::continuous))
        .aspectRatio(0.65, ContentMode::fit);
}

Element largeWidget() {
    std::vector<Element> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(dayCell(i));
    const Element upper =
        HStack(
            {.spacing = 16},
            {card(8).flexibleFrame({.maxWidth = 100, .alignment = Alignment::topLeading}),
             VStack({VStack({.alignment = HorizontalAlignment::leading, .spacing = 2},
                            {Text::verbatim("halcyon")
                                 .font(Font::system(22, FontWeight::semibold))
                                 .foregroundColor(Color::white())
                                 .frame({.height = 28}),
                             (Text::localized("adj. ") +
                              Text::verbatim("denoting a period of time in the past "
                                             "that was idyllically happy and peaceful."))
                                 .font(Font::system(14))
                                 .lineSpacing(4)
                                 .lineLimit(4)
                                 .minimumScaleFactor(0.7)
                                 .foregroundColor(Color::white().opacity(0.5))
                                 .flexibleFrame({.maxWidth = infinity, .alignment = Alignment::leading})})
                         .padding(Edges::vertical, 9),
                     Spacer(),
                     HStack({HStack({.spacing = 4}, cells),
                             VStack({.spacing = 4}, {Image("icFireThirdSmall")
                                                         .resizable()
                                                         .scaledToFill()
                                                         .frame({.width = 18, .height = 18}),
                                                     Text::localized("%lld", {128LL})
                                                         .font(Font::system(14, FontWeight::semibold))})})})
                 .flexibleFrame({.maxHeight = infinity})})
            .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::leading})
            .padding(Edges::horizontal, 16)
            .padding(Edges::vertical, 35)
            .link("widget:///today_l");
    std::vector<Element> footer{Spacer()};
    for (int i = 0; i < 4; ++i) {
        footer.push_back(
            card(6).padding(Edges::horizontal, 4).link("widget:///card" + std::to_string(4 - i)));
        footer.push_back(Spacer());
    }
    const Element footerBand = HStack({.spacing = 0}, footer)
                                   .flexibleFrame({.maxWidth = infinity})
                                   .padding(Edges::vertical, 16)
                                   .background(Element(Color("footer")).blendMode(BlendMode::overlay),
                                               BackgroundOptions{.ignoresSafeAreaEdges = Edges::all})
                                   .frame({.height = 126});
    const Element background = Image(photo()).resizable().scaledToFill().blur(40, BlurEdges::opaque);
    return VStack({.spacing = 0}, {upper, footerBand})
        .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::bottomLeading})
        .containerBackground(background);
}

Environment largeEnvironment() {
    Environment e;
    e.family = "systemLarge";
    e.size = {364, 382};
    e.scale = 3;
    return e;
}

void BM_BuildTree(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(largeWidget());
}
BENCHMARK(BM_BuildTree);

void BM_Layout(benchmark::State& state) {
    const Element tree = largeWidget();
    const Environment e = largeEnvironment();
    layoutWidget(tree, e);  // loads fonts and images once
    for (auto _ : state) benchmark::DoNotOptimize(layoutWidget(tree, e));
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_Paint(benchmark::State& state) {
    const LayoutNode laidOut = layoutWidget(largeWidget(), largeEnvironment());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 364 * 3, 382 * 3);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 3, 3);
        paint(cr, laidOut);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond);

void BM_RenderPng(benchmark::State& state) {
    const Element tree = largeWidget();
    const Environment e = largeEnvironment();
    for (auto _ : state) {
        const LayoutNode laidOut = layoutWidget(tree, e);
        benchmark::DoNotOptimize(render(laidOut, {.format = OutputFormat::png, .scale = 3}));
    }
}
BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond);

void BM_RenderPdf(benchmark::State& state) {
    const Element tree = largeWidget();
    const Environment e = largeEnvironment();
    for (auto _ : state) {
        const LayoutNode laidOut = layoutWidget(tree, e);
        benchmark::DoNotOptimize(render(laidOut, {.format = OutputFormat::pdf, .scale = 1}));
    }
}
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond);

void BM_MeasureParagraph(benchmark::State& state) {
    TextParagraph p;
    p.runs.push_back({.text = "adj. ", .font = Font::system(14), .italic = true, .color = {1, 1, 1, 1}});
    p.runs.push_back(
        {.text = "denoting a period of time in the past that was idyllically happy and peaceful.",
         .font = Font::system(14),
         .color = {1, 1, 1, 1}});
    p.lineLimit = 3;
    p.minimumScaleFactor = 0.4;
    p.lineSpacing = 4;
    const auto& text = PangoText::shared();
    for (auto _ : state) benchmark::DoNotOptimize(text.measure(p, {150, std::nullopt}));
}
BENCHMARK(BM_MeasureParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
