#include "platform/ui/Painter.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>

#include "platform/foundation/StagedFiles.h"
#include "platform/ui/CairoPtr.h"
#include "platform/ui/ColorCatalog.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/PangoText.h"
#include "platform/ui/PngEncoder.h"
#include "platform/ui/RasterImage.h"

namespace ui {

namespace {

constexpr double pi = std::numbers::pi;

using SurfacePtr = CairoPtr<cairo_surface_t>;
using ContextPtr = CairoPtr<cairo_t>;

// Control points of one continuous ("squircle") corner, in multiples of the corner radius, measured
// from the corner: the curve starts 1.528 r before the corner and blends into the side smoothly.
constexpr double continuousExtent = 1.52866483;

// Pixels of one band of a PNG page (60 rows of a large widget at scale 3). Each band paints what reaches
// into it again: smaller bands save memory and cost time, this size about 2 MB of peak for a few percent
// of the render against 1 MB bands (measured in docs/benchmarks.md).
constexpr std::size_t bandBytes = std::size_t{1} << 18;

void continuousRoundedRect(cairo_t* cr, Rect r, double radius) {
    const double minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
    const double e = continuousExtent * radius;
    auto corner = [&](double cx, double cy, double dx1, double dy1, double dx2, double dy2) {
        // (cx, cy) is the corner; (dx1, dy1) points back along the incoming side, (dx2, dy2) along
        // the outgoing side, both unit vectors.
        auto p = [&](double along1, double along2) {
            return std::pair{cx + dx1 * along1 * radius + dx2 * along2 * radius,
                             cy + dy1 * along1 * radius + dy2 * along2 * radius};
        };
        auto curve = [&](std::pair<double, double> a, std::pair<double, double> b,
                         std::pair<double, double> c) {
            cairo_curve_to(cr, a.first, a.second, b.first, b.second, c.first, c.second);
        };
        curve(p(1.08849299, 0), p(0.86840701, 0.02304163), p(0.66993427, 0.06549600));
        curve(p(0.37282401, 0.18707599), p(0.18707599, 0.37282401), p(0.06549600, 0.66993427));
        curve(p(0.02304163, 0.86840701), p(0, 1.08849299), p(0, continuousExtent));
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, minX + e, minY);
    cairo_line_to(cr, maxX - e, minY);
    corner(maxX, minY, -1, 0, 0, 1);
    cairo_line_to(cr, maxX, maxY - e);
    corner(maxX, maxY, 0, -1, -1, 0);
    cairo_line_to(cr, minX + e, maxY);
    corner(minX, maxY, 1, 0, 0, -1);
    cairo_line_to(cr, minX, minY + e);
    corner(minX, minY, 0, 1, 1, 0);
    cairo_close_path(cr);
}

void circularRoundedRect(cairo_t* cr, Rect r, double radius) {
    const double minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, maxX - radius, minY + radius, radius, -pi / 2, 0);
    cairo_arc(cr, maxX - radius, maxY - radius, radius, 0, pi / 2);
    cairo_arc(cr, minX + radius, maxY - radius, radius, pi / 2, pi);
    cairo_arc(cr, minX + radius, minY + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void setSource(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// Widths of three successive box blurs whose result approximates a Gaussian of deviation sigma.
std::array<int, 3> boxRadii(double sigma) {
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
                     (-4.0 * lower - 4);
    const int count = static_cast<int>(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i) radii[i] = ((i < count ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass over `length` pixels spaced `step` apart. Clamped edges repeat the border pixel;
// otherwise pixels past the edge are transparent.
void boxPass(uint32_t* data, int length, int step, int radius, bool clampEdges, std::vector<uint32_t>& line) {
    if (radius <= 0 || length <= 0) return;
    line.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        line[static_cast<std::size_t>(i)] = data[static_cast<std::ptrdiff_t>(i) * step];
    auto at = [&](int i) -> uint32_t {
        if (i < 0) return clampEdges ? line.front() : 0;
        if (i >= length) return clampEdges ? line.back() : 0;
        return line[static_cast<std::size_t>(i)];
    };
    const int window = 2 * radius + 1;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const uint32_t p = at(i);
        for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
    }
    for (int i = 0; i < length; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= ((sum[c] + window / 2) / window) << (8 * c);
        data[static_cast<std::ptrdiff_t>(i) * step] = out;
        const uint32_t added = at(i + radius + 1);
        const uint32_t removed = at(i - radius);
        for (int c = 0; c < 4; ++c)
            sum[c] = sum[c] + ((added >> (8 * c)) & 0xff) - ((removed >> (8 * c)) & 0xff);
    }
}

void blurSurface(cairo_surface_t* surface, double sigmaPixels, bool clampEdges) {
    if (sigmaPixels <= 0.1) return;
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    std::vector<uint32_t> line;
    for (int radius : boxRadii(sigmaPixels)) {
        for (int y = 0; y < height; ++y)
            boxPass(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, clampEdges, line);
        for (int x = 0; x < width; ++x) boxPass(data + x, height, stride, radius, clampEdges, line);
    }
    cairo_surface_mark_dirty(surface);
}

class Painter;

// A whole picture: the tree with the backdrop and the outline render() gives it. A vector page paints
// it again, into a picture, under each overlay-blended node.
struct Page {
    const LayoutNode* root = nullptr;
    std::optional<Rgba> backdrop;
    std::optional<double> cornerRadius;
    // Pixels per point of the pictures a vector page embeds.
    double pixelsPerPoint = 1;

    void paint(cairo_t* cr, Painter& painter) const;
};

// Whether painting goes on past a node or has drawn the node it was asked to stop after.
enum class Progress { goOn, done };

class Painter {
  public:
    // A painter onto raster surfaces, which draw every operator themselves.
    explicit Painter(const PangoText& text) : text_(text) {}
    // A painter onto a vector page: SVG has no blend modes, and a surface that meets one draws the whole
    // page as a picture. Only the part under an overlay-blended node is drawn as a picture here.
    Painter(const PangoText& text, const Page& vectorPage)
        : text_(text), vectorPage_(&vectorPage), blurScale_(vectorPage.pixelsPerPoint) {}

    // Paints `n` and its descendants, stopping once the node stopAfter() named is drawn.
    Progress paintNode(cairo_t* cr, const LayoutNode& n) {
        if (stopped_) return Progress::done;
        // A band of a page draws only what reaches into it (text is shaped again on every draw).
        if (!stopAfter_ && outsideClip(cr, n)) return Progress::goOn;
        paintNodeItself(cr, n);
        if (&n == stopAfter_) stopped_ = true;
        return stopped_ ? Progress::done : Progress::goOn;
    }

    // Painting ends after this node (for the picture of what lies under and in an overlay-blended node).
    void stopAfter(const LayoutNode* node) { stopAfter_ = node; }

  private:
    void paintNodeItself(cairo_t* cr, const LayoutNode& n) {
        if (n.opacity) {
            if (*n.opacity <= 0) return;
            if (*n.opacity < 1) {
                cairo_save(cr);
                clipToInk(cr, n);
                cairo_push_group(cr);
                paintChildren(cr, n);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, *n.opacity);
                cairo_restore(cr);
                return;
            }
        }
        if (n.blendMode == BlendMode::overlay && vectorPage_ &&
            cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) {
            paintAsPicture(cr, n);
            return;
        }
        if (n.blendMode == BlendMode::overlay) {
            cairo_save(cr);
            clipToInk(cr, n);
            cairo_push_group(cr);
            paintChildren(cr, n);
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVERLAY);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
        if (n.blurRadius && *n.blurRadius > 0) {
            paintBlurred(cr, n);
            return;
        }
        if (n.clipShape) {
            cairo_save(cr);
            appendShapePath(cr, n.frame, *n.clipShape);
            cairo_clip(cr);
            paintChildren(cr, n);
            cairo_restore(cr);
            return;
        }
        if (n.fill) {
            setSource(cr, n.fill->rgba);
            cairo_rectangle(cr, n.frame.x, n.frame.y, n.frame.width, n.frame.height);
            cairo_fill(cr);
        }
        if (n.shape) paintShape(cr, n);
        if (n.image) paintImage(cr, n);
        if (n.text) text_.draw(cr, n.text->paragraph, n.text->measurement, {n.frame.x, n.frame.y});
        paintChildren(cr, n);
    }

    // Draws the page inside the node's ink, up to and including the node, into a picture at the
    // page's density and places it. What the picture covers was already drawn beneath it as vectors;
    // the widgets' own backgrounds are opaque, so the picture hides it exactly.
    void paintAsPicture(cairo_t* cr, const LayoutNode& n) {
        const Rect ink = inkBounds(n);
        double x0 = ink.x, y0 = ink.y, x1 = ink.x + ink.width, y1 = ink.y + ink.height;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        cairo_user_to_device(cr, &cx0, &cy0);
        cairo_user_to_device(cr, &cx1, &cy1);
        const double density = vectorPage_->pixelsPerPoint;
        // The picture's pixels lie on a grid of the page's density, so that neighbouring pictures meet.
        const double left = std::floor(std::max(std::min(x0, x1), std::min(cx0, cx1)) * density);
        const double top = std::floor(std::max(std::min(y0, y1), std::min(cy0, cy1)) * density);
        const double right = std::ceil(std::min(std::max(x0, x1), std::max(cx0, cx1)) * density);
        const double bottom = std::ceil(std::min(std::max(y0, y1), std::max(cy0, cy1)) * density);
        if (right <= left || bottom <= top) return;
        SurfacePtr picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(right - left),
                                                      static_cast<int>(bottom - top)));
        {
            ContextPtr offscreen(cairo_create(picture.get()));
            cairo_translate(offscreen.get(), -left, -top);
            cairo_scale(offscreen.get(), density, density);
            Painter raster(text_);
            raster.stopAfter(&n);
            vectorPage_->paint(offscreen.get(), raster);
        }
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_scale(cr, 1 / density, 1 / density);
        cairo_set_source_surface(cr, picture.get(), left, top);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // Where a node and its descendants can leave ink: the union of their frames, widened by the reach of
    // blurs and by a margin for strokes and glyph overhangs.
    static Rect inkBounds(const LayoutNode& n) {
        const double reach = 16 + (n.blurRadius ? 1.5 * *n.blurRadius : 0);
        double x0 = n.frame.x - reach, y0 = n.frame.y - reach;
        double x1 = n.frame.x + n.frame.width + reach, y1 = n.frame.y + n.frame.height + reach;
        for (const auto& child : n.children) {
            const Rect c = inkBounds(child);
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x + c.width);
            y1 = std::max(y1, c.y + c.height);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static bool outsideClip(cairo_t* cr, const LayoutNode& n) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        const Rect ink = inkBounds(n);
        return ink.x >= x1 || ink.y >= y1 || ink.x + ink.width <= x0 || ink.y + ink.height <= y0;
    }

    // Clips to the node's ink, rounded out to whole device pixels, so that a group pushed next is the size
    // of what it draws rather than of the whole picture (a large widget at scale 3 is 5 MB per group)
    // and no edge of the clip cuts a pixel.
    static void clipToInk(cairo_t* cr, const LayoutNode& n) {
        const Rect ink = inkBounds(n);
        double x0 = ink.x, y0 = ink.y, x1 = ink.x + ink.width, y1 = ink.y + ink.height;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        double left = std::floor(std::min(x0, x1)), top = std::floor(std::min(y0, y1));
        double right = std::ceil(std::max(x0, x1)), bottom = std::ceil(std::max(y0, y1));
        cairo_device_to_user(cr, &left, &top);
        cairo_device_to_user(cr, &right, &bottom);
        cairo_rectangle(cr, std::min(left, right), std::min(top, bottom), std::abs(right - left),
                        std::abs(bottom - top));
        cairo_clip(cr);
    }

    void paintChildren(cairo_t* cr, const LayoutNode& n) {
        for (const auto& child : n.children) {
            if (paintNode(cr, child) == Progress::done) return;
        }
    }

    void paintShape(cairo_t* cr, const LayoutNode& n) {
        const ShapeDraw& s = *n.shape;
        cairo_save(cr);
        cairo_new_path(cr);
        appendShapePath(cr, n.frame, s.shape);
        setSource(cr, s.color.rgba);
        if (s.stroke) {
            const StrokeStyle& st = *s.stroke;
            cairo_set_line_width(cr, st.lineWidth);
            cairo_set_line_cap(cr, st.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                   : st.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                   : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, st.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                    : st.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                     : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, st.miterLimit);
            cairo_set_dash(cr, st.dash.data(), static_cast<int>(st.dash.size()), st.dashPhase);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }

    void drawImageContent(cairo_t* cr, const ImageDraw& image, Rect frame) {
        if (image.svg) {
            image.svg->drawOnPixels(cr, frame);
            return;
        }
        if (image.raster && image.raster->width > 0 && image.raster->height > 0 &&
            image.raster->argb.size() >=
                static_cast<std::size_t>(image.raster->width) * image.raster->height) {
            const RasterImage& raster = *image.raster;
            SurfacePtr surface(cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(raster.argb.data())),
                CAIRO_FORMAT_ARGB32, raster.width, raster.height, raster.width * 4));
            cairo_save(cr);
            cairo_rectangle(cr, frame.x, frame.y, frame.width, frame.height);
            cairo_clip(cr);
            cairo_translate(cr, frame.x, frame.y);
            cairo_scale(cr, frame.width / raster.width, frame.height / raster.height);
            cairo_set_source_surface(cr, surface.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }

    void paintImage(cairo_t* cr, const LayoutNode& n) {
        const ImageDraw& image = *n.image;
        if (image.missing) {
            setSource(cr, ColorCatalog::missingColor);
            cairo_rectangle(cr, n.frame.x, n.frame.y, n.frame.width, n.frame.height);
            cairo_fill(cr);
            return;
        }
        if (image.tint) {
            cairo_push_group(cr);
            drawImageContent(cr, image, n.frame);
            const CairoPtr<cairo_pattern_t> mask(cairo_pop_group(cr));
            setSource(cr, image.tint->rgba);
            cairo_mask(cr, mask.get());
            return;
        }
        drawImageContent(cr, image, n.frame);
    }

    void paintBlurred(cairo_t* cr, const LayoutNode& n) {
        const double sigma = *n.blurRadius / 2;
        double sx = 1, sy = 0;
        cairo_user_to_device_distance(cr, &sx, &sy);
        const double device = std::max(1.0, std::hypot(sx, sy) * blurScale_);
        const double resolution = blurredPixelsPerPoint(*n.blurRadius, device);
        const double margin = n.blurOpaque ? 0 : 3 * sigma;
        const Rect region{n.frame.x - margin, n.frame.y - margin, n.frame.width + 2 * margin,
                          n.frame.height + 2 * margin};
        if (region.width <= 0 || region.height <= 0) return;
        const int pw = std::max(1, static_cast<int>(std::ceil(region.width * resolution)));
        const int ph = std::max(1, static_cast<int>(std::ceil(region.height * resolution)));
        const double scaleX = pw / region.width, scaleY = ph / region.height;
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_surface_t* surface = keptBlur(n, matrix);
        if (!surface) {
            SurfacePtr made(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
            {
                ContextPtr offscreen(cairo_create(made.get()));
                cairo_scale(offscreen.get(), scaleX, scaleY);
                cairo_translate(offscreen.get(), -region.x, -region.y);
                if (n.blurOpaque) {
                    // Only what lies inside the frame is blurred; the edges are then extended outwards.
                    cairo_rectangle(offscreen.get(), n.frame.x, n.frame.y, n.frame.width, n.frame.height);
                    cairo_clip(offscreen.get());
                }
                paintChildren(offscreen.get(), n);
            }
            blurSurface(made.get(), sigma * resolution, n.blurOpaque);
            surface = made.get();
            blurs_.push_back({&n, matrix, std::move(made)});
        }
        cairo_save(cr);
        if (n.blurOpaque) {
            cairo_rectangle(cr, n.frame.x, n.frame.y, n.frame.width, n.frame.height);
            cairo_clip(cr);
        }
        cairo_translate(cr, region.x, region.y);
        cairo_scale(cr, 1 / scaleX, 1 / scaleY);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), n.blurOpaque ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // The blurred picture of `n` drawn under `matrix` earlier in this painter's life, if any.
    cairo_surface_t* keptBlur(const LayoutNode& n, const cairo_matrix_t& matrix) const {
        for (const Blur& blur : blurs_) {
            const cairo_matrix_t& m = blur.matrix;
            if (blur.node == &n && m.xx == matrix.xx && m.yx == matrix.yx && m.xy == matrix.xy &&
                m.yy == matrix.yy && m.x0 == matrix.x0 && m.y0 == matrix.y0)
                return blur.picture.get();
        }
        return nullptr;
    }

    // The blurs drawn so far: a page painted in bands draws each of them once, not once a band. They
    // are pictures at the blur's reduced density (at most 16 pixels per blur radius).
    struct Blur {
        const LayoutNode* node;
        cairo_matrix_t matrix;
        SurfacePtr picture;
    };
    std::vector<Blur> blurs_;

    const PangoText& text_;
    const Page* vectorPage_ = nullptr;
    // Pixels per device unit of pictures drawn for blurs: the page's density on a vector page.
    double blurScale_ = 1;
    const LayoutNode* stopAfter_ = nullptr;
    bool stopped_ = false;
};

void Page::paint(cairo_t* cr, Painter& painter) const {
    cairo_save(cr);
    cairo_translate(cr, -root->frame.x, -root->frame.y);
    if (cornerRadius) {
        appendShapePath(cr, root->frame, RoundedRectangle(*cornerRadius, CornerStyle::continuous));
        cairo_clip(cr);
    }
    if (backdrop) {
        setSource(cr, *backdrop);
        cairo_paint(cr);
    }
    painter.paintNode(cr, *root);
    cairo_restore(cr);
}

cairo_status_t appendToData(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* data = static_cast<foundation::Data*>(closure);
    data->insert(data->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void appendShapePath(cairo_t* cr, Rect r, const Shape& shape) {
    const double shorter = std::max(0.0, std::min(r.width, r.height));
    switch (shape.kind) {
        case ShapeKind::rectangle:
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            return;
        case ShapeKind::circle:
            cairo_new_sub_path(cr);
            cairo_arc(cr, r.x + r.width / 2, r.y + r.height / 2, shorter / 2, 0, 2 * pi);
            cairo_close_path(cr);
            return;
        case ShapeKind::capsule:
            circularRoundedRect(cr, r, shorter / 2);
            return;
        case ShapeKind::roundedRectangle: {
            const double radius = std::clamp(shape.cornerRadius, 0.0, shorter / 2);
            if (radius <= 0) {
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            } else if (shape.style == CornerStyle::continuous && continuousExtent * radius <= shorter / 2) {
                continuousRoundedRect(cr, r, radius);
            } else {
                circularRoundedRect(cr, r, radius);
            }
            return;
        }
    }
}

double blurredPixelsPerPoint(double radius, double scale) {
    return std::clamp(16 / radius, 0.25, std::max(scale, 0.25));
}

void paint(cairo_t* cr, const LayoutNode& root, const PangoText* text) {
    Painter painter(text ? *text : PangoText::shared());
    cairo_save(cr);
    painter.paintNode(cr, root);
    cairo_restore(cr);
}

foundation::Data render(const LayoutNode& root, const RenderOptions& options) {
    const double scale = options.scale > 0 ? options.scale : 1;
    const Page page{.root = &root,
                    .backdrop = options.backdrop,
                    .cornerRadius = options.cornerRadius,
                    .pixelsPerPoint = scale};
    const PangoText& text = options.text ? *options.text : PangoText::shared();
    const double width = std::max(root.frame.width, 0.0);
    const double height = std::max(root.frame.height, 0.0);
    if (options.format == OutputFormat::png) {
        const int pixelWidth = std::max(1, static_cast<int>(std::ceil(width * scale)));
        const int pixelHeight = std::max(1, static_cast<int>(std::ceil(height * scale)));
        // Painted a band at a time, each band encoded before the next is painted: a large widget at
        // scale 3 would otherwise be 5 MB of pixels at once. A band sees the page through a whole-pixel
        // device offset, so it draws the pixels one paint of the page would (a resampled picture can land
        // a 65536th of a pixel apart: docs/layout.md).
        const int bandRows = std::clamp(static_cast<int>(bandBytes / (4 * static_cast<std::size_t>(pixelWidth))),
                                        1, pixelHeight);
        SurfacePtr band(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, bandRows));
        if (cairo_surface_status(band.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
        unsigned char* pixels = cairo_image_surface_get_data(band.get());
        const int stride = cairo_image_surface_get_stride(band.get());
        PngEncoder png(pixelWidth, pixelHeight);
        Painter painter(text);
        for (int top = 0; top < pixelHeight; top += bandRows) {
            if (top > 0) {
                cairo_surface_flush(band.get());
                std::memset(pixels, 0, static_cast<std::size_t>(stride) * static_cast<std::size_t>(bandRows));
                cairo_surface_mark_dirty(band.get());
            }
            cairo_surface_set_device_offset(band.get(), 0, -top);
            {
                ContextPtr cr(cairo_create(band.get()));
                cairo_scale(cr.get(), scale, scale);
                page.paint(cr.get(), painter);
            }
            cairo_surface_flush(band.get());
            png.addRows(pixels, stride, bandRows);
        }
        return png.finish();
    }
    // Vector pages are the widget's size in points; the scale sets the density of the pictures they hold.
    foundation::Data data;
    SurfacePtr surface(options.format == OutputFormat::svg
                           ? cairo_svg_surface_create_for_stream(appendToData, &data, std::max(1.0, width),
                                                                 std::max(1.0, height))
                           : cairo_pdf_surface_create_for_stream(appendToData, &data, std::max(1.0, width),
                                                                 std::max(1.0, height)));
    // Anything else the format cannot express is drawn at the same density.
    cairo_surface_set_fallback_resolution(surface.get(), 72 * scale, 72 * scale);
    {
        ContextPtr cr(cairo_create(surface.get()));
        Painter painter(text, page);
        page.paint(cr.get(), painter);
    }
    cairo_surface_finish(surface.get());
    return data;
}

bool writeFile(const std::filesystem::path& file, const LayoutNode& root, const RenderOptions& options) {
    const foundation::Data data = render(root, options);
    try {
        foundation::writeFileAtomically(file, {reinterpret_cast<const char*>(data.data()), data.size()});
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

}  // namespace ui
