#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/foundation/AppGroups.h"

namespace wotd {

namespace {

std::optional<foundation::Data> readSmallRegularFile(const std::filesystem::path& file,
                                                     std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || ec) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    foundation::Data bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::nullopt;
    return bytes;
}

}  // namespace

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
    const auto bytes = readSmallRegularFile(*container / *name, maxWidgetImageBytes);
    if (!bytes) return nullptr;
    auto image = ui::decodeRasterImage(*bytes, {}, targetPixels);
    if (!image) return nullptr;
    return std::make_shared<const ui::RasterImage>(std::move(*image));
}

}  // namespace wotd
