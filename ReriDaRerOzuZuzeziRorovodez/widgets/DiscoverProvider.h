#pragma once

#include <memory>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ApiWord.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/PersistentContainer.h"
#include "platform/objectstore/Database.h"
#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineProvider.h"
#include "platform/widgethost/TimelineProviderContext.h"

namespace wotd {

// Answers the discover widget. Placeholder and snapshot show the three sample words with a discovered
// count of 32; a timeline draws up to three words of the user's discovered collection. Runs on the
// calling thread, calls each completion once before returning, never throws. The context is not read.
// Copies share the persistent container.
struct DiscoverProvider {
    using Entry = DiscoverEntry;
    using Intent = ConfigurationIntent;

    // Created at construction; nothing reads or writes through it.
    std::shared_ptr<PersistentContainer> persistentContainer;
    // "compunction", "halcyon", "adulterate", each with an identifier drawn at construction and no vibe.
    std::vector<ApiWord> thumbnailsData;

    DiscoverEntry placeholder(const widgethost::TimelineProviderContext& context) const;

    void getSnapshot(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<DiscoverEntry>& completion) const;

    // One entry dated at the reload date, fiveMinutesLater(now), the host asking again after it. Its words
    // are the linked words of the first collection of type `discovered`, shuffled uniformly, the first
    // min(3, n) of them; discoveredCount is their number. Without such a collection, or when the shared
    // database cannot be opened or read, no words and discoveredCount 0.
    void getTimeline(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<widgethost::Timeline<DiscoverEntry>>& completion) const;
};

// The provider with its sample words and its container named "WordOfTheDay", whose store is the file
// "WordOfTheDay.sqlite" in the group container of "group.com.quenlo.en.v2". Loading the store creates
// that file as an empty SQLite database when missing; a failure (no container, unwritable folder) is
// ignored.
DiscoverProvider makeDiscoverProvider();

// A discover word from a dictionary word: a new identifier, its lemma, and the text and part-of-speech
// label of its first definition (both empty, the label present, when it has none); no vibe.
ApiWord makeApiWord(const objectstore::Database& db, const WordObject& word);

}  // namespace wotd
