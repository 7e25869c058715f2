#pragma once

// Shared pieces of the view and image tests: a temporary container root per test, real image files,
// and searches over laid-out trees.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageFetcher.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "platform/foundation/Data.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RasterImage.h"
#include "tests/support/TemporaryWorld.h"

namespace wotd::testing {

// A fresh container root for each test. The shared preference suite binds to the root in force at its
// first use, once per process, so that first use happens under a root that lives until the process ends.
class ContainerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool suiteBound = [] {
            static const testsupport::TemporaryDirectory suiteRoot("wotd-views-suite");
            widgethost::SimulatedWorld world = widgethost::SimulatedWorld::current();
            world.containers = suiteRoot.path();
            const auto installed = world.install();
            Shared::suite().set("", Shared::Keys::sharedTodayAnimation);
            return true;
        }();
        (void)suiteBound;
        Shared::suite().removeObject(Shared::Keys::sharedTodayAnimation);
        CardImageFetcher::shared().forget();
        world_.emplace("wotd-views");
    }
    void TearDown() override { world_.reset(); }

    const std::filesystem::path& root() const { return world_->root(); }
    testsupport::TemporaryWorld& world() { return *world_; }
    std::filesystem::path imageContainer() const { return world_->root() / "rever.evuzozodivir.araroz"; }

    void writeFile(const std::filesystem::path& file, const foundation::Data& bytes) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::optional<testsupport::TemporaryWorld> world_;
};

// A PNG of one colour (0xAARRGGBB), encoded by cairo.
inline foundation::Data pngBytes(int width, int height, std::uint32_t argb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                          (argb & 0xff) / 255.0, ((argb >> 24) & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    foundation::Data out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<foundation::Data*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(surface);
    return out;
}

// A PNG that looks like an illustration: a diagonal gradient from `argb` to a light tint, a sun and a hill.
inline foundation::Data illustrationPng(int width, int height, std::uint32_t argb) {
    const double r = ((argb >> 16) & 0xff) / 255.0, g = ((argb >> 8) & 0xff) / 255.0,
                 b = (argb & 0xff) / 255.0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, r, g, b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, (1 + r) / 2, (1 + g) / 2, (1 + b) / 2);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.9);
    cairo_arc(cr, width * 0.68, height * 0.3, width * 0.16, 0, 6.2832);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, r * 0.5, g * 0.5, b * 0.5, 0.85);
    cairo_move_to(cr, 0, height);
    cairo_curve_to(cr, width * 0.3, height * 0.55, width * 0.7, height * 0.6, width, height * 0.8);
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    foundation::Data out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<foundation::Data*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(surface);
    return out;
}

// Every node of a laid-out tree, depth first in painting order.
inline void visit(const ui::LayoutNode& node, const std::function<void(const ui::LayoutNode&)>& f) {
    f(node);
    for (const auto& child : node.children) visit(child, f);
}

inline std::vector<const ui::LayoutNode*> findAll(const ui::LayoutNode& root,
                                                  const std::function<bool(const ui::LayoutNode&)>& match) {
    std::vector<const ui::LayoutNode*> out;
    visit(root, [&](const ui::LayoutNode& n) {
        if (match(n)) out.push_back(&n);
    });
    return out;
}

// Names of the named images drawn, in painting order.
inline std::vector<std::string> imageNames(const ui::LayoutNode& root) {
    std::vector<std::string> out;
    visit(root, [&](const ui::LayoutNode& n) {
        if (n.image && n.image->name) out.push_back(*n.image->name);
    });
    return out;
}

inline int rasterImageCount(const ui::LayoutNode& root) {
    int count = 0;
    visit(root, [&](const ui::LayoutNode& n) { count += n.image && n.image->raster ? 1 : 0; });
    return count;
}

}  // namespace wotd::testing
