/*
 * Tests the two classic widget providers and the WidgetService helpers they rely on. Each test
 * seeds the fixture's store and shared suite, then asks a fresh provider for its placeholder,
 * snapshot and timeline through ask, and shownWord checks that all three carry the same word.
 * ClassicProvider shows only the word whose short date is today and writes its JSON payload under
 * todayWordWidget, unless a payload keyed to today is already stored. ClassicRandomProvider draws
 * a stored word once per hour token, which it keeps under lockedRandomWordHourToken.
 * ScriptedRandom replaces the random source so draws can be steered and counted, and reloadedKinds
 * reads back which widget kinds were asked to reload.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicRandomProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"
#include "tests/extension/widgets/WidgetTestSupport.h"

namespace wotd {
namespace {

using widget_test::instant;

// Matches the fixture's clock, so a word with this short date is the one ClassicProvider treats as
// today's.
constexpr const char* today = "20240306";  // the fixture's clock: 6 March 2024, 14:37:12 in Berlin

// The definition is derived from the lemma, and the URL ends in "large" so payload tests can see
// it turn into "widget".
WordOfTheDay word(const std::string& day, std::string lemma) {
    WordOfTheDay w;
    w.shortDate = day;
    w.lemma = std::move(lemma);
    w.definition = "meaning of " + w.lemma;
    w.illustrationUrl = "https://cdn.example/images/42/large";
    w.partOfSpeech = PartOfSpeech::adjective;
    w.vibe = "calm";
    return w;
}

// Holds one answer of each kind that a provider gives in a single request round.
template <class Provider>
struct Answers {
    ClassicEntry placeholder;
    ClassicEntry snapshot;
    widgethost::Timeline<ClassicEntry> timeline;
};

template <class Provider>
Answers<Provider> ask() {
    const Provider provider;
    Answers<Provider> out;
    int calls = 0;
    out.placeholder = provider.placeholder({});
    provider.getSnapshot({}, {}, [&](ClassicEntry e) {
        ++calls;
        out.snapshot = std::move(e);
    });
    provider.getTimeline({}, {}, [&](widgethost::Timeline<ClassicEntry> t) {
        ++calls;
        out.timeline = std::move(t);
    });
    // This holds only if both completions run before their calls return; a deferred completion
    // would leave calls short and the timeline empty.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(out.timeline.entries.size(), 1u);
    return out;
}

// The word every answer of one request round carries (they must agree).
template <class Provider>
WotDWidgetDTO shownWord() {
    // The equality checks fail the test on disagreement but do not stop it, so the timeline's word
    // is still returned for the caller's own check.
    const auto answers = ask<Provider>();
    EXPECT_EQ(answers.placeholder.word, answers.snapshot.word);
    EXPECT_EQ(answers.snapshot.word, answers.timeline.entries.at(0).word);
    return answers.timeline.entries.at(0).word;
}

// Counts draws from the random source and answers them from a script (then zeros).
struct ScriptedRandom {
    std::vector<std::uint64_t> values;
    std::size_t draws = 0;

    // Once the script runs out, each draw returns 0 but still bumps draws, so an unexpected extra
    // draw shows in the count. The lambda captures this, so the object must outlive every draw
    // made while it is installed.
    void install() {
        foundation::SystemRandom::setSource(
            [this] { return draws < values.size() ? values[draws++] : (++draws, 0); });
    }
};

// A reload request without a kind is recorded as "<all>", which keeps a reload of every widget
// apart from a per-kind reload.
std::vector<std::string> reloadedKinds() {
    std::vector<std::string> kinds;
    for (const auto& r : widgethost::WidgetCenter::shared().requests())
        kinds.push_back(r.kind.value_or("<all>"));
    return kinds;
}

// The order in which a refresh is expected to reload the widget kinds.
const std::vector<std::string> threeKinds = {"WordOfTheDayWidget", "LockscreenWidget",
                                             "LockscreenRandomWidget"};

class ClassicProvidersTest : public widget_test::WidgetTest {};

// makeWordPayload swaps the image size in the URL for "widget" and maps the part of speech to its
// short label.
TEST_F(ClassicProvidersTest, PayloadOfAWordUsesTheWidgetImagePathAndTheShortLabel) {
    WordOfTheDay w = word(today, "halcyon");
    const WotDWidgetDTO payload = WidgetService::makeWordPayload(w);
    EXPECT_EQ(payload, (WotDWidgetDTO{"halcyon", "https://cdn.example/images/42/widget", "adj.",
                                      "meaning of halcyon", today, "calm"}));

    // As the cases show, every segment equal to the last non-empty one becomes "widget" (both b
    // segments in x/b/b), a trailing slash is kept, and URLs without a non-empty segment come back
    // unchanged.
    const struct {
        const char* url;
        const char* expected;
    } urls[] = {{"images/42/large", "images/42/widget"},
                {"x/b/b", "x/widget/widget"},
                {"large", "widget"},
                {"images/42/large/", "images/42/widget/"},
                {"", ""},
                {"///", "///"}};
    for (const auto& u : urls) {
        w.illustrationUrl = u.url;
        EXPECT_EQ(WidgetService::makeWordPayload(w).illustrationUrl, u.expected) << u.url;
    }
    // Both none and an unknown raw value give an empty label rather than an error.
    w.partOfSpeech = PartOfSpeech::none;
    EXPECT_EQ(WidgetService::makeWordPayload(w).partOfSpeech, "");
    w.partOfSpeech = objectstore::RawEnum<PartOfSpeech>::fromRaw(77);  // written by a newer app
    EXPECT_EQ(WidgetService::makeWordPayload(w).partOfSpeech, "");
}

// Today's word is picked from among its neighbours, and its payload is stored as JSON with exactly
// these six keys.
TEST_F(ClassicProvidersTest, ClassicShowsTodaysWordAndStoresItsPayloadAsJson) {
    std::vector<WordOfTheDay> words{word("20240305", "yesterday"), word(today, "halcyon"),
                                    word("20240307", "tomorrow")};
    store(words);

    EXPECT_EQ(shownWord<ClassicProvider>().lemma, "halcyon");

    const auto bytes = Shared::suite().data(Shared::Keys::todayWordWidget);
    ASSERT_TRUE(bytes);
    const auto json = nlohmann::json::parse(std::string(bytes->begin(), bytes->end()));
    EXPECT_EQ(json, (nlohmann::json{{"lemma", "halcyon"},
                                    {"illustrationUrl", "https://cdn.example/images/42/widget"},
                                    {"partOfSpeech", "adj."},
                                    {"definition", "meaning of halcyon"},
                                    {"shortDate", today},
                                    {"vibe", "calm"}}));
    // Only showing a word, even one newly written, triggers no widget reload.
    EXPECT_TRUE(reloadedKinds().empty());
}

// A stored payload whose shortDate is today takes priority over the store even when its word
// differs, so the provider leaves it in place.
TEST_F(ClassicProvidersTest, TodaysPayloadIsNotRewrittenWhileItCarriesTodaysKey) {
    store(word(today, "halcyon"));
    const WotDWidgetDTO older{"edited in the app", "", "n.", "kept", today, ""};
    storeBytes(toJSON(older), Shared::Keys::todayWordWidget);
    EXPECT_EQ(shownWord<ClassicProvider>(), older);

    // A payload of another day is replaced.
    const WotDWidgetDTO stale{"yesterday", "", "n.", "old", "20240305", ""};
    storeBytes(toJSON(stale), Shared::Keys::todayWordWidget);
    EXPECT_EQ(shownWord<ClassicProvider>().lemma, "halcyon");
}

// With no word for today, nothing is written and the fallback is shown.
TEST_F(ClassicProvidersTest, WithoutTodaysWordTheStoredPayloadStaysOrTheFallbackShows) {
    store(word("20240305", "yesterday"));
    EXPECT_EQ(shownWord<ClassicProvider>(), fallbackWordPayload());
    EXPECT_FALSE(Shared::suite().data(Shared::Keys::todayWordWidget));

    // A stored payload of another day is still shown as it is when today has no word to replace
    // it.
    const WotDWidgetDTO stale{"yesterday", "", "n.", "old", "20240305", ""};
    storeBytes(toJSON(stale), Shared::Keys::todayWordWidget);
    EXPECT_EQ(shownWord<ClassicProvider>(), stale);
}

// The fallback has an empty image, date and vibe, and its definition prompts the user to open the
// app.
TEST_F(ClassicProvidersTest, FallbackPayload) {
    EXPECT_EQ(fallbackWordPayload(),
              (WotDWidgetDTO{"Word of the day", "", "n.", "Tap to open the app and refresh", "", ""}));
}

// The token is the local calendar day followed by the unpadded GMT hour. At +05:30, 23:50 local is
// 18:20 GMT, so the hour is 18. At 00:10 the next local day has begun but the GMT hour is still
// 18. At -05:00, 20:00 local is 01:00 GMT the next day, yet the day part stays local.
TEST_F(ClassicProvidersTest, HourTokenJoinsTheLocalDayAndTheGmtHour) {
    const struct {
        const char* zone;
        const char* now;
        const char* token;
    } cases[] = {
        {"GMT", "2024-03-05T07:15:00Z", "20240305-7"},
        {"GMT", "2024-03-05T23:40:00Z", "20240305-23"},
        {"GMT", "2024-03-05T00:00:00Z", "20240305-0"},
        {"Europe/Berlin", "2024-03-06T00:30:00+01:00", "20240306-23"},
        {"Asia/Kolkata", "2024-03-05T23:50:00+05:30", "20240305-18"},
        {"Asia/Kolkata", "2024-03-06T00:10:00+05:30", "20240306-18"},
        {"America/New_York", "2024-03-05T20:00:00-05:00", "20240305-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.now);
        setZone(c.zone);
        EXPECT_EQ(WidgetService::hourToken(instant(c.now)), c.token);
    }
}

TEST_F(ClassicProvidersTest, RandomWordIsDrawnOncePerHourToken) {
    std::vector<WordOfTheDay> words{word("20240301", "first"), word("20240302", "second"),
                                    word("20240303", "third"), word("20240304", "fourth")};
    store(words);
    ScriptedRandom random;
    // floor(r * 4 / 2^64): index 2, then index 0.
    random.values = {std::uint64_t{1} << 63, 0};
    random.install();

    // 14:05 at +01:00 is 13:05 GMT, so the token's hour is 13 and the first scripted value picks
    // index 2.
    setNow("2024-03-06T14:05:00+01:00");
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "third");
    EXPECT_EQ(random.draws, 1u);
    EXPECT_EQ(Shared::suite().string(Shared::Keys::lockedRandomWordHourToken), "20240306-13");

    // The same GMT hour gives the same token, so the stored word is reused without a second draw.
    setNow("2024-03-06T14:59:59+01:00");
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "third");
    EXPECT_EQ(random.draws, 1u);

    // At 15:00 the GMT hour is 14, which is a new token, so the second value (0) picks index 0.
    setNow("2024-03-06T15:00:00+01:00");
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "first");
    EXPECT_EQ(random.draws, 2u);
    EXPECT_EQ(Shared::suite().string(Shared::Keys::lockedRandomWordHourToken), "20240306-14");
}

TEST_F(ClassicProvidersTest, LocalMidnightInAHalfHourZoneStartsANewToken) {
    setZone("Asia/Kolkata");
    std::vector<WordOfTheDay> words{word("20240301", "first"), word("20240302", "second")};
    store(words);
    ScriptedRandom random;
    // With two words, 0 maps to index 0 and 2^63 to floor(2^63 * 2 / 2^64) = 1.
    random.values = {0, std::uint64_t{1} << 63};
    random.install();

    setNow("2024-03-05T23:50:00+05:30");
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "first");
    setNow("2024-03-06T00:10:00+05:30");  // same GMT hour, next local day
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "second");
    EXPECT_EQ(random.draws, 2u);
}

// The preset token matches the fixture clock (14:37 at +01:00 is 13:37 GMT), so the provider reads
// the stored random payload instead of drawing. None is stored, so the fallback shows even though
// a word exists.
TEST_F(ClassicProvidersTest, AStoredTokenOfThisHourSuppressesTheDraw) {
    store(word(today, "halcyon"));
    ASSERT_TRUE(Shared::suite().set("20240306-13", Shared::Keys::lockedRandomWordHourToken));
    ScriptedRandom random;
    random.install();

    EXPECT_EQ(shownWord<ClassicRandomProvider>(), fallbackWordPayload());
    EXPECT_EQ(random.draws, 0u);
    EXPECT_FALSE(Shared::suite().data(Shared::Keys::lockedRandomWord));

    // Even when asked to, a call that finds its token stored reloads nothing.
    WidgetService::refreshLockedRandomWord(true);
    EXPECT_TRUE(reloadedKinds().empty());
}

// With an empty store nothing is drawn and no token is saved, so once a word exists the next
// request draws it.
TEST_F(ClassicProvidersTest, WithoutAnyWordNoTokenIsStoredSoTheNextRequestTriesAgain) {
    EXPECT_EQ(shownWord<ClassicRandomProvider>(), fallbackWordPayload());
    EXPECT_FALSE(Shared::suite().string(Shared::Keys::lockedRandomWordHourToken));

    store(word(today, "halcyon"));
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "halcyon");
}

// The random draw takes any stored word, including one dated after today.
TEST_F(ClassicProvidersTest, RandomWordMayBeAFutureOneWhileClassicOnlyShowsToday) {
    store(word("20240310", "later"));
    EXPECT_EQ(shownWord<ClassicRandomProvider>().lemma, "later");
    EXPECT_EQ(shownWord<ClassicProvider>(), fallbackWordPayload());
}

// Passing false stores without reloading; passing true reloads all three kinds in order, once per
// call.
TEST_F(ClassicProvidersTest, ReloadAsksForTheThreeKindsInOrder) {
    store(word(today, "halcyon"));
    WidgetService::refreshTodayWordWidget(false);
    WidgetService::refreshLockedRandomWord(false);
    EXPECT_TRUE(reloadedKinds().empty());

    WidgetService::refreshTodayWordWidget(true);
    EXPECT_EQ(reloadedKinds(), threeKinds);

    widgethost::WidgetCenter::shared().clearRequests();
    // 16:00 at +01:00 is hour 15 GMT, a token not yet stored, so the call does not return early.
    setNow("2024-03-06T16:00:00+01:00");  // a new token
    WidgetService::refreshLockedRandomWord(true);
    EXPECT_EQ(reloadedKinds(), threeKinds);

    // Nothing to store still reloads when asked.
    TearDown();
    SetUp();
    WidgetService::refreshTodayWordWidget(true);
    WidgetService::refreshLockedRandomWord(true);
    std::vector<std::string> twice = threeKinds;
    twice.insert(twice.end(), threeKinds.begin(), threeKinds.end());
    EXPECT_EQ(reloadedKinds(), twice);
}

// The reload date is the next whole hour of the absolute instant. In the repeated hour, the second
// 02:30 at +01:00 therefore reloads at 03:00 at +01:00, thirty minutes on.
TEST_F(ClassicProvidersTest, TimelinesReloadAtTheStartOfTheNextHour) {
    const struct {
        const char* now;
        const char* reload;
    } cases[] = {
        {"2024-03-06T14:37:12+01:00", "2024-03-06T15:00:00+01:00"},
        {"2024-03-06T15:00:00+01:00", "2024-03-06T16:00:00+01:00"},
        {"2024-03-06T09:59:59+01:00", "2024-03-06T10:00:00+01:00"},
        {"2024-03-06T23:59:59+01:00", "2024-03-07T00:00:00+01:00"},
        {"2024-10-27T02:30:00+01:00", "2024-10-27T03:00:00+01:00"},  // second pass of Berlin's repeated hour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        setNow(c.now);
        const auto classic = ask<ClassicProvider>();
        const auto random = ask<ClassicRandomProvider>();
        // Both providers date their entry at now and share the same reload rule.
        for (const auto* timeline : {&classic.timeline, &random.timeline}) {
            ASSERT_EQ(timeline->entries.size(), 1u);
            EXPECT_EQ(timeline->entries[0].date, instant(c.now));
            EXPECT_EQ(timeline->policy, widgethost::TimelineReloadPolicy::after(instant(c.reload)));
        }
        EXPECT_EQ(classic.placeholder.date, instant(c.now));
        EXPECT_EQ(random.snapshot.date, instant(c.now));
    }
}

// Each case starts from a reset fixture. The refresh calls at the end run on the broken state,
// with nothing expected of them beyond returning.
TEST_F(ClassicProvidersTest, BrokenStorageAndGarbagePayloadsGiveTheFallbackWord) {
    struct Case {
        const char* name;
        void (*breakIt)(ClassicProvidersTest&);
    };
    const Case cases[] = {
        {"garbage bytes instead of a database", [](ClassicProvidersTest& t) { t.corruptDatabase(); }},
        {"a database from a newer version", [](ClassicProvidersTest& t) { t.writeFutureDatabase(); }},
        {"garbage payloads, no words",
         [](ClassicProvidersTest&) {
             storeBytes("\x89PNG garbage", Shared::Keys::todayWordWidget);
             storeBytes(R"({"lemma":"only a lemma"})", Shared::Keys::lockedRandomWord);
             // A token for the current hour makes the random provider read its stored payload,
             // which lacks most fields, instead of drawing, so the fallback must come from that
             // parse failing.
             Shared::suite().set("20240306-13", Shared::Keys::lockedRandomWordHourToken);
         }},
        {"garbage payloads and a broken database",
         [](ClassicProvidersTest& t) {
             t.corruptDatabase();
             storeBytes("{", Shared::Keys::todayWordWidget);
             storeBytes("null", Shared::Keys::lockedRandomWord);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.breakIt(*this);
        EXPECT_EQ(shownWord<ClassicProvider>(), fallbackWordPayload());
        EXPECT_EQ(shownWord<ClassicRandomProvider>(), fallbackWordPayload());
        WidgetService::refreshTodayWordWidget(true);
        WidgetService::refreshLockedRandomWord(true);
    }
}

// A payload that does not parse counts as having no day, so it is replaced by today's word.
TEST_F(ClassicProvidersTest, AGarbagePayloadIsReplacedByTodaysWord) {
    store(word(today, "halcyon"));
    storeBytes("not json at all", Shared::Keys::todayWordWidget);
    EXPECT_EQ(shownWord<ClassicProvider>().lemma, "halcyon");
}

}  // namespace
}  // namespace wotd
