#include "platform/ui/ImageCatalog.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "platform/ui/CairoPtr.h"

namespace ui {

namespace {

Size intrinsicSizeOf(RsvgHandle* handle) {
    gdouble width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return {width, height};
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox) return {viewBox.width, viewBox.height};
    return {0, 0};
}

// The pictures one document keeps, most recent first: a card face at scale 3 is 0.25-0.7 MB, so the
// sizes of the widget being drawn stay while a process's private memory grows by little (a widget
// process answers under a memory cap).
constexpr std::size_t pictureBudget = 1536 * 1024;

}  // namespace

// A picture of the whole document at one size and sub-pixel offset, in device pixels.
struct SvgImage::Picture {
    int width = 0, height = 0;
    double left = 0, top = 0;                // where the document starts inside the picture (0 ≤ x < 1)
    double pixelWidth = 0, pixelHeight = 0;  // the document's size in pixels
    CairoPtr<cairo_surface_t> surface;
    std::size_t bytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }
};

SvgImage::~SvgImage() {
    if (handle_) g_object_unref(handle_);
}

std::shared_ptr<const SvgImage> SvgImage::load(const std::filesystem::path& file) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    return std::shared_ptr<const SvgImage>(new SvgImage(handle, intrinsicSizeOf(handle)));
}

void SvgImage::draw(cairo_t* cr, Rect target) const {
    if (size_.width <= 0 || size_.height <= 0 || target.width <= 0 || target.height <= 0) return;
    std::lock_guard lock(mutex_);
    cairo_save(cr);
    cairo_translate(cr, target.x, target.y);
    cairo_scale(cr, target.width / size_.width, target.height / size_.height);
    const RsvgRectangle viewport{0, 0, size_.width, size_.height};
    GError* error = nullptr;
    rsvg_handle_render_document(handle_, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_restore(cr);
}

std::shared_ptr<const SvgImage::Picture> SvgImage::picture(int width, int height, double left, double top,
                                                           double pixelWidth, double pixelHeight) const {
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
        const Picture& p = **it;
        if (p.width == width && p.height == height && p.left == left && p.top == top &&
            p.pixelWidth == pixelWidth && p.pixelHeight == pixelHeight) {
            pictures_.splice(pictures_.begin(), pictures_, it);
            return pictures_.front();
        }
    }
    auto made = std::make_shared<Picture>();
    made->width = width, made->height = height, made->left = left, made->top = top;
    made->pixelWidth = pixelWidth, made->pixelHeight = pixelHeight;
    made->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(made->surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    {
        const CairoPtr<cairo_t> cr(cairo_create(made->surface.get()));
        cairo_translate(cr.get(), left, top);
        cairo_scale(cr.get(), pixelWidth / size_.width, pixelHeight / size_.height);
        const RsvgRectangle viewport{0, 0, size_.width, size_.height};
        GError* error = nullptr;
        rsvg_handle_render_document(handle_, cr.get(), &viewport, &error);
        if (error) g_error_free(error);
    }
    cairo_surface_flush(made->surface.get());
    pictures_.push_front(made);
    std::size_t kept = 0;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        kept += (*it)->bytes();
        it = kept > pictureBudget && it != pictures_.begin() ? pictures_.erase(it) : std::next(it);
    }
    return made;
}

void SvgImage::drawOnPixels(cairo_t* cr, Rect target) const {
    if (size_.width <= 0 || size_.height <= 0 || target.width <= 0 || target.height <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool pixelTarget = cairo_surface_get_type(cairo_get_group_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    if (!pixelTarget || m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) {
        draw(cr, target);
        return;
    }
    double x0 = target.x, y0 = target.y, x1 = target.x + target.width, y1 = target.y + target.height;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double originX = std::floor(x0), originY = std::floor(y0);
    // Keyed by the exact sub-pixel position: a picture moved by a fraction of a pixel would shift thin
    // lines visibly against a direct drawing.
    const double left = x0 - originX, top = y0 - originY;
    const double pixelWidth = x1 - x0, pixelHeight = y1 - y0;
    const int width = static_cast<int>(std::ceil(left + pixelWidth));
    const int height = static_cast<int>(std::ceil(top + pixelHeight));
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 > pictureBudget) {
        draw(cr, target);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (const auto kept = picture(width, height, left, top, pixelWidth, pixelHeight)) {
            // Placed pixel for pixel: device space, whole-pixel origin.
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, kept->surface.get(), originX, originY);
            cairo_paint(cr);  // nothing outside the picture: the source does not extend
            cairo_restore(cr);
            return;
        }
    }
    draw(cr, target);  // no memory for the picture: the document itself still draws
}

std::shared_ptr<const SvgImage> ImageCatalog::image(const std::string& name) const {
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos) return nullptr;
    std::lock_guard lock(mutex_);
    const auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    auto image = SvgImage::load(directory_ / (name + ".svg"));
    cache_.emplace(name, image);
    return image;
}

}  // namespace ui
