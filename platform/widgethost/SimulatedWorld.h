#pragma once

#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/widgethost/OSVersion.h"

namespace widgethost {

// Everything the widgets read from the device they believe they run on, as one value: where the
// application-group containers live, what time it is, the zone, the locale, the OS version and the device
// whose widget sizes are used, and the seed of its random draws. The extension reads each part through its own process-wide accessor
// (Clock::now(), TimeZone::current(), ...); this type is the only code that sets them, always all at once
// and always undone by the guard install() returns.
struct SimulatedWorld {
    // The textual settings of a world, as a command line or a protocol request gives them. Every field
    // left empty keeps the value of the world it is applied to.
    struct Settings {
        std::optional<std::string> containers;
        std::optional<std::string> now;  // ISO 8601
        std::optional<std::string> timeZone;
        std::optional<std::string> locale;
        std::optional<std::string> os;
        std::optional<std::string> device;
        std::optional<std::string> seed;  // a decimal number
    };

    // Which setting was rejected by applying(), with the text that was given.
    struct InvalidSetting {
        enum class Field { now, timeZone, locale, os, device, seed };
        Field field;
        std::string value;
    };

    // Restores the world that was in effect before install(), when it leaves scope (exceptions included).
    class Installation;

    // Root of the application-group containers; nullopt: the platform's default
    // ($XDG_DATA_HOME/app-groups or ~/.local/share/app-groups).
    std::optional<std::filesystem::path> containers;
    foundation::Clock::Setting clock;  // the real clock by default
    foundation::TimeZone zone = foundation::TimeZone::system();
    foundation::Locale locale{"en_US"};
    OSVersion os;  // 17.0
    ui::DeviceProfile device = ui::DeviceProfile::defaultProfile();
    // Where random draws (foundation::SystemRandom, UUID::random) come from: nullopt, the system; otherwise
    // a generator from this seed. A world whose clock is fixed is seeded (0 unless a seed is given), so
    // that a simulated command gives the same bytes every time.
    std::optional<std::uint64_t> seed;

    // A world whose clock stands still at `instant`.
    static foundation::Clock::Setting fixedAt(foundation::Date instant) {
        return {foundation::Clock::Setting::Mode::fixed, instant.timeIntervalSince1970};
    }

    // The world in effect now.
    static SimulatedWorld current();

    // Makes this the world of the whole process until the returned guard is destroyed.
    Installation install() const;

    // This world with the given settings applied over it; throws InvalidSetting for a time parseTime
    // refuses (read in the resulting zone), an unknown zone or device, a locale ICU has no data for
    // (foundation::Locale::named), a malformed OS version or a seed that is not a decimal number below
    // 2^64. Fixing the time seeds an unseeded world with 0.
    SimulatedWorld applying(const Settings& settings) const;

    // A simulated time as people write it: ISO 8601 with a zone designator, seconds optional
    // ("2026-03-02T09:00:00+01:00", "2026-03-02T09:00Z"), or a bare date ("2026-03-02"), which means
    // midnight in `zone`. Nothing for anything else.
    static std::optional<foundation::Date> parseTime(std::string_view text, const foundation::TimeZone& zone);

    // This world with its seed (if it has one) derived from the seed, `request` (which names one widget
    // request: kind, family, request kind) and the fixed time: each request draws its own reproducible
    // sequence, the same whatever was asked before it.
    SimulatedWorld forRequest(std::string_view request) const;
};

class [[nodiscard]] SimulatedWorld::Installation {
  public:
    Installation(Installation&& other) noexcept;
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    Installation& operator=(Installation&&) = delete;
    ~Installation();

  private:
    friend struct SimulatedWorld;
    explicit Installation(SimulatedWorld previous);
    std::optional<SimulatedWorld> previous_;  // empty once moved from
};

}  // namespace widgethost
