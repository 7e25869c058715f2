#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/AvatarModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/CurrentValueSubject.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/URL.h"
#include "platform/ui/RasterImage.h"

namespace wotd {

// A decoded image shared by the views that draw it; null means no image.
using ImageRef = std::shared_ptr<const ui::RasterImage>;

// The widget image files the main application leaves in an application-group container, one per word.
class ImageService {
  public:
    // The container that holds the widget image files.
    static constexpr std::string_view imageGroupIdentifier = "rever.evuzozodivir.araroz";
    static constexpr std::string_view widgetImageSuffix = "_widget.png";
    // Files larger than this are not read. A widget image is stored at widgetImagePixels (a PNG of that
    // size is well under 2 MB); reading more would take the memory a decode needs.
    static constexpr std::size_t maxWidgetImageBytes = 4 * 1024 * 1024;

    // The box, in pixels, a widget image must cover so that no widget draws it enlarged. Cards draw it
    // with an aspect fill; the largest card frames are the large widget's today card, 101.92 × 186
    // points on the largest phone (its width is 28 % of the widget's 364), then the medium card
    // (80 × 123.2), the footer cards (73 × 94) and the small card (55 × 84.7): at 3 pixels per point,
    // 306 × 558 pixels cover them all. The background is drawn only under a blur of 40 points or more,
    // which is painted at 0.4 pixels per point (ui::blurredPixelsPerPoint): 178 × 185 pixels for the
    // large widget's 444 × 462 points, less than the card.
    static constexpr ui::DecodeTarget widgetImagePixels{306, 558, ui::DecodeFit::cover};

    // The process-wide instance, created on first use (thread-safe), never destroyed.
    static ImageService& shared();

    // Not read by the widget flows.
    CurrentValueSubject<std::vector<AvatarModel>> avatarsSubject{{}};
    std::vector<AvatarModel> avatars;

    // The widget image of the word whose image address is `url`: the file named by widgetImageFileName
    // directly inside the image container, decoded (within ui::DecodeLimits, scaled down to `target`
    // when given). Nothing when there is no address, no file name for it, no container, no regular file
    // of that name inside the container (a symbolic link may lead to one, not out of the container; a
    // FIFO is refused without waiting), the file cannot be read or is larger than maxWidgetImageBytes,
    // or its bytes do not decode within the limits; a file refused for the memory its decode would take is reported
    // with reportOverBudget. Reads synchronously on the calling thread; never throws.
    ImageRef widgetImage(const std::optional<foundation::URL>& url,
                         std::optional<ui::DecodeTarget> target = std::nullopt) const;

    // Whether widgetImage may give an image for `url` at some size: the file exists, is no larger than
    // maxWidgetImageBytes, and its header parses and promises a decode within ui::decodeMemoryBudget
    // (counted at the smallest size, so a file the decoder must hold whole at full size fails).
    // Reads the file; never throws.
    bool hasDecodableWidgetImage(const std::optional<foundation::URL>& url) const;

    // Writes one line to the log saying that the image from `source` (a file name or address) is drawn
    // without its picture because decoding it would take `info.decodeMemory`, over the budget; once per
    // source in the life of the process, so an hourly redraw does not repeat it. Thread-safe.
    static void reportOverBudget(const std::string& source, const ui::RasterImageInfo& info);

    // The file name for an image address: its second-to-last path component with every "-" replaced by
    // "_", followed by "_widget.png" ("/a/b-c/widget" gives "b_c_widget.png"). Nothing when the path has
    // fewer than two components, or when that component (percent-decoded) is "." or "..", or contains
    // "/" or NUL, so the name always stays directly inside the container.
    static std::optional<std::string> widgetImageFileName(const foundation::URL& url);

    ImageService(const ImageService&) = delete;
    ImageService& operator=(const ImageService&) = delete;

  private:
    ImageService() = default;
};

}  // namespace wotd
