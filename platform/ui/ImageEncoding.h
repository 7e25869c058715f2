#pragma once

#include <optional>

#include "platform/foundation/Data.h"
#include "platform/ui/RasterImage.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// `image` as a PNG file: RGB when every pixel is opaque, RGBA otherwise. Nothing when it cannot be
// encoded (an empty or inconsistent image).
std::optional<foundation::Data> encodePng(const RasterImage& image);

// A Cairo image surface as a PNG file; nothing when Cairo cannot write it.
std::optional<foundation::Data> encodePng(cairo_surface_t* surface);

}  // namespace ui
