#include "platform/widgethost/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/SystemRandom.h"
#include "platform/foundation/UUID.h"
#include "tests/support/TemporaryWorld.h"

using foundation::Clock;
using widgethost::OSVersion;
using widgethost::SimulatedWorld;

namespace {

// Every part of the world as the process-wide accessors answer it.
struct Observed {
    std::optional<std::filesystem::path> root;
    foundation::Date now;
    std::string zone, locale, os, device;
    friend bool operator==(const Observed&, const Observed&) = default;
};

Observed observe() {
    return {foundation::AppGroups::configuredRoot(),
            Clock::now(),
            foundation::TimeZone::current().identifier(),
            foundation::Locale::current().identifier(),
            OSVersion::current().toString(),
            SimulatedWorld::current().device.name};
}

SimulatedWorld elsewhere() {
    return SimulatedWorld{
        .containers = std::filesystem::path("/nonexistent/containers"),
        .clock = SimulatedWorld::fixedAt(testsupport::instant("2025-03-10T23:30:00+05:00")),
        .zone = testsupport::zone("Asia/Kolkata"),
        .locale = foundation::Locale("de_DE"),
        .os = OSVersion{16, 4, 0},
        .device = ui::DeviceProfile::all().back(),
    };
}

}  // namespace

TEST(SimulatedWorld, InstallSetsEveryPartAndTheGuardPutsEveryPartBack) {
    // A pinned clock outside, so the observation before and after can be compared exactly.
    const testsupport::TemporaryWorld outer("wotd-world", SimulatedWorld{.clock = SimulatedWorld::fixedAt({1e9})});
    const Observed before = observe();
    {
        const auto installed = elsewhere().install();
        const Observed inside = observe();
        EXPECT_EQ(inside.root, std::filesystem::path("/nonexistent/containers"));
        EXPECT_EQ(inside.now, testsupport::instant("2025-03-10T18:30:00Z"));
        EXPECT_EQ(inside.zone, "Asia/Kolkata");
        EXPECT_EQ(inside.locale, "de_DE");
        EXPECT_EQ(inside.os, "16.4");
        EXPECT_EQ(inside.device, ui::DeviceProfile::all().back().name);
        EXPECT_EQ(SimulatedWorld::current().clock, elsewhere().clock);
    }
    EXPECT_EQ(observe(), before);
}

TEST(SimulatedWorld, GuardsNestAndUnwindOnExceptions) {
    const testsupport::TemporaryWorld outer("wotd-world", SimulatedWorld{.clock = SimulatedWorld::fixedAt({1e9})});
    const Observed before = observe();
    try {
        const auto first = elsewhere().install();
        SimulatedWorld second = SimulatedWorld::current();
        second.zone = testsupport::zone("America/New_York");
        const auto nested = second.install();
        EXPECT_EQ(foundation::Locale::current().identifier(), "de_DE") << "the rest of the outer world stays";
        throw std::runtime_error("leaves both scopes");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(observe(), before);
}

TEST(SimulatedWorld, ARealOrOffsetClockComesBackAsItWas) {
    const testsupport::TemporaryWorld outer;
    const Clock::Setting offset{Clock::Setting::Mode::offset, -3600};
    {
        SimulatedWorld world = SimulatedWorld::current();
        world.clock = offset;
        const auto installed = world.install();
        EXPECT_EQ(Clock::setting(), offset);
        {
            const auto pinned = elsewhere().install();
        }
        EXPECT_EQ(Clock::setting(), offset);
    }
    EXPECT_EQ(Clock::setting(), outer.world().clock);
}

TEST(SimulatedWorld, SettingsApplyOverAWorldAndBadOnesNameTheirField) {
    using Field = SimulatedWorld::InvalidSetting::Field;
    const SimulatedWorld base = elsewhere();
    const SimulatedWorld changed = base.applying({.timeZone = "Europe/Berlin", .os = "17.2"});
    EXPECT_EQ(changed.zone.identifier(), "Europe/Berlin");
    EXPECT_EQ(changed.os, (OSVersion{17, 2, 0}));
    EXPECT_EQ(changed.locale, base.locale) << "what the settings leave out stays";
    EXPECT_EQ(changed.clock, base.clock);

    const struct {
        SimulatedWorld::Settings settings;
        Field field;
    } bad[] = {
        {{.now = "yesterday"}, Field::now},
        {{.timeZone = "Mars/Olympus_Mons"}, Field::timeZone},
        {{.locale = "xx_YY"}, Field::locale},
        {{.locale = "not a locale"}, Field::locale},
        {{.now = "2026-02-30"}, Field::now},
        {{.now = "2026-03-02T09:00"}, Field::now},  // no zone
        {{.os = "seventeen"}, Field::os},
        {{.device = "no such phone"}, Field::device},
        {{.seed = "-1"}, Field::seed},
        {{.seed = "18446744073709551616"}, Field::seed},  // 2^64
        {{.seed = "7 "}, Field::seed},
        {{.seed = ""}, Field::seed},
    };
    for (const auto& c : bad) {
        try {
            (void)base.applying(c.settings);
            ADD_FAILURE() << "accepted a bad setting of field " << static_cast<int>(c.field);
        } catch (const SimulatedWorld::InvalidSetting& invalid) {
            EXPECT_EQ(invalid.field, c.field);
        }
    }
}

namespace {

TEST(SimulatedWorld, TimesAsPeopleWriteThemAndLocalesWithData) {
    const struct {
        const char* text;
        const char* zone;
        const char* expected;  // ISO 8601, or nullptr when refused
    } cases[] = {
        {"2026-03-02T09:00:00+01:00", "UTC", "2026-03-02T08:00:00Z"},
        {"2026-03-02T09:00Z", "Europe/Berlin", "2026-03-02T09:00:00Z"},
        {"2026-03-02T09:00+05:30", "UTC", "2026-03-02T03:30:00Z"},
        {"2026-03-02", "UTC", "2026-03-02T00:00:00Z"},
        {"2026-03-02", "Europe/Berlin", "2026-03-01T23:00:00Z"},
        {"2026-03-02", "Pacific/Kiritimati", "2026-03-01T10:00:00Z"},
        // Clocks there jump from 24:00 to 01:00: the day starts at 01:00 (-03:00).
        {"2024-09-08", "America/Santiago", "2024-09-08T04:00:00Z"},
        {"2026-02-30", "UTC", nullptr},
        {"2026-3-2", "UTC", nullptr},
        {"2026-03-02T9:00Z", "UTC", nullptr},
        {"2026-03-02T09:00", "UTC", nullptr},
        {"2026-03-02T", "UTC", nullptr},
        {"tomorrow", "UTC", nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = SimulatedWorld::parseTime(c.text, testsupport::zone(c.zone));
        if (!c.expected) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text << " in " << c.zone;
        EXPECT_EQ(*parsed, testsupport::instant(c.expected)) << c.text << " in " << c.zone;
    }
    EXPECT_EQ(SimulatedWorld{}.applying({.locale = "en-US"}).locale.identifier(), "en_US");
    EXPECT_EQ(SimulatedWorld{}.applying({.locale = "de_CH"}).locale.identifier(), "de_CH");
    EXPECT_EQ(SimulatedWorld{}.applying({.now = "2026-03-02", .timeZone = "Asia/Tokyo"}).clock,
              SimulatedWorld::fixedAt(testsupport::instant("2026-03-01T15:00:00Z")));
}

}  // namespace

TEST(SimulatedWorld, AFixedTimeSeedsTheDrawsAndEachRequestGetsItsOwnSequence) {
    const testsupport::TemporaryWorld outer;
    const SimulatedWorld real = SimulatedWorld::current();
    EXPECT_EQ(real.seed, std::nullopt);
    const struct {
        SimulatedWorld::Settings settings;
        std::optional<std::uint64_t> seed;
    } cases[] = {
        {{.timeZone = "Europe/Berlin"}, std::nullopt},
        {{.now = "2026-03-02T09:00Z"}, 0},
        {{.now = "2026-03-02T09:00Z", .seed = "18446744073709551615"}, 18446744073709551615ull},
        {{.seed = "42"}, 42},
    };
    for (const auto& c : cases) EXPECT_EQ(real.applying(c.settings).seed, c.seed);

    // Draws under a request's world: the same request at the same time draws the same values whatever
    // was drawn before; another request, time or seed draws others.
    const auto draws = [](const SimulatedWorld& world, std::string_view request) {
        const auto installed = world.forRequest(request).install();
        return std::pair(foundation::SystemRandom::next(), foundation::UUID::random());
    };
    const SimulatedWorld nine = real.applying({.now = "2026-03-02T09:00Z"});
    const auto first = draws(nine, "DiscoverWidget/systemSmall/timeline");
    (void)foundation::SystemRandom::next();
    EXPECT_EQ(draws(nine, "DiscoverWidget/systemSmall/timeline"), first);
    EXPECT_NE(draws(nine, "DiscoverWidget/systemLarge/timeline"), first);
    EXPECT_NE(draws(real.applying({.now = "2026-03-02T10:00Z"}), "DiscoverWidget/systemSmall/timeline"), first);
    EXPECT_NE(draws(nine.applying({.seed = "1"}), "DiscoverWidget/systemSmall/timeline"), first);
    EXPECT_EQ(first.second.uuidString()[14], '4') << "still a version 4 identifier";
    EXPECT_EQ(foundation::SystemRandom::seed(), std::nullopt) << "the guard puts the system's draws back";
}
