/*
 * Builds the simulated world a command runs in. It starts from the platform's current world and,
 * for the demo command only, replaces the container folder, clock, zone and seed. The command-line
 * settings are then laid over those defaults. SimulatedWorld::applying reports a bad setting as
 * InvalidSetting; the local applying turns each one into a UsageError whose message names the
 * option, gives an example and repeats the rejected text, so callers only have to catch
 * UsageError.
 */
#include "host/Options.h"

#include "platform/foundation/ISO8601.h"
#include "platform/ui/DeviceProfile.h"

namespace host {

namespace {

// The simulated time of the demo, so every run draws the same pictures.
constexpr const char* demoTime = "2026-03-02T09:00:00Z";

// Joins every known device name with ", " for the --device message; the result is an empty string
// when no profile exists.
std::string deviceNames() {
    std::string names;
    for (const ui::DeviceProfile& device : ui::DeviceProfile::all())
        names += (names.empty() ? "" : ", ") + device.name;
    return names;
}

widgethost::SimulatedWorld applying(const widgethost::SimulatedWorld& world,
                                    const widgethost::SimulatedWorld::Settings& settings) {
    using Field = widgethost::SimulatedWorld::InvalidSetting::Field;
    try {
        return world.applying(settings);
    } catch (const widgethost::SimulatedWorld::InvalidSetting& invalid) {
        switch (invalid.field) {
            case Field::now:
                throw UsageError{
                    "--now: not a time (ISO 8601 with a zone, e.g. 2026-03-02T09:00Z, or a date "
                    "YYYY-MM-DD): " +
                    invalid.value};
            case Field::timeZone:
                throw UsageError{"--tz: unknown time zone (an IANA name, e.g. Europe/Berlin): " +
                                 invalid.value};
            case Field::locale:
                throw UsageError{"--locale: no locale data for " + invalid.value + " (e.g. en_US, de_DE)"};
            case Field::os:
                throw UsageError{"--os: not a version (e.g. 17.0): " + invalid.value};
            case Field::device:
                throw UsageError{"--device: unknown device " + invalid.value + " (devices: " + deviceNames() +
                                 ")"};
            case Field::seed:
                throw UsageError{"--seed: not a whole number from 0 to 2^64-1: " + invalid.value};
        }
        // A field outside the cases above rethrows the original InvalidSetting unchanged, so it is
        // not silently swallowed.
        throw;
    }
}

}  // namespace

widgethost::SimulatedWorld worldFor(const GlobalOptions& options, const Command& command) {
    widgethost::SimulatedWorld defaults = widgethost::SimulatedWorld::current();
    // The demo defaults are set before the options are applied, so --containers, --now, --tz or
    // --seed given by the user still override them.
    if (const auto* demo = std::get_if<RunDemo>(&command)) {
        defaults.containers = std::filesystem::absolute(demo->out / "containers");
        // The parsed constant is dereferenced without a check, so demoTime must stay valid ISO
        // 8601 text with a zone.
        defaults.clock = widgethost::SimulatedWorld::fixedAt(*foundation::parseISO8601(demoTime));
        defaults.zone = foundation::TimeZone::gmt();
        defaults.seed = 0;
    }
    return applying(defaults, options.world);
}

}  // namespace host
