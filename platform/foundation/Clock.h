#pragma once

#include "platform/foundation/Date.h"

namespace foundation {

// The only source of "now" for everything above the platform layer. Process-wide and thread-safe.
// By default it follows the system's real-time clock; tests pin it to an instant, and a host that
// simulates time runs it at an offset from the real clock.
struct Clock {
    // The current instant as configured: fixed, real + offset, or real.
    static Date now();

    // From now on, now() answers `instant` until reset() or another set call.
    static void setFixed(Date instant);

    // From now on, now() answers the real clock plus `seconds` (may be negative).
    static void setOffset(double seconds);

    // Back to the real clock with no offset.
    static void reset();
};

}  // namespace foundation
