#include "host/Options.h"

#include "host/WidgetCommands.h"
#include "platform/foundation/ISO8601.h"

namespace host {

const std::string& optionValue(const std::vector<std::string>& arguments, std::size_t& i) {
    if (i + 1 >= arguments.size()) throw UsageError{"option " + arguments[i] + " needs a value"};
    return arguments[++i];
}

namespace {

// The simulated time of the demo, so every run draws the same pictures.
constexpr const char* demoTime = "2026-03-02T09:00:00Z";

widgethost::SimulatedWorld applying(const widgethost::SimulatedWorld& world,
                                    const widgethost::SimulatedWorld::Settings& settings) {
    using Field = widgethost::SimulatedWorld::InvalidSetting::Field;
    try {
        return world.applying(settings);
    } catch (const widgethost::SimulatedWorld::InvalidSetting& invalid) {
        switch (invalid.field) {
            case Field::now:
                throw UsageError{"--now: not an ISO 8601 time: " + invalid.value};
            case Field::timeZone:
                throw UsageError{"--tz: unknown time zone: " + invalid.value};
            case Field::os:
                throw UsageError{"--os: not a version: " + invalid.value};
            case Field::device:
                throw UsageError{"--device: unknown device: " + invalid.value};
        }
        throw;
    }
}

}  // namespace

GlobalOptions takeGlobalOptions(std::vector<std::string>& arguments) {
    GlobalOptions options;
    auto& world = options.world;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--containers") {
            world.containers = optionValue(arguments, i);
        } else if (a == "--now") {
            world.now = optionValue(arguments, i);
        } else if (a == "--tz") {
            world.timeZone = optionValue(arguments, i);
        } else if (a == "--locale") {
            world.locale = optionValue(arguments, i);
        } else if (a == "--os") {
            world.os = optionValue(arguments, i);
        } else if (a == "--device") {
            world.device = optionValue(arguments, i);
        } else if (a == "--assets") {
            options.assets = optionValue(arguments, i);
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else {
            rest.push_back(a);
        }
    }
    arguments = std::move(rest);
    applying(widgethost::SimulatedWorld{}, world);  // rejects a bad value before any command runs
    return options;
}

widgethost::SimulatedWorld worldFor(const GlobalOptions& options, const std::string& command,
                                    const std::vector<std::string>& arguments) {
    widgethost::SimulatedWorld defaults = widgethost::SimulatedWorld::current();
    if (command == "demo") {
        defaults.containers = demoContainerRoot(arguments);
        defaults.clock = widgethost::SimulatedWorld::fixedAt(*foundation::parseISO8601(demoTime));
        defaults.zone = foundation::TimeZone::gmt();
    }
    return applying(defaults, options.world);
}

}  // namespace host
