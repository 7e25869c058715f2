/*
 * Checks the three clock settings: fixed returns the same instant on each call, offset shifts real
 * time by a set number of seconds, and real follows the system clock. The offset and real checks
 * bracket Clock::now between two system-clock reads, since its exact value can't be known in
 * advance.
 */
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/foundation/FoundationTestSupport.h"

using foundation::Clock;
using foundation::Date;

namespace {
// Seconds since the epoch as a double, on the same scale as timeIntervalSince1970.
double realNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

TEST(Clock, FixedOffsetAndReset) {
    testsupport::TemporaryWorld env;
    env.setNow(Date{1'709'632'800.5});
    EXPECT_EQ(Clock::now(), Date{1'709'632'800.5});
    EXPECT_EQ(Clock::now(), Date{1'709'632'800.5}) << "a fixed clock does not move";

    // The offset is minus one 365-day year in seconds; now must fall inside the system-clock
    // bracket shifted by that same amount.
    env.setClock({Clock::Setting::Mode::offset, -86400 * 365.0});
    double before = realNow();
    double now = Clock::now().timeIntervalSince1970;
    double after = realNow();
    EXPECT_GE(now, before - 86400 * 365.0);
    EXPECT_LE(now, after - 86400 * 365.0);

    env.setRealClock();
    before = realNow();
    now = Clock::now().timeIntervalSince1970;
    after = realNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
