// The widget image file name derived from an image address found in the shared data: it must always
// name a plain file directly inside the image container.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"
#include "platform/foundation/URL.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = foundation::URL::parse(text);
    if (!url) return 0;
    const auto name = wotd::ImageService::widgetImageFileName(*url);
    if (!name) return 0;
    const std::filesystem::path container = "/container";
    const std::filesystem::path file = (container / *name).lexically_normal();
    const bool bad = name->find('/') != std::string::npos || name->find('\0') != std::string::npos ||
                     *name == "." || *name == ".." || file.parent_path() != container ||
                     !name->ends_with(wotd::ImageService::widgetImageSuffix);
    if (bad) {
        std::fprintf(stderr, "address \"%.*s\" gave the file name \"%s\"\n", static_cast<int>(size),
                     text.data(), name->c_str());
        std::abort();
    }
    return 0;
}
