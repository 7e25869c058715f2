#include "platform/ui/ImageCatalog.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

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

}  // namespace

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
