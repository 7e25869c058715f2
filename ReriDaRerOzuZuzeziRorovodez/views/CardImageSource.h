#pragma once

#include <optional>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "platform/foundation/FetchContents.h"
#include "platform/ui/Geometry.h"

namespace wotd {

// Where a word's card image came from.
enum class CardImageOrigin {
    file,     // the widget image file the main application left in the image container
    fetched,  // read from the image address
};

struct CardImage {
    ImageRef image;  // never null
    CardImageOrigin origin = CardImageOrigin::file;
};

// Bounds of the blocking read of an image address while a widget is drawn.
inline const foundation::FetchOptions cardImageFetchOptions{
    .connectTimeout = std::chrono::milliseconds(5'000),
    .totalTimeout = std::chrono::milliseconds(15'000),
    .maxBytes = 10 * 1024 * 1024,
    .maxRedirects = 5,
};

// The image of `word`, trying in order: the widget image file named after word.imagePath
// (ImageService::widgetImage), then the content at word.imagePath read with fetchContents (http and
// https only, cardImageFetchOptions) and decoded within ui::DecodeLimits. Both are scaled down (never up)
// while decoding so that they still cover `drawnPixels` with either aspect mode.
// Nothing when imagePath is absent or not an address, or neither source gives a decodable image.
std::optional<CardImage> loadCardImage(const WidgetWord& word,
                                       std::optional<std::pair<int, int>> drawnPixels = std::nullopt);

// The decode box that keeps an image of any aspect ratio large enough to cover `size` points at `scale`
// pixels per point after an aspect-fill: a square whose side is the longer side stretched by the size's
// aspect ratio (capped at 4096 pixels). Nothing for an empty size.
std::optional<std::pair<int, int>> coveringDecodeBox(ui::Size size, double scale);

}  // namespace wotd
