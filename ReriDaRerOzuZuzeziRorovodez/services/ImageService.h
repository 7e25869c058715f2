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
    // Files larger than this are not read.
    static constexpr std::size_t maxWidgetImageBytes = 10 * 1024 * 1024;

    // The process-wide instance, created on first use (thread-safe), never destroyed.
    static ImageService& shared();

    // Not read by the widget flows.
    CurrentValueSubject<std::vector<AvatarModel>> avatarsSubject{{}};
    std::vector<AvatarModel> avatars;

    // The widget image of the word whose image address is `url`: the file named by widgetImageFileName
    // directly inside the image container, decoded (within ui::DecodeLimits, and scaled down to fit
    // `targetPixels` when given). Nothing when there is no address, no file name for it, no container,
    // no regular file of that name inside the container (a symbolic link may lead to one, not out of the
    // container; a FIFO is refused without waiting), the file cannot be read or is larger than
    // maxWidgetImageBytes, or its bytes do not decode. Reads synchronously on the calling thread; never throws.
    ImageRef widgetImage(const std::optional<foundation::URL>& url,
                         std::optional<std::pair<int, int>> targetPixels = std::nullopt) const;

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
