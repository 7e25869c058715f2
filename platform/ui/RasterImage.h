#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Data.h"

namespace ui {

// Bounds on what a decode may cost, checked before the pixel buffers are allocated.
struct DecodeLimits {
    std::size_t maxBytes = 20 << 20;     // encoded size; larger inputs are refused unread
    int maxWidth = 8192;                 // declared width in the file's header
    int maxHeight = 8192;                // declared height in the file's header
    std::size_t maxPixels = 40'000'000;  // declared width × height
};

// A decoded image: premultiplied ARGB32 in cairo's CAIRO_FORMAT_ARGB32 layout (one native-endian
// 32-bit word per pixel, alpha in the high byte), row-major, stride = width.
struct RasterImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;

    bool operator==(const RasterImage&) const = default;
};

// Decodes PNG, JPEG or WebP, recognised from the leading bytes (never from a file name).
//
// Returns nullopt for any other format, for corrupt or truncated data, for animated WebP, when
// `bytes` is larger than `limits.maxBytes`, or when the dimensions declared in the header exceed
// `limits` (checked from the header, before any pixel buffer is allocated).
//
// With `targetPixels` = (width, height), the result is scaled down to fit inside that box keeping the
// aspect ratio (never scaled up; each side at least 1). Scaling happens while the rows stream in (a
// box filter; JPEG first shrinks by libjpeg's 1/2, 1/4 or 1/8 scaling, WebP uses libwebp's scaler),
// so the full-size image is not held in memory; only interlaced PNGs are decoded whole first.
// A target side below 1 counts as 1.
std::optional<RasterImage> decodeRasterImage(const foundation::Data& bytes, const DecodeLimits& limits = {},
                                             std::optional<std::pair<int, int>> targetPixels = std::nullopt);

}  // namespace ui
