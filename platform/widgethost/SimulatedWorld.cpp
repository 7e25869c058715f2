#include "platform/widgethost/SimulatedWorld.h"

#include <mutex>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/ISO8601.h"

namespace widgethost {

namespace {

// The device is the one part of the world the platform below does not hold itself.
struct DeviceSlot {
    std::mutex mutex;
    ui::DeviceProfile device = ui::DeviceProfile::defaultProfile();
};

DeviceSlot& deviceSlot() {
    static DeviceSlot slot;
    return slot;
}

void set(const SimulatedWorld& world) {
    foundation::AppGroups::setRoot(world.containers.value_or(std::filesystem::path()));
    foundation::Clock::set(world.clock);
    foundation::TimeZone::setCurrent(world.zone);
    foundation::Locale::setCurrent(world.locale);
    OSVersion::setCurrent(world.os);
    auto& slot = deviceSlot();
    std::lock_guard lock(slot.mutex);
    slot.device = world.device;
}

}  // namespace

SimulatedWorld SimulatedWorld::current() {
    SimulatedWorld world{
        .containers = foundation::AppGroups::configuredRoot(),
        .clock = foundation::Clock::setting(),
        .zone = foundation::TimeZone::current(),
        .locale = foundation::Locale::current(),
        .os = OSVersion::current(),
    };
    auto& slot = deviceSlot();
    std::lock_guard lock(slot.mutex);
    world.device = slot.device;
    return world;
}

SimulatedWorld::Installation SimulatedWorld::install() const {
    Installation installation(current());
    set(*this);
    return installation;
}

SimulatedWorld::Installation::Installation(SimulatedWorld previous)
    : previous_(std::move(previous)) {}

SimulatedWorld::Installation::Installation(Installation&& other) noexcept : previous_(std::move(other.previous_)) {
    other.previous_.reset();
}

SimulatedWorld::Installation::~Installation() {
    if (previous_) set(*previous_);
}

SimulatedWorld SimulatedWorld::applying(const Settings& settings) const {
    using Field = InvalidSetting::Field;
    SimulatedWorld world = *this;
    if (settings.containers) world.containers = std::filesystem::path(*settings.containers);
    if (settings.now) {
        const auto instant = foundation::parseISO8601(*settings.now);
        if (!instant) throw InvalidSetting{Field::now, *settings.now};
        world.clock = fixedAt(*instant);
    }
    if (settings.timeZone) {
        auto zone = foundation::TimeZone::named(*settings.timeZone);
        if (!zone) throw InvalidSetting{Field::timeZone, *settings.timeZone};
        world.zone = std::move(*zone);
    }
    if (settings.locale) world.locale = foundation::Locale(*settings.locale);
    if (settings.os) {
        const auto version = OSVersion::parse(*settings.os);
        if (!version) throw InvalidSetting{Field::os, *settings.os};
        world.os = *version;
    }
    if (settings.device) {
        auto device = ui::DeviceProfile::named(*settings.device);
        if (!device) throw InvalidSetting{Field::device, *settings.device};
        world.device = std::move(*device);
    }
    return world;
}

}  // namespace widgethost
