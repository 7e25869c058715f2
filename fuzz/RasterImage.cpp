// Raster decoding (PNG, JPEG, WebP) of image files found in the shared container. The first two bytes
// pick a target box (0 means none); a decoded image must respect the limits and the box.

#include <cstdio>
#include <cstdlib>

#include "platform/ui/RasterImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Smaller than the defaults so that a single input stays cheap; the checks are the same.
    const ui::DecodeLimits limits{
        .maxBytes = 1 << 20, .maxWidth = 2048, .maxHeight = 2048, .maxPixels = 1 << 20};
    std::optional<std::pair<int, int>> target;
    if (data[0] != 0) target = std::pair{data[0] % 97, data[1] % 97};
    const foundation::Data bytes(data + 2, data + size);

    const auto image = ui::decodeRasterImage(bytes, limits, target);
    if (!image) return 0;
    const auto pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    bool bad = image->width < 1 || image->height < 1 || image->width > limits.maxWidth ||
               image->height > limits.maxHeight || pixels > limits.maxPixels || image->argb.size() != pixels;
    if (target) {
        bad = bad || image->width > std::max(1, target->first) || image->height > std::max(1, target->second);
    }
    if (bad) {
        std::fprintf(stderr, "decoded %dx%d with %zu pixels\n", image->width, image->height,
                     image->argb.size());
        std::abort();
    }
    return 0;
}
