#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Strength of an impact feedback.
enum class ImpactFeedbackStyle { light, medium, heavy, soft, rigid };

// Outcome signalled by a notification feedback.
enum class NotificationFeedbackType { success, warning, error };

// A kind of haptic feedback with its associated value. Build one with the factory of its kind; the
// fields that do not belong to the kind keep their defaults.
struct HapticFeedback {
    // `long` is a C++ keyword, hence `long_`.
    enum class Kind { impact, notification, long_, selection };

    Kind kind = Kind::selection;
    ImpactFeedbackStyle impactStyle = ImpactFeedbackStyle::medium;                  // impact
    NotificationFeedbackType notificationType = NotificationFeedbackType::success;  // notification
    double duration = 0;                                                            // long_, in seconds

    static HapticFeedback impact(ImpactFeedbackStyle style) {
        return {.kind = Kind::impact, .impactStyle = style};
    }
    static HapticFeedback notification(NotificationFeedbackType type) {
        return {.kind = Kind::notification, .notificationType = type};
    }
    static HapticFeedback long_(double duration) { return {.kind = Kind::long_, .duration = duration}; }
    static HapticFeedback selection() { return {.kind = Kind::selection}; }
};

template <>
inline constexpr auto allCases<HapticFeedback::Kind> =
    std::array{HapticFeedback::Kind::impact, HapticFeedback::Kind::notification, HapticFeedback::Kind::long_,
               HapticFeedback::Kind::selection};

// Plays haptic feedback. This platform has no haptic device: playing does nothing but count the
// request and remember it, so callers and tests can see that feedback was asked for. Thread-safe.
struct HapticFeedbackHelper {
    static void play(const HapticFeedback& feedback);

    // How many times `play` has been called in this process.
    static std::uint64_t playCount();
    // The feedback of the latest `play`; nullopt before the first.
    static std::optional<HapticFeedback> lastPlayed();
};

}  // namespace wotd
