#include "platform/ui/ImageEncoding.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/ui/CairoPtr.h"

namespace ui {

namespace {
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<foundation::Data*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::optional<foundation::Data> encodePng(const RasterImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return std::nullopt;
    const bool opaque =
        std::all_of(image.argb.begin(), image.argb.end(), [](std::uint32_t px) { return px >> 24 == 0xFF; });
    // Cairo only reads the pixels here; its API takes them mutable.
    const CairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.argb.data())),
        opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4));
    return encodePng(surface.get());
}

std::optional<foundation::Data> encodePng(cairo_surface_t* surface) {
    foundation::Data bytes;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return bytes;
}

}  // namespace ui
