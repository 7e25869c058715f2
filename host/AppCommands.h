#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// `app ...`: the main-application stand-in. `arguments` start after "app". Writes only when every
// argument checks out; throws UsageError (nothing written) otherwise.
//   app pref set KEY (--string S | --data-file F | --bool true|false)
//   app pref get KEY          prints the stored text, bytes or true/false; error when unset
//   app image add URL FILE    stores FILE (a decodable PNG, JPEG or WebP up to the widget image limit)
//                             in the image container under the name the widgets look up for URL
//   app seed [--force]        a sample container: forty days of words of the day up to now with their
//                             dictionary entries and illustrations, streaks with gaps and a restored
//                             day, progress-streak sessions, a discovered collection, a user, and the
//                             shared preferences; an error when the root already holds shared data,
//                             unless --force (which replaces the objects of the classes it writes)
//   app put|get|delete        objects by class and property name (host/ObjectCommands.h)
int runApp(const std::vector<std::string>& arguments, std::ostream& out);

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
