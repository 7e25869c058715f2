#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"

#include <algorithm>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/ContainerFile.h"
#include "platform/foundation/RegularFile.h"

namespace wotd {

ImageService& ImageService::shared() {
    static ImageService* const instance = new ImageService();
    return *instance;
}

std::optional<std::string> ImageService::widgetImageFileName(const foundation::URL& url) {
    const std::vector<std::string> components = url.pathComponents();
    if (components.size() < 2) return std::nullopt;
    std::string name = components[components.size() - 2];
    if (name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    std::replace(name.begin(), name.end(), '-', '_');
    name += widgetImageSuffix;
    return name;
}

ImageRef ImageService::widgetImage(const std::optional<foundation::URL>& url,
                                   std::optional<std::pair<int, int>> targetPixels) const {
    if (!url) return nullptr;
    const auto name = widgetImageFileName(*url);
    if (!name) return nullptr;
    const auto container = foundation::AppGroups::containerURL(imageGroupIdentifier);
    if (!container) return nullptr;
    // Only a regular file inside the container is read: a link out of it, a directory or a FIFO is no
    // image, and a FIFO must not make the request wait.
    const auto file = foundation::ContainerFile::resolve(*container, *name);
    if (file.kind != foundation::ContainerFile::Kind::regular) return nullptr;
    const auto bytes = foundation::RegularFile::contents(file.realPath, maxWidgetImageBytes);
    if (!bytes) return nullptr;
    auto image = ui::decodeRasterImage(*bytes, {}, targetPixels);
    if (!image) return nullptr;
    return std::make_shared<const ui::RasterImage>(std::move(*image));
}

}  // namespace wotd
