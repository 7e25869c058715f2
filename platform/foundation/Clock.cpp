#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace foundation {

namespace {

using Mode = Clock::Setting::Mode;

struct ClockState {
    std::mutex mutex;
    Mode mode = Mode::real;
    double value = 0;  // the fixed instant, or the offset in seconds
};

ClockState& state() {
    static ClockState s;
    return s;
}

Date realNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date{std::chrono::duration<double>(sinceEpoch).count()};
}

}  // namespace

Date Clock::now() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    switch (s.mode) {
        case Mode::fixed:
            return Date{s.value};
        case Mode::offset:
            return realNow().addingTimeInterval(s.value);
        case Mode::real:
            break;
    }
    return realNow();
}

Clock::Setting Clock::setting() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return Setting{s.mode, s.value};
}

void Clock::set(Setting setting) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = setting.mode;
    s.value = setting.mode == Mode::real ? 0 : setting.value;
}

void Clock::setFixed(Date instant) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::fixed;
    s.value = instant.timeIntervalSince1970;
}

void Clock::setOffset(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::offset;
    s.value = seconds;
}

void Clock::reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::real;
    s.value = 0;
}

}  // namespace foundation
