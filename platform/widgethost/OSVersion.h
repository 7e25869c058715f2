#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace widgethost {

// The operating-system version the widgets believe they run on. The host sets it (default 17.0);
// views and widget bodies read it for their "17.0 or later" decisions.
struct OSVersion {
    int majorVersion = 17;
    int minorVersion = 0;
    int patchVersion = 0;

    // "17", "16.4" or "17.0.1": one to three dot-separated decimal numbers, each at most six digits.
    // Anything else (signs, spaces, empty parts, a fourth part, letters) yields nullopt.
    static std::optional<OSVersion> parse(std::string_view text);

    // The process-wide version; safe to read and set from any thread.
    static OSVersion current();
    static void setCurrent(OSVersion version);

    bool isAtLeast(int majorPart, int minorPart = 0, int patchPart = 0) const;

    // "17.0" when the patch version is 0, else "17.0.1".
    std::string toString() const;

    friend auto operator<=>(const OSVersion&, const OSVersion&) = default;
    friend bool operator==(const OSVersion&, const OSVersion&) = default;
};

}  // namespace widgethost
