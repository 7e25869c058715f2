/*
 * Loads a flat key-to-string table from JSON files for a locale and fills printf-style directives
 * in the looked-up strings with arguments. load merges the language file first and then the
 * full-locale file, so regional entries override the base ones. lookup falls back to the key
 * itself, and localized formats only when there are arguments. formatLocalized walks the format
 * once, copying plain text, filling sequential or positional directives, and leaving directives it
 * cannot fill exactly as written.
 */
#include "platform/ui/StringsTable.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/foundation/JSONReader.h"

namespace ui {

namespace {

// A missing or unreadable file, JSON that does not parse, or a non-object root adds nothing;
// non-string values are skipped, and keys already present are overwritten.
void mergeFile(const std::filesystem::path& file, std::map<std::string, std::string>& into) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    const auto root = foundation::JSONReader{}.read(text.str());
    if (!root || !root->is_object()) return;
    for (const auto& [key, value] : root->items()) {
        if (value.is_string()) into[key] = value.get<std::string>();
    }
}

// %g keeps six significant digits, so 2.5 gives "2.5" and 1234567.0 gives "1.23457e+06".
std::string numberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

StringsTable StringsTable::load(const std::filesystem::path& directory, const std::string& locale) {
    std::map<std::string, std::string> entries;
    // Cuts at the first '_' or '-', so "pt_BR" gives "pt"; a locale without either is its own
    // language, and only one file is read.
    const auto language = locale.substr(0, locale.find_first_of("_-"));
    mergeFile(directory / (language + ".json"), entries);
    if (language != locale) mergeFile(directory / (locale + ".json"), entries);
    return StringsTable(std::move(entries));
}

const std::string& StringsTable::lookup(const std::string& key) const {
    const auto it = entries_.find(key);
    // When the key is absent the reference is to the caller's key, so it must not outlive that
    // string.
    return it == entries_.end() ? key : it->second;
}

std::string StringsTable::localized(const std::string& key,
                                    const std::vector<TextArgument>& arguments) const {
    const std::string& format = lookup(key);
    // With no arguments the text is returned unparsed, so a "%%" in it stays doubled.
    return arguments.empty() ? format : formatLocalized(format, arguments);
}

std::string formatLocalized(const std::string& format, const std::vector<TextArgument>& arguments) {
    std::string out;
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[n$][.precision][length]conversion
        std::size_t j = i + 1;
        std::optional<std::size_t> position;
        std::size_t digitsEnd = j;
        while (digitsEnd < format.size() && std::isdigit(static_cast<unsigned char>(format[digitsEnd])))
            ++digitsEnd;
        // Only digits followed by '$' are a position: "%2$@" takes index 1, while "%5d" reads '5'
        // as the conversion and is copied unchanged.
        if (digitsEnd > j && digitsEnd < format.size() && format[digitsEnd] == '$') {
            position = std::stoul(format.substr(j, digitsEnd - j));
            j = digitsEnd + 1;
        }
        std::string precision;
        if (j < format.size() && format[j] == '.') {
            std::size_t k = j + 1;
            while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k]))) ++k;
            precision = format.substr(j, k - j);
            j = k;
        }
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'q')) ++j;
        // A directive cut off by the end of the format is copied out as it stands.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        const char conversion = format[j];
        const std::string directive = format.substr(i, j + 1 - i);
        const std::size_t index = position ? *position - 1 : nextArgument;
        const bool known = std::string_view("diufgs@").find(conversion) != std::string_view::npos;
        // Position 0 is tested before its index is used, because 0 - 1 wraps; an unknown
        // conversion or a missing argument leaves the directive as text, e.g. "%3$@" with two
        // arguments.
        if (!known || (position && *position == 0) || index >= arguments.size()) {
            out += directive;
            i = j + 1;
            continue;
        }
        // Positional directives do not advance the counter, so "%2$@ %@" uses the second argument,
        // then the first.
        if (!position) ++nextArgument;
        const TextArgument& argument = arguments[index];
        switch (conversion) {
            case 'd':
            case 'i':
            case 'u': {
                long long value = 0;
                if (const auto* n = std::get_if<long long>(&argument))
                    value = *n;
                else if (const auto* d = std::get_if<double>(&argument))
                    value = static_cast<long long>(*d);
                else {
                    out += std::get<std::string>(argument);
                    break;
                }
                out += std::to_string(value);
                break;
            }
            case 'f':
            case 'g': {
                double value = 0;
                if (const auto* n = std::get_if<long long>(&argument))
                    value = static_cast<double>(*n);
                else if (const auto* d = std::get_if<double>(&argument))
                    value = *d;
                else {
                    out += std::get<std::string>(argument);
                    break;
                }
                char buffer[128];
                // Length modifiers are dropped and only the precision kept: "%.2lf" becomes
                // "%.2f", giving "3.14" for 3.14159.
                const std::string format = "%" + precision + conversion;
                std::snprintf(buffer, sizeof buffer, format.c_str(), value);
                out += buffer;
                break;
            }
            default:  // '@', 's'
                // Strings go in as they are, integers in decimal, and doubles through numberText.
                if (const auto* s = std::get_if<std::string>(&argument))
                    out += *s;
                else if (const auto* n = std::get_if<long long>(&argument))
                    out += std::to_string(*n);
                else
                    out += numberText(std::get<double>(argument));
        }
        i = j + 1;
    }
    return out;
}

}  // namespace ui
