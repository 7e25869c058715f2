#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/CommandContext.h"

namespace host {

// The main-application stand-in. Every command checks its arguments before it writes; a refused one
// throws UsageError and writes nothing; reading commands create nothing (no container, no file) on a root
// without data.
//   app seed [--force]        a sample container: forty days of words of the day up to now with their
//                             dictionary entries and illustrations, streaks with gaps and a restored
//                             day, progress-streak sessions, a discovered collection, a user, and the
//                             shared preferences; an error when the root already holds shared data,
//                             unless --force (which replaces the objects of the classes it writes)
//   app pref set|get|list|delete  the shared preference suite; set says what it stored
//   app image add|list|remove     widget images (add: a decodable PNG, JPEG or WebP up to the widget image
//                                 limit, stored under the name the widgets look up for URL; says where)
//   app put|get|delete        objects by class and property name (host/ObjectCommands.h)
int execute(const SeedSample& command, CommandContext& context);
int execute(const SetPreference& command, CommandContext& context);
int execute(const GetPreference& command, CommandContext& context);
int execute(const ListPreferences& command, CommandContext& context);
int execute(const DeletePreference& command, CommandContext& context);
int execute(const AddImage& command, CommandContext& context);
int execute(const ListImages& command, CommandContext& context);
int execute(const RemoveImage& command, CommandContext& context);

// `app seed`, its summary line on `out` (the demo seeds through it).
int seedSample(const SeedSample& command, std::ostream& out);

// The words `app seed` writes, oldest first; the last is today's word.
struct SampleWord {
    const char* lemma;
    const char* partOfSpeech;
    const char* definition;
    const char* example;
};
const std::vector<SampleWord>& sampleWords();

// The illustration address `app seed` records for a word ("large"); the widgets look its picture up under
// the address ending in "widget".
std::string sampleIllustrationURL(const std::string& lemma, const std::string& size = "widget");

// True when the container root in effect already holds what `app seed` writes: a file in the image
// container, or words, streaks, progress streaks, collections or a user in the shared database (which
// is opened, and so migrated, when it exists; a missing one is not created). Throws objectstore::Error
// when the database cannot be opened.
bool hasSharedData();

}  // namespace host
