#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "ReriDaRerOzuZuzeziRorovodez/services/Log.h"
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

namespace {

struct WidgetImageFile {
    std::string name;
    foundation::Data bytes;
};

std::optional<WidgetImageFile> readWidgetImageFile(const std::optional<foundation::URL>& url) {
    if (!url) return std::nullopt;
    auto name = ImageService::widgetImageFileName(*url);
    if (!name) return std::nullopt;
    const auto container = foundation::AppGroups::containerURL(ImageService::imageGroupIdentifier);
    if (!container) return std::nullopt;
    // Only a regular file inside the container is read: a link out of it, a directory or a FIFO is no
    // image, and a FIFO must not make the request wait.
    const auto file = foundation::ContainerFile::resolve(*container, *name);
    if (file.kind != foundation::ContainerFile::Kind::regular) return std::nullopt;
    auto bytes = foundation::RegularFile::contents(file.realPath, ImageService::maxWidgetImageBytes);
    if (!bytes) return std::nullopt;
    return WidgetImageFile{std::move(*name), std::move(*bytes)};
}

}  // namespace

ImageRef ImageService::widgetImage(const std::optional<foundation::URL>& url,
                                   std::optional<ui::DecodeTarget> target) const {
    const auto file = readWidgetImageFile(url);
    if (!file) return nullptr;
    auto image = ui::decodeRasterImage(file->bytes, {}, target);
    if (!image) {
        const auto info = ui::inspectRasterImage(file->bytes, target);
        if (info && info->decodeMemory > ui::DecodeLimits{}.maxMemory) reportOverBudget(file->name, *info);
        return nullptr;
    }
    return std::make_shared<const ui::RasterImage>(std::move(*image));
}

bool ImageService::hasDecodableWidgetImage(const std::optional<foundation::URL>& url) const {
    const auto file = readWidgetImageFile(url);
    if (!file) return false;
    const auto info = ui::inspectRasterImage(file->bytes, ui::DecodeTarget{1, 1});
    return info && info->decodeMemory <= ui::DecodeLimits{}.maxMemory;
}

void ImageService::reportOverBudget(const std::string& source, const ui::RasterImageInfo& info) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.insert(source).second) return;
    }
    const auto megabytes = [](std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    char line[160];
    std::snprintf(line, sizeof line,
                  "%d x %d image needs about %.0f MB to decode, over the %.0f MB budget; drawn without it",
                  info.width, info.height, megabytes(info.decodeMemory), megabytes(ui::decodeMemoryBudget));
    Log::warning(source + ": " + line);
}

}  // namespace wotd
