#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"

#include <exception>
#include <string_view>

#include "platform/foundation/JSONReader.h"

namespace wotd {

namespace {

std::optional<WotDWidgetDTO> payload(std::string_view key) noexcept {
    try {
        // A payload too long to be JSON the decoder reads is not loaded at all.
        auto bytes = Shared::suite().data(key, foundation::JSONReader::defaultMaxBytes);
        if (!bytes) return std::nullopt;
        return decodeWotDWidgetDTO(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

foundation::UserDefaults& Shared::suite() {
    // Never destroyed, so code running during process exit can still use it.
    static foundation::UserDefaults* const instance = new foundation::UserDefaults(suiteName);
    return *instance;
}

std::optional<WotDWidgetDTO> Shared::todayWordWidget() {
    return payload(Keys::todayWordWidget);
}

std::optional<WotDWidgetDTO> Shared::lockedRandomWord() {
    return payload(Keys::lockedRandomWord);
}

}  // namespace wotd
