#pragma once

#include "platform/foundation/Date.h"

namespace foundation {

// The only source of "now" for everything above the platform layer. Process-wide and thread-safe.
// By default it follows the system's real-time clock; tests pin it to an instant, and a host that
// simulates time runs it at an offset from the real clock.
struct Clock {
    // How the clock runs: the real time, a fixed instant, or the real time plus an offset.
    struct Setting {
        enum class Mode { real, fixed, offset };
        Mode mode = Mode::real;
        double value = 0;  // the fixed instant (Unix seconds) or the offset in seconds

        friend bool operator==(const Setting&, const Setting&) = default;
    };

    // The current instant as configured: fixed, real + offset, or real.
    static Date now();

    // The setting in effect, so it can be put back later.
    static Setting setting();

    // From now on, now() answers `instant` until reset() or another set call.
    static void setFixed(Date instant);

    // From now on, now() answers the real clock plus `seconds` (may be negative).
    static void setOffset(double seconds);

    // Back to the real clock with no offset.
    static void reset();

    // Any of the three above at once.
    static void set(Setting setting);
};

}  // namespace foundation
