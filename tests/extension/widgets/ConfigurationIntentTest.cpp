/*
 * Tests the configuration intent types. The response code accepts only raw values 0 to 6, and it
 * compares and hashes by raw value. The response initialisers set the code as given, and an
 * archived response restores to code 0. An intent archives to an empty archive and restores to the
 * plain intent whatever the archive holds, and the handling interface can be implemented.
 */
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace wotd;

TEST(ConfigurationIntentResponseCode, RawValuesZeroToSixOnly) {
    for (std::int64_t raw = 0; raw <= 6; ++raw) {
        const auto code = configurationIntentResponseCode(raw);
        ASSERT_TRUE(code) << raw;
        EXPECT_EQ(rawValue(*code), raw);
    }
    // The extremes check that out-of-range values are rejected outright and never wrap into range.
    for (std::int64_t raw : {std::int64_t{-1}, std::int64_t{7}, std::int64_t{100}, INT64_MIN, INT64_MAX}) {
        EXPECT_EQ(configurationIntentResponseCode(raw), std::nullopt) << raw;
    }
}

TEST(ConfigurationIntentResponseCode, EqualityAndHashingGoByRawValue) {
    std::unordered_set<ConfigurationIntentResponseCode> codes;
    // The duplicate 0 and 3 collapse in the set, leaving three distinct codes.
    for (std::int64_t raw : {0, 3, 3, 6, 0}) codes.insert(*configurationIntentResponseCode(raw));
    EXPECT_EQ(codes.size(), 3u);
    EXPECT_EQ(*configurationIntentResponseCode(4), *configurationIntentResponseCode(4));
    EXPECT_NE(*configurationIntentResponseCode(4), *configurationIntentResponseCode(5));
}

TEST(ConfigurationIntentResponse, InitialisersSetTheCode) {
    EXPECT_EQ(rawValue(ConfigurationIntentResponse().code), 0);
    // The archived code 5 is not restored: the archive initialiser gives code 0 and no user
    // activity.
    const widgethost::IntentArchive archive{{{"code", 5}}};
    EXPECT_EQ(rawValue(ConfigurationIntentResponse(archive).code), 0);
    EXPECT_FALSE(ConfigurationIntentResponse(archive).userActivity);

    const widgethost::UserActivity activity{"open-word", {{"lemma", "halcyon"}}};
    const ConfigurationIntentResponse response(*configurationIntentResponseCode(4), activity);
    EXPECT_EQ(rawValue(response.code), 4);
    EXPECT_EQ(response.userActivity, activity);
}

TEST(ConfigurationIntent, RestoresFromAnyArchiveToThePlainIntent) {
    // Checked at compile time: the intent type must satisfy the widget host's WidgetIntent
    // concept.
    static_assert(widgethost::WidgetIntent<ConfigurationIntent>);
    const ConfigurationIntent plain;
    EXPECT_EQ(ConfigurationIntent(plain.archive()), plain);
    EXPECT_EQ(ConfigurationIntent(widgethost::IntentArchive{{{"unknown", 1}}}), plain);
    EXPECT_EQ(plain.archive(), widgethost::IntentArchive{});
}

TEST(ConfigurationIntentHandling, CanBeAdopted) {
    // The handler completes before returning, so answer is already set when handle returns.
    struct Handler final : ConfigurationIntentHandling {
        void handle(const ConfigurationIntent&,
                    const widgethost::Completion<ConfigurationIntentResponse>& completion) override {
            completion(ConfigurationIntentResponse(ConfigurationIntentResponseCode::success, std::nullopt));
        }
    } handler;
    std::optional<ConfigurationIntentResponse> answer;
    handler.handle(ConfigurationIntent(), [&](ConfigurationIntentResponse r) { answer = r; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, ConfigurationIntentResponseCode::success);
}
