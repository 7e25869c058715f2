/*
 * Tests DiscoverProvider, which takes the words of the first discovered collection in the store
 * and shows up to three of them in one timeline entry. The fixture helpers store definition, word,
 * membership and collection objects, linking each membership to its collection by uid and to its
 * word by object and lemma. timeline() asks a provider and requires exactly one completion. The
 * tests cover the random, distinct draw, the first-definition rule, skipped memberships, the
 * five-minute reload, the empty entry for missing or broken data, the fixed sample words of
 * placeholder and snapshot, and how construction creates the store file.
 */
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "platform/foundation/AppGroups.h"
#include "tests/extension/widgets/WidgetTestSupport.h"

namespace wotd {
namespace {

using widget_test::instant;

// Adds builders that store linked model objects, and helpers that unwrap and check a provider's
// answer.
class DiscoverProviderTest : public widget_test::WidgetTest {
  public:
    // A dictionary word, with one definition per given part of speech.
    WordObject dictionaryWord(const std::string& lemma,
                              std::vector<PartOfSpeech> definitions = {PartOfSpeech::noun}) {
        WordObject w;
        w.lemma = lemma;
        // Each definition gets an id and text numbered by its position, so a test can tell which
        // one the provider picked.
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            DefinitionObject d;
            d.id = lemma + "-" + std::to_string(i);
            d.definition = "definition " + std::to_string(i) + " of " + lemma;
            d.partOfSpeech = definitions[i];
            d.wordLemma = lemma;
            w.definitions.push_back(store(d));
        }
        return store(w);
    }

    // A collection of the given type whose memberships link the given words; nullopt adds a membership
    // without a word.
    void collection(CollectionType type, const std::vector<std::optional<WordObject>>& words) {
        CollectionObject c;
        // A fresh uid per collection lets several collections of one type coexist, with each
        // membership pointing at its own collection through collectionId.
        c.uid = foundation::UUID::random();
        c.type = type;
        for (const auto& w : words) {
            WordInCollectionObject m;
            m.collectionId = c.uid;
            // Without a word, the membership keeps its default word and lemma, which the provider
            // must skip.
            if (w) {
                m.word = *w;
                m.wordLemma = w->lemma;
            }
            c.words.push_back(store(m));
        }
        store(c);
    }

    // If the completion never fires, an empty timeline is returned, so the caller's assertions
    // fail instead of the optional throwing.
    static widgethost::Timeline<DiscoverEntry> timeline(const DiscoverProvider& provider) {
        std::optional<widgethost::Timeline<DiscoverEntry>> out;
        int calls = 0;
        provider.getTimeline({}, {}, [&](widgethost::Timeline<DiscoverEntry> t) {
            ++calls;
            out = std::move(t);
        });
        EXPECT_EQ(calls, 1);
        return out.value_or(widgethost::Timeline<DiscoverEntry>{});
    }

    static std::vector<std::string> lemmas(const DiscoverEntry& entry) {
        std::vector<std::string> out;
        for (const auto& w : entry.words) out.push_back(w.lemma);
        return out;
    }

    // The empty entry is a single entry with no words, a count of zero and the reserved
    // placeholder texts.
    static void expectEmpty(const widgethost::Timeline<DiscoverEntry>& t) {
        ASSERT_EQ(t.entries.size(), 1u);
        EXPECT_TRUE(t.entries[0].words.empty());
        EXPECT_EQ(t.entries[0].discoveredCount, 0);
        EXPECT_EQ(t.entries[0].reservedInfoTitle, "Nothing here yet");
        EXPECT_EQ(t.entries[0].reservedInfoSubtitle, "Start discovering new words");
    }
};

// Forty rounds each draw three distinct words out of five; more than one distinct ordered result
// across the rounds shows the draw is not fixed.
TEST_F(DiscoverProviderTest, DrawsThreeDistinctWordsOfFiveInVaryingOrder) {
    const std::vector<std::string> five = {"ardent", "brevity", "candor", "deft", "ebullient"};
    std::vector<std::optional<WordObject>> words;
    for (const auto& lemma : five) words.push_back(dictionaryWord(lemma));
    collection(CollectionType::discovered, words);

    const DiscoverProvider provider = makeDiscoverProvider();
    std::set<std::vector<std::string>> draws;
    for (int i = 0; i < 40; ++i) {
        const auto t = timeline(provider);
        ASSERT_EQ(t.entries.size(), 1u);
        const DiscoverEntry& entry = t.entries[0];
        // The count is the number of words shown (3), not the collection's size (5).
        EXPECT_EQ(entry.discoveredCount, 3);
        const auto drawn = lemmas(entry);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 3u);
        for (const auto& lemma : drawn)
            EXPECT_NE(std::find(five.begin(), five.end(), lemma), five.end()) << lemma;
        draws.insert(drawn);
    }
    EXPECT_GT(draws.size(), 1u);
}

// The first definition decides meaning and label. A word with no definitions gets an empty meaning
// and a present but empty label, and vibe is always absent. Four distinct ids across two rounds
// show ids are made per answer, not kept per word.
TEST_F(DiscoverProviderTest, WordsCarryTheirFirstDefinitionAndAFreshIdentifier) {
    collection(CollectionType::discovered,
               {dictionaryWord("halcyon", {PartOfSpeech::adjective, PartOfSpeech::noun}),
                dictionaryWord("bare", {})});
    const DiscoverProvider provider = makeDiscoverProvider();
    const auto first = timeline(provider).entries.at(0);
    const auto second = timeline(provider).entries.at(0);
    ASSERT_EQ(first.words.size(), 2u);
    for (const auto& w : first.words) {
        SCOPED_TRACE(w.lemma);
        EXPECT_FALSE(w.vibe);
        if (w.lemma == "halcyon") {
            EXPECT_EQ(w.meaning, "definition 0 of halcyon");
            EXPECT_EQ(w.partOfSpeech, std::optional<std::string>("adj."));
        } else {
            EXPECT_EQ(w.lemma, "bare");
            EXPECT_EQ(w.meaning, "");
            EXPECT_EQ(w.partOfSpeech, std::optional<std::string>(""));
        }
    }
    std::set<std::string> ids;
    for (const auto* e : {&first, &second})
        for (const auto& w : e->words) ids.insert(w.id.uuidString());
    EXPECT_EQ(ids.size(), 4u);
}

// The membership without a word is dropped, so both the count and the words cover only the two
// linked words.
TEST_F(DiscoverProviderTest, MembershipsWithoutAWordAreSkipped) {
    collection(CollectionType::discovered, {dictionaryWord("one"), std::nullopt, dictionaryWord("two")});
    const auto entry = timeline(makeDiscoverProvider()).entries.at(0);
    EXPECT_EQ(entry.discoveredCount, 2);
    auto drawn = lemmas(entry);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"one", "two"}));
}

// The liked collection is ignored, and so is the second discovered collection.
TEST_F(DiscoverProviderTest, OnlyTheFirstDiscoveredCollectionCounts) {
    collection(CollectionType::liked, {dictionaryWord("liked")});
    collection(CollectionType::discovered, {dictionaryWord("found")});
    collection(CollectionType::discovered, {dictionaryWord("later")});
    EXPECT_EQ(lemmas(timeline(makeDiscoverProvider()).entries.at(0)), std::vector<std::string>{"found"});
}

// The fixture clock is 14:37:12, so both the entry date and the reload are five minutes later at
// 14:42:12; the entry is dated at the reload, not at now.
TEST_F(DiscoverProviderTest, TimelineEntryIsDatedAtTheReloadDateFiveMinutesOn) {
    collection(CollectionType::discovered, {dictionaryWord("one")});
    const auto t = timeline(makeDiscoverProvider());
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].date, instant("2024-03-06T14:42:12+01:00"));
    EXPECT_EQ(t.policy, widgethost::TimelineReloadPolicy::after(instant("2024-03-06T14:42:12+01:00")));
    EXPECT_EQ(t.entries[0].reservedTitle, "Discovered");
}

// Each case resets the fixture and must give the same empty entry while keeping the five-minute
// reload.
TEST_F(DiscoverProviderTest, WithoutWordsTheEntryIsEmpty) {
    struct Case {
        const char* name;
        void (*prepare)(DiscoverProviderTest&);
    };
    const Case cases[] = {
        {"empty container", [](DiscoverProviderTest&) {}},
        {"only a liked collection",
         [](DiscoverProviderTest& t) { t.collection(CollectionType::liked, {t.dictionaryWord("x")}); }},
        {"empty discovered collection",
         [](DiscoverProviderTest& t) { t.collection(CollectionType::discovered, {}); }},
        {"memberships without words",
         [](DiscoverProviderTest& t) {
             t.collection(CollectionType::discovered, {std::nullopt, std::nullopt});
         }},
        {"garbage bytes instead of a database", [](DiscoverProviderTest& t) { t.corruptDatabase(); }},
        {"a database from a newer version", [](DiscoverProviderTest& t) { t.writeFutureDatabase(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare(*this);
        const auto t = timeline(makeDiscoverProvider());
        expectEmpty(t);
        EXPECT_EQ(t.policy, widgethost::TimelineReloadPolicy::after(instant("2024-03-06T14:42:12+01:00")));
    }
}

// Placeholder and snapshot ignore the stored word and show three fixed sample words with a count
// of 32, dated at now rather than five minutes on.
TEST_F(DiscoverProviderTest, PlaceholderAndSnapshotShowTheSampleWords) {
    collection(CollectionType::discovered, {dictionaryWord("mine")});
    const DiscoverProvider provider = makeDiscoverProvider();
    const DiscoverEntry placeholder = provider.placeholder({});
    std::optional<DiscoverEntry> snapshot;
    provider.getSnapshot({}, {}, [&](DiscoverEntry e) { snapshot = std::move(e); });
    ASSERT_TRUE(snapshot);

    const std::vector<ApiWord> expected = {
        {provider.thumbnailsData[0].id, "compunction",
         "a feeling of guilt or moral scruple that prevents or follows the doing of something bad", "n.",
         std::nullopt},
        {provider.thumbnailsData[1].id, "halcyon",
         "denoting a period of time in the past that was idyllically happy and peaceful", "adj.",
         std::nullopt},
        {provider.thumbnailsData[2].id, "adulterate",
         "render (something) poorer in quality by adding another substance, typically an inferior one", "v.",
         std::nullopt},
    };
    // The cast gives both braced elements the same pointer type, which the initializer list needs.
    for (const DiscoverEntry* e : {&placeholder, static_cast<const DiscoverEntry*>(&*snapshot)}) {
        EXPECT_EQ(e->words, expected);
        EXPECT_EQ(e->discoveredCount, 32);
        EXPECT_EQ(e->date, instant("2024-03-06T14:37:12+01:00"));
        EXPECT_EQ(e->reservedTitle, "Discovered");
    }
    // Identifiers are drawn per provider.
    const DiscoverProvider other = makeDiscoverProvider();
    std::set<std::string> ids;
    for (const auto* p : {&provider, &other})
        for (const auto& w : p->thumbnailsData) ids.insert(w.id.uuidString());
    EXPECT_EQ(ids.size(), 6u);
}

// Construction sets up the container and its store file, and the file opens read-only as a valid
// SQLite database.
TEST_F(DiscoverProviderTest, ConstructionCreatesAnEmptyStoreFileOnce) {
    const auto storeFile = container() / "WordOfTheDay.sqlite";
    const DiscoverProvider provider = makeDiscoverProvider();
    ASSERT_TRUE(provider.persistentContainer);
    EXPECT_EQ(provider.persistentContainer->name(), "WordOfTheDay");
    ASSERT_TRUE(provider.persistentContainer->storeDescription());
    EXPECT_EQ(provider.persistentContainer->storeDescription()->url, storeFile);
    EXPECT_EQ(provider.persistentContainer->viewContext.mergePolicy, MergePolicy::propertyObjectTrump);
    EXPECT_TRUE(provider.persistentContainer->viewContext.automaticallyMergesChangesFromParent);
    ASSERT_TRUE(std::filesystem::exists(storeFile));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // An existing file, whatever it holds, is left alone.
    { std::ofstream(storeFile, std::ios::trunc) << "kept"; }
    (void)makeDiscoverProvider();
    std::ifstream in(storeFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// Pointing the containers at a plain file makes container creation fail, yet the provider still
// offers its samples and an empty timeline.
TEST_F(DiscoverProviderTest, AContainerThatCannotBeCreatedIsIgnored) {
    // The root is a plain file, so no group container can be made below it.
    const auto file = container().parent_path() / "not-a-folder";
    { std::ofstream(file) << "x"; }
    setContainers(file);
    const DiscoverProvider provider = makeDiscoverProvider();
    EXPECT_EQ(provider.thumbnailsData.size(), 3u);
    expectEmpty(timeline(provider));
    EXPECT_EQ(provider.placeholder({}).discoveredCount, 32);
}

}  // namespace
}  // namespace wotd
