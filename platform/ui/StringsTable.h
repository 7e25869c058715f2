#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Element.h"

namespace ui {

// Translations of localisable text keys: a JSON object {"key": "translation", ...} per locale,
// stored as `<dir>/<locale>.json` (e.g. strings/en_US.json, strings/en.json).
class StringsTable {
  public:
    StringsTable() = default;
    explicit StringsTable(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}

    // The table for `locale` ("en_US"): the language-only file ("en.json") overlaid with the
    // locale's own file ("en_US.json"). Missing or unparsable files contribute nothing; entries whose
    // value is not a string are skipped.
    static StringsTable load(const std::filesystem::path& directory, const std::string& locale);

    // The translation of `key`, or the key itself when the table has none.
    const std::string& lookup(const std::string& key) const;

    // Looks `key` up and, when arguments are given, substitutes them into the printf-style
    // directives of the translation (see formatLocalized).
    std::string localized(const std::string& key, const std::vector<TextArgument>& arguments) const;

  private:
    std::map<std::string, std::string> entries_;
};

// Substitutes arguments into a printf-style format: %d %i %ld %lld %u %lu %llu (integers), %f %.Nf %g
// (doubles), %@ and %s (text), %% and positional forms (%2$@). A number given for %@ is written as
// text; a double given for an integer directive is truncated. A directive without a matching
// argument, or one not listed here, is copied unchanged.
std::string formatLocalized(const std::string& format, const std::vector<TextArgument>& arguments);

}  // namespace ui
