#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReloadDates.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/SystemRandom.h"

namespace wotd {

namespace {

constexpr const char* groupIdentifier = "group.com.quenlo.en.v2";
constexpr std::size_t maximumWords = 3;
constexpr int sampleDiscoveredCount = 32;

DiscoverEntry entryWithTexts() {
    DiscoverEntry entry;
    entry.reservedTitle = "Discovered";
    entry.reservedInfoTitle = "Nothing here yet";
    entry.reservedInfoSubtitle = "Start discovering new words";
    return entry;
}

std::vector<ApiWord> sampleWords() {
    auto sample = [](const char* lemma, const char* meaning, const char* partOfSpeech) {
        return ApiWord{foundation::UUID::random(), lemma, meaning, std::string(partOfSpeech), std::nullopt};
    };
    return {
        sample("compunction",
               "a feeling of guilt or moral scruple that prevents or follows the doing of something bad",
               "n."),
        sample("halcyon", "denoting a period of time in the past that was idyllically happy and peaceful",
               "adj."),
        sample("adulterate",
               "render (something) poorer in quality by adding another substance, typically an inferior one",
               "v."),
    };
}

std::vector<ApiWord> drawDiscoveredWords() {
    auto db = SharedDatabaseManager::openDatabase();
    const auto collection =
        db.objects<CollectionObject>().where(&CollectionObject::type, CollectionType::discovered).first();
    if (!collection) return {};

    // Shuffling the links and reading only the words drawn keeps a large collection cheap.
    std::vector<objectstore::Link<WordObject>> links;
    for (const auto& membership : db.resolve(collection->words)) {
        if (membership.word) links.push_back(membership.word);
    }
    foundation::SystemRandom::shuffle(links);

    std::vector<WordObject> words;
    for (const auto& link : links) {
        if (words.size() == maximumWords) break;
        if (auto word = db.resolve(link)) words.push_back(std::move(*word));
    }

    std::vector<ApiWord> drawn;
    for (const auto& word : words) drawn.push_back(makeApiWord(db, word));
    return drawn;
}

}  // namespace

ApiWord makeApiWord(const objectstore::Database& db, const WordObject& word) {
    ApiWord out{foundation::UUID::random(), word.lemma, "", std::string(), std::nullopt};
    if (word.definitions.empty()) return out;
    const auto first = db.resolve(std::vector{word.definitions.front()});
    if (first.empty()) return out;
    out.meaning = first.front().definition;
    out.partOfSpeech =
        std::string(abbreviation(first.front().partOfSpeech.value().value_or(PartOfSpeech::none)));
    return out;
}

DiscoverProvider makeDiscoverProvider() {
    DiscoverProvider provider;
    provider.thumbnailsData = sampleWords();

    std::optional<PersistentStoreDescription> store;
    try {
        if (auto container = foundation::AppGroups::containerURL(groupIdentifier))
            store = PersistentStoreDescription{*container / "WordOfTheDay.sqlite"};
    } catch (const std::exception&) {
    }
    provider.persistentContainer = std::make_shared<PersistentContainer>("WordOfTheDay", std::move(store));
    provider.persistentContainer->loadPersistentStores();
    provider.persistentContainer->viewContext.mergePolicy = MergePolicy::propertyObjectTrump;
    provider.persistentContainer->viewContext.automaticallyMergesChangesFromParent = true;
    return provider;
}

DiscoverEntry DiscoverProvider::placeholder(const widgethost::TimelineProviderContext&) const {
    DiscoverEntry entry = entryWithTexts();
    entry.date = foundation::Clock::now();
    entry.words = thumbnailsData;
    entry.discoveredCount = sampleDiscoveredCount;
    return entry;
}

void DiscoverProvider::getSnapshot(const ConfigurationIntent& configuration,
                                   const widgethost::TimelineProviderContext& context,
                                   const widgethost::Completion<DiscoverEntry>& completion) const {
    DiscoverEntry entry = placeholder(context);
    entry.configuration = configuration;
    completion(std::move(entry));
}

void DiscoverProvider::getTimeline(
    const ConfigurationIntent& configuration, const widgethost::TimelineProviderContext&,
    const widgethost::Completion<widgethost::Timeline<DiscoverEntry>>& completion) const {
    DiscoverEntry entry = entryWithTexts();
    try {
        entry.words = drawDiscoveredWords();
    } catch (const std::exception&) {
        entry.words.clear();
    }
    entry.discoveredCount = static_cast<int>(entry.words.size());
    const foundation::Date reload = fiveMinutesLater(foundation::Clock::now());
    entry.date = reload;
    entry.configuration = configuration;

    widgethost::Timeline<DiscoverEntry> timeline;
    timeline.entries.push_back(std::move(entry));
    timeline.policy = widgethost::TimelineReloadPolicy::after(reload);
    completion(std::move(timeline));
}

}  // namespace wotd
