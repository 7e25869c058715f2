#pragma once

// Painting: a laid-out tree onto a Cairo context or into PNG/SVG/PDF bytes. Painting reads the
// frames and resolved attributes of the tree and never measures or lays out.

#include <filesystem>
#include <optional>

#include "platform/foundation/Data.h"
#include "platform/ui/Layout.h"

typedef struct _cairo cairo_t;

namespace ui {

class PangoText;

enum class OutputFormat { png, svg, pdf };

struct RenderOptions {
    OutputFormat format = OutputFormat::png;
    // Pixels per point for PNG. SVG and PDF pages are the widget's size in points, and this is the density
    // of the pictures they hold: the region under an overlay-blended node (SVG has no blend modes), blurs.
    double scale = 3;
    // Painted under everything; absent = transparent (PNG/SVG) or blank page (PDF).
    std::optional<Rgba> backdrop;
    // Clips the whole picture to a rounded rectangle with continuous corners of this radius.
    std::optional<double> cornerRadius;
    // Draws the texts; null = PangoText::shared().
    const PangoText* text = nullptr;
};

// Paints `root` into `cr`, whose user space is in points. The context's state is restored on return.
// Blurred subtrees are rendered offscreen at blurredPixelsPerPoint.
void paint(cairo_t* cr, const LayoutNode& root, const PangoText* text = nullptr);

// Pixels per point at which a subtree blurred by `radius` points is painted into a picture of `scale`
// pixels per point: a wide blur removes all detail finer than its deviation (radius / 2), so it is
// computed on a grid of about 8 pixels per deviation (at least 0.25 pixels per point, at most `scale`)
// and scaled up smoothly. An image drawn only under such a blur needs no more pixels than this.
double blurredPixelsPerPoint(double radius, double scale);

// The encoded file of the tree's frame (root.frame's size) at options.scale. Never fails for a
// valid tree; an empty frame gives a 1 × 1 picture.
foundation::Data render(const LayoutNode& root, const RenderOptions& options = {});

// Writes render() to `file` through a temporary file and a rename, so a reader never sees half a picture;
// false when the file cannot be written (nothing is left behind then).
bool writeFile(const std::filesystem::path& file, const LayoutNode& root, const RenderOptions& options = {});

// The outline of a shape in `rect` as the current Cairo path (exposed for hit testing and tests).
void appendShapePath(cairo_t* cr, Rect rect, const Shape& shape);

}  // namespace ui
