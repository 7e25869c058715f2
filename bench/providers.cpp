// Cost of one host request per provider, on a container shaped like a year of use.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicRandomProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/TemporaryWorld.h"

namespace {

using namespace wotd;

// 365 words of the day, a 60-day streak with an active progress session, 200 discovered words.
void makeContainer() {
    static const bool made = [] {
        const foundation::Date now = *foundation::parseISO8601("2024-03-06T14:37:12+01:00");
        // Lives until the process ends, like the container it installs.
        static testsupport::TemporaryWorld world(
            "wotd-bench-providers", widgethost::SimulatedWorld{.clock = widgethost::SimulatedWorld::fixedAt(now),
                                                               .zone = *foundation::TimeZone::named("Europe/Berlin")});

        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            std::vector<std::string> streakDays;
            for (int d = 0; d < 365; ++d) {
                const std::string day = shortDate(now.addingTimeInterval(-86400.0 * d));
                WordOfTheDay w;
                w.shortDate = day;
                w.lemma = "word" + std::to_string(d);
                w.definition = "definition of word " + std::to_string(d);
                w.illustrationUrl = "https://cdn.example/images/" + std::to_string(d) + "/large";
                w.partOfSpeech = PartOfSpeech::noun;
                db.add(w);
                if (d < 60) {
                    StreakObject s;
                    s.shortDate = day;
                    db.add(s);
                    streakDays.insert(streakDays.begin(), day);
                }
            }
            ProgressStreakObject session;
            session.type = "spark";
            session.sessionId = foundation::UUID::random();
            session.isActive = true;
            session.createdDate = streakDays.front();
            session.updateShortDates = streakDays;
            db.add(session);

            CollectionObject discovered;
            discovered.uid = foundation::UUID::random();
            for (int i = 0; i < 200; ++i) {
                DefinitionObject def;
                def.id = "def" + std::to_string(i);
                def.definition = "meaning " + std::to_string(i);
                def.partOfSpeech = PartOfSpeech::verb;
                db.add(def);
                WordObject word;
                word.lemma = "discovered" + std::to_string(i);
                word.definitions.push_back(def);
                db.add(word);
                WordInCollectionObject membership;
                membership.word = word;
                membership.wordLemma = word.lemma;
                db.add(membership);
                discovered.words.push_back(membership);
            }
            db.add(discovered);
        });
        Shared::suite().string(Shared::Keys::lockedRandomWordHourToken);
        return true;
    }();
    (void)made;
}

template <class Provider>
void timelineRequests(benchmark::State& state, const Provider& provider) {
    for (auto _ : state) {
        provider.getTimeline({}, {}, [](auto timeline) { benchmark::DoNotOptimize(timeline); });
    }
}

void BM_WordOfTheDayTimeline(benchmark::State& state) {
    makeContainer();
    timelineRequests(state, WordOfTheDayProvider{});
}
BENCHMARK(BM_WordOfTheDayTimeline);

void BM_ClassicTimeline(benchmark::State& state) {
    makeContainer();
    timelineRequests(state, ClassicProvider{});
}
BENCHMARK(BM_ClassicTimeline);

void BM_ClassicRandomTimelineSameHour(benchmark::State& state) {
    makeContainer();
    timelineRequests(state, ClassicRandomProvider{});
}
BENCHMARK(BM_ClassicRandomTimelineSameHour);

void BM_ClassicRandomTimelineNewHour(benchmark::State& state) {
    makeContainer();
    const ClassicRandomProvider provider;
    for (auto _ : state) {
        Shared::suite().removeObject(Shared::Keys::lockedRandomWordHourToken);
        provider.getTimeline({}, {}, [](auto timeline) { benchmark::DoNotOptimize(timeline); });
    }
}
BENCHMARK(BM_ClassicRandomTimelineNewHour);

void BM_DiscoverTimeline(benchmark::State& state) {
    makeContainer();
    timelineRequests(state, makeDiscoverProvider());
}
BENCHMARK(BM_DiscoverTimeline);

void BM_BundleBody(benchmark::State& state) {
    makeContainer();
    for (auto _ : state) benchmark::DoNotOptimize(WidgetBundle_new{}.body());
}
BENCHMARK(BM_BundleBody);

}  // namespace

BENCHMARK_MAIN();
