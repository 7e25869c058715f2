// Raster decoding (PNG, JPEG, WebP) of image files found in the shared container. The first two bytes
// pick a target box (0 means none; an odd first byte asks for a cover rather than a fit); a decoded
// image must respect the limits, the box, and what inspectRasterImage promised.

#include <cstdio>
#include <cstdlib>

#include "platform/ui/RasterImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Smaller than the defaults so that a single input stays cheap; the checks are the same.
    const ui::DecodeLimits limits{
        .maxBytes = 1 << 20, .maxWidth = 2048, .maxHeight = 2048, .maxPixels = 1 << 20, .maxMemory = 4 << 20};
    std::optional<ui::DecodeTarget> target;
    if (data[0] != 0)
        target = ui::DecodeTarget{data[0] % 97, data[1] % 97,
                                  data[0] % 2 ? ui::DecodeFit::cover : ui::DecodeFit::inside};
    const foundation::Data bytes(data + 2, data + size);

    const auto image = ui::decodeRasterImage(bytes, limits, target);
    if (!image) return 0;
    const auto info = ui::inspectRasterImage(bytes, target);
    const auto pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    bool bad = image->width < 1 || image->height < 1 || image->width > limits.maxWidth ||
               image->height > limits.maxHeight || pixels > limits.maxPixels || image->argb.size() != pixels;
    // A decode that succeeds was inspected first: same header, same size, within the memory budget.
    bad = bad || !info || info->decodedWidth != image->width || info->decodedHeight != image->height ||
          info->decodeMemory > limits.maxMemory;
    if (target && target->fit == ui::DecodeFit::inside)
        bad = bad || image->width > std::max(1, target->width) || image->height > std::max(1, target->height);
    if (bad) {
        std::fprintf(stderr, "decoded %dx%d with %zu pixels\n", image->width, image->height,
                     image->argb.size());
        std::abort();
    }
    return 0;
}
