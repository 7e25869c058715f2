// A main-application stand-in commits thousands of small transactions in another process while this
// process answers timelines in a loop.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace wotd::reliability {
namespace {

// Each writer transaction does one of four things, in turn; round j of four adds word "w<j>" (dated
// 2020-01-01 + j days), the streak day today - j, a preference write, and the discovered word "d<j>".
constexpr int rounds = 500;

std::string wordLemma(int j) {
    return "w" + std::to_string(j);
}

WordOfTheDay wordOfRound(int j) {
    WordOfTheDay w;
    w.lemma = wordLemma(j);
    w.shortDate = shortDate(instant("2020-01-01T12:00:00Z").addingTimeInterval(86400.0 * j));
    w.definition = "definition of " + w.lemma;
    return w;
}

int writer(const foundation::UUID& collection) {
    foundation::UserDefaults preferences(Shared::suiteName);
    if (!preferences.set("start", Shared::Keys::sharedTodayAnimation)) return 2;
    const foundation::Date today = foundation::Clock::now();
    auto db = SharedDatabaseManager::openDatabase();
    for (int j = 0; j < rounds; ++j) {
        db.write([&] {
            auto w = wordOfRound(j);
            db.add(w);
        });
        db.write([&] {
            StreakObject s;
            s.shortDate = shortDate(today.addingTimeInterval(-86400.0 * j));
            db.add(s);
        });
        if (!preferences.set("animation " + std::to_string(j), Shared::Keys::sharedTodayAnimation)) return 3;
        db.write([&] {
            WordObject word;
            word.lemma = "d" + std::to_string(j);
            db.add(word);
            WordInCollectionObject member;
            member.collectionId = collection;
            member.wordLemma = word.lemma;
            member.word = word;
            db.add(member);
            auto c = db.objects<CollectionObject>().where("uid", collection).first();
            if (!c) throw std::runtime_error("collection gone");
            c->words.push_back(member);
            db.update(*c);
        });
    }
    return 0;
}

class ConcurrencyTest : public ReliabilityTest {};

TEST_F(ConcurrencyTest, TimelinesStayConsistentWhileAnotherProcessCommits) {
    WordOfTheDay todays;
    todays.lemma = "today";
    todays.shortDate = shortDate(foundation::Clock::now());
    store(todays);
    CollectionObject discovered;
    discovered.uid = foundation::UUID::random();
    discovered.type = CollectionType::discovered;
    store(discovered);

    const pid_t child = startChild([&] { return writer(discovered.uid); });

    const DiscoverProvider discover = makeDiscoverProvider();
    const WidgetWord filler = WordOfTheDayRepository::fillerWord();
    int lastWords = 0, lastStreak = 0, lastDiscovered = 0, answers = 0;
    bool writerDone = false;
    int writerStatus = -1;
    // Keeps asking until the writer has finished, then once more, so the last answers see everything.
    for (bool last = false; !last; ++answers) {
        if (writerDone) last = true;
        if (!writerDone) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                writerDone = true;
                writerStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }

        ASSERT_NO_THROW(SharedDatabaseManager::openDatabase()) << "answer " << answers;

        // Fillers first (when fewer than five words exist), then today's word, then the writer's words
        // from the newest back: always the latest words of some committed state, never fewer than before.
        const WotDEntry entry = WordOfTheDayProvider::makeEntry({});
        ASSERT_EQ(entry.words.size(), 5u);
        std::size_t fillers = 0;
        while (fillers < 5 && entry.words[fillers] == filler) ++fillers;
        ASSERT_LT(fillers, 5u) << "answer " << answers;
        ASSERT_EQ(entry.words[fillers].lemma, "today") << "answer " << answers;
        int newest = -1;
        if (fillers < 4) newest = std::stoi(entry.words[fillers + 1].lemma.substr(1));
        for (std::size_t i = fillers + 1; i < 5; ++i)
            ASSERT_EQ(entry.words[i].lemma, wordLemma(newest - static_cast<int>(i - fillers - 1)))
                << "answer " << answers << " position " << i;
        if (fillers > 0 && newest >= 0) {
            ASSERT_EQ(entry.words[4].lemma, wordLemma(0)) << "answer " << answers;
        }
        const int visible = newest + 1;
        ASSERT_GE(visible, lastWords) << "answer " << answers;
        // The streak is read after the words: every streak day committed before the last visible word
        // is counted.
        ASSERT_GE(entry.userStreakCount, std::max(lastStreak, visible - 1)) << "answer " << answers;
        ASSERT_EQ(entry.streakGrid.size(), 7u);
        lastWords = visible;
        lastStreak = entry.userStreakCount;

        // The classic widget writes its payload into the suite the writer writes too.
        const ClassicEntry classic = ClassicProvider::makeEntry({});
        ASSERT_EQ(classic.word.lemma, "today") << "answer " << answers;

        int discoverCalls = 0;
        discover.getTimeline({}, {}, [&](widgethost::Timeline<DiscoverEntry> t) {
            ++discoverCalls;
            ASSERT_EQ(t.entries.size(), 1u);
            const DiscoverEntry& d = t.entries[0];
            EXPECT_GE(d.discoveredCount, lastDiscovered) << "answer " << answers;
            // Up to three distinct words of the collection, whatever its committed length.
            EXPECT_EQ(d.words.size(), static_cast<std::size_t>(d.discoveredCount));
            std::set<std::string> distinct;
            for (const auto& w : d.words) {
                EXPECT_EQ(w.lemma.front(), 'd') << w.lemma;
                distinct.insert(w.lemma);
            }
            EXPECT_EQ(distinct.size(), d.words.size());
            lastDiscovered = d.discoveredCount;
        });
        ASSERT_EQ(discoverCalls, 1);
    }

    EXPECT_EQ(writerStatus, 0);
    EXPECT_EQ(lastWords, rounds);
    EXPECT_EQ(lastStreak, rounds);
    EXPECT_EQ(lastDiscovered, 3);
    EXPECT_EQ(Shared::suite().string(Shared::Keys::sharedTodayAnimation),
              "animation " + std::to_string(rounds - 1));
    RecordProperty("answers", answers);
    std::printf("concurrency: %d writer transactions and %d preference writes, %d rounds of answers\n",
                3 * rounds, rounds + 1, answers);
}

}  // namespace
}  // namespace wotd::reliability
