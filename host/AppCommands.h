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
//   app seed                  sample words, illustrations and shared preferences
int runApp(const std::vector<std::string>& arguments, std::ostream& out);

// The words `app seed` writes, oldest first; the last is today's word.
struct SampleWord {
    const char* lemma;
    const char* partOfSpeech;
    const char* definition;
    const char* example;
};
const std::vector<SampleWord>& sampleWords();

// The illustration address `app seed` records for a word.
std::string sampleIllustrationURL(const std::string& lemma);

}  // namespace host
