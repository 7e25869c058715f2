#include "platform/widgethost/OSVersion.h"

#include <array>
#include <charconv>
#include <mutex>

namespace widgethost {

namespace {

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

OSVersion& currentVersion() {
    static OSVersion version;
    return version;
}

constexpr std::size_t maxDigits = 6;

}  // namespace

std::optional<OSVersion> OSVersion::parse(std::string_view text) {
    std::array<int, 3> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        if (count == parts.size()) return std::nullopt;
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty() || part.size() > maxDigits) return std::nullopt;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
        }
        std::from_chars(part.data(), part.data() + part.size(), parts[count]);
        ++count;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return OSVersion{parts[0], parts[1], parts[2]};
}

OSVersion OSVersion::current() {
    std::lock_guard lock(currentMutex());
    return currentVersion();
}

void OSVersion::setCurrent(OSVersion version) {
    std::lock_guard lock(currentMutex());
    currentVersion() = version;
}

bool OSVersion::isAtLeast(int majorPart, int minorPart, int patchPart) const {
    return *this >= OSVersion{majorPart, minorPart, patchPart};
}

std::string OSVersion::toString() const {
    std::string text = std::to_string(majorVersion) + "." + std::to_string(minorVersion);
    if (patchVersion != 0) text += "." + std::to_string(patchVersion);
    return text;
}

}  // namespace widgethost
