#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Data.h"

namespace ui {

// The most memory one decode may use at its peak (RasterImageInfo::decodeMemory: the decoder's own
// buffers plus the decoded result; the encoded bytes are the caller's and are capped where they are
// read). The widget extension answers every request under a 30 MB cap on its private memory
// (`widget-host run`, docs/reliability.md). Before any image is decoded a request already holds about
// 6 MB of it (ICU, SQLite, fonts, the timeline) plus the fetched card images of the render (at most
// 2 MB together), and painting the large widget at scale 3 needs about 13 MB more while every decode is
// over; 12 MB for one decode leaves the rest as margin.
inline constexpr std::size_t decodeMemoryBudget = 12 * 1024 * 1024;

// Bounds on what a decode may cost, checked from the header before the pixel buffers are allocated.
struct DecodeLimits {
    std::size_t maxBytes = 20 << 20;     // encoded size; larger inputs are refused unread
    int maxWidth = 8192;                 // declared width in the file's header
    int maxHeight = 8192;                // declared height in the file's header
    std::size_t maxPixels = 40'000'000;  // declared width × height
    std::size_t maxMemory = decodeMemoryBudget;  // RasterImageInfo::decodeMemory at the requested size
};

// How the decoded size follows the target box.
enum class DecodeFit {
    inside,  // the whole image fits inside the box (as an aspect fit draws it)
    cover,   // the image covers the box, one side matching it (as an aspect fill draws it)
};

// The size to decode at, in pixels: the image is scaled down to it keeping its aspect ratio, never up,
// each side at least 1. A side below 1 counts as 1.
struct DecodeTarget {
    int width = 0;
    int height = 0;
    DecodeFit fit = DecodeFit::inside;

    bool operator==(const DecodeTarget&) const = default;
};

enum class ImageFormat { png, jpeg, webp };

// What an encoded image's header says, and what decoding it would cost.
struct RasterImageInfo {
    ImageFormat format = ImageFormat::png;
    int width = 0, height = 0;                // as declared in the header
    int decodedWidth = 0, decodedHeight = 0;  // the size decodeRasterImage gives for the target
    // The decoder must hold the whole full-size image (or its coefficients) before the first row comes
    // out, whatever the target: progressive or multi-scan JPEG, interlaced PNG, lossless WebP.
    bool holdsWholeImage = false;
    // Estimated peak memory of decodeRasterImage at the target, in bytes: the decoder's buffers (a
    // progressive JPEG's coefficients, ≈ width × height × components × 2 bytes rounded to whole MCUs;
    // an interlaced PNG or lossless WebP at 4 bytes a pixel; otherwise a few rows) plus the result.
    std::size_t decodeMemory = 0;

    bool operator==(const RasterImageInfo&) const = default;
};

// A decoded image: premultiplied ARGB32 in cairo's CAIRO_FORMAT_ARGB32 layout (one native-endian
// 32-bit word per pixel, alpha in the high byte), row-major, stride = width.
struct RasterImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;

    bool operator==(const RasterImage&) const = default;
};

// Reads the header of a PNG, JPEG or WebP image (recognised from the leading bytes) and estimates what
// decoding it at `target` would cost, without decoding any pixels. Nothing for any other format or a
// header that does not parse.
std::optional<RasterImageInfo> inspectRasterImage(const foundation::Data& bytes,
                                                  std::optional<DecodeTarget> target = std::nullopt);

// Decodes PNG, JPEG or WebP, recognised from the leading bytes (never from a file name).
//
// Returns nullopt for any other format, for corrupt or truncated data, for animated WebP, when
// `bytes` is larger than `limits.maxBytes`, when the dimensions declared in the header exceed `limits`,
// or when inspectRasterImage's decodeMemory exceeds `limits.maxMemory` (all checked from the header,
// before any pixel buffer is allocated).
//
// With a `target`, the result is scaled down while the rows stream in (a box filter; JPEG first shrinks
// in the IDCT by the smallest of libjpeg's n/8 scales that still gives at least the target, WebP uses
// libwebp's scaler), so the full-size image is not held in memory unless the format needs it
// (RasterImageInfo::holdsWholeImage).
std::optional<RasterImage> decodeRasterImage(const foundation::Data& bytes, const DecodeLimits& limits = {},
                                             std::optional<DecodeTarget> target = std::nullopt);

}  // namespace ui
