#pragma once

#include <optional>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageFetcher.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/RasterImage.h"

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

// The image of `word`, trying in order: the widget image file named after word.imagePath
// (ImageService::widgetImage), then the content at word.imagePath (http and https only) through
// CardImageFetcher::shared(), decoded within ui::DecodeLimits (an image refused for the memory its decode
// would take is reported with ImageService::reportOverBudget). Both are scaled down (never up) to
// `drawn` while decoding. Nothing when imagePath is absent or not an address, or neither source gives a
// decodable image.
std::optional<CardImage> loadCardImage(const WidgetWord& word,
                                       std::optional<ui::DecodeTarget> drawn = std::nullopt);

// Reads the image addresses of those of `words` that have no decodable widget image file
// (ImageService::hasDecodableWidgetImage) together, under one deadline, so that loadCardImage finds
// them remembered (CardImageFetcher::prefetch). A view drawing several cards calls this once first.
void prefetchCardImages(const std::vector<WidgetWord>& words);

// The decode target for an image drawn with an aspect fill into `size` points at `scale` pixels per
// point: covering size × scale pixels (rounded up, each side at most 4096). Nothing for an empty or
// unbounded size.
std::optional<ui::DecodeTarget> coveringDecodeTarget(ui::Size size, double scale);

}  // namespace wotd
