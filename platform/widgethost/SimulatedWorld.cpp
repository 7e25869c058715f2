#include "platform/widgethost/SimulatedWorld.h"

#include <charconv>
#include <mutex>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/SystemRandom.h"

namespace widgethost {

namespace {

// The device is the one part of the world the platform below does not hold itself (the seed is held by
// SystemRandom, which restarts its generator whenever a world is set).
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
    foundation::SystemRandom::setSeed(world.seed);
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
        .seed = foundation::SystemRandom::seed(),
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

std::optional<foundation::Date> SimulatedWorld::parseTime(std::string_view text,
                                                          const foundation::TimeZone& zone) {
    const auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    if (text.size() == 10 && digits(0, 4) && text[4] == '-' && digits(5, 2) && text[7] == '-' &&
        digits(8, 2)) {
        // Checked as a full time at UTC midnight, then the same wall date at midnight in the zone.
        const auto utc = foundation::parseISO8601(std::string(text) + "T00:00:00Z");
        if (!utc) return std::nullopt;
        const auto calendar = foundation::Calendar::gregorian(zone, foundation::Locale("en_US"));
        foundation::DateComponents day = calendar.dateComponents(foundation::TimeZone::gmt(), *utc);
        foundation::DateComponents midnight{
            .timeZone = zone, .year = day.year, .month = day.month, .day = day.day};
        const auto instant = calendar.date(midnight);
        // A zone whose clocks skip midnight that day starts it later.
        return instant ? std::optional(calendar.startOfDay(instant->addingTimeInterval(12 * 3600)))
                       : std::nullopt;
    }
    // "…THH:MM" followed by the zone: the seconds are 0.
    if (text.size() > 16 && text[10] == 'T' && digits(11, 2) && text[13] == ':' && digits(14, 2) &&
        text[16] != ':' && text[16] != '.') {
        std::string withSeconds(text);
        withSeconds.insert(16, ":00");
        return foundation::parseISO8601(withSeconds);
    }
    return foundation::parseISO8601(text);
}

SimulatedWorld SimulatedWorld::applying(const Settings& settings) const {
    using Field = InvalidSetting::Field;
    SimulatedWorld world = *this;
    if (settings.containers) world.containers = std::filesystem::path(*settings.containers);
    if (settings.timeZone) {
        auto zone = foundation::TimeZone::named(*settings.timeZone);
        if (!zone) throw InvalidSetting{Field::timeZone, *settings.timeZone};
        world.zone = std::move(*zone);
    }
    if (settings.now) {  // after the zone: a bare date is midnight there
        const auto instant = parseTime(*settings.now, world.zone);
        if (!instant) throw InvalidSetting{Field::now, *settings.now};
        world.clock = fixedAt(*instant);
        if (!world.seed) world.seed = 0;
    }
    if (settings.seed) {
        const std::string& text = *settings.seed;
        std::uint64_t seed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            throw InvalidSetting{Field::seed, text};
        world.seed = seed;
    }
    if (settings.locale) {
        auto locale = foundation::Locale::named(*settings.locale);
        if (!locale) throw InvalidSetting{Field::locale, *settings.locale};
        world.locale = std::move(*locale);
    }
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

SimulatedWorld SimulatedWorld::forRequest(std::string_view request) const {
    SimulatedWorld world = *this;
    if (!world.seed) return world;
    // The simulated time is part of the request: a reload later in the day draws again.
    std::string salt(request);
    if (clock.mode == foundation::Clock::Setting::Mode::fixed) salt += '@' + std::to_string(clock.value);
    world.seed = foundation::SystemRandom::derivedSeed(*world.seed, salt);
    return world;
}

}  // namespace widgethost
