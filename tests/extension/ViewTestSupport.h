#pragma once

// Shared pieces of the view and image tests: a temporary container root per test, real image files,
// and searches over laid-out trees.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Data.h"
#include "platform/ui/Layout.h"

namespace wotd::testing {

inline std::filesystem::path makeTemporaryDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A fresh container root for each test. The shared preference suite binds to the root in force at its
// first use, once per process, so that first use happens under a root that lives until the process ends.
class ContainerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = makeTemporaryDirectory("wotd-views");
        foundation::AppGroups::setRoot(root_);
    }
    void TearDown() override {
        foundation::AppGroups::setRoot({});
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path imageContainer() const { return root_ / "rever.evuzozodivir.araroz"; }

    void writeFile(const std::filesystem::path& file, const foundation::Data& bytes) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path root_;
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
