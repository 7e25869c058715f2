#pragma once

#include <string>
#include <string_view>

namespace widgethost {

// A text to be looked up in the extension's string tables. The key is also the text shown when
// no translation exists.
struct LocalizedStringKey {
    std::string key;

    LocalizedStringKey() = default;
    LocalizedStringKey(const char* text) : key(text) {}
    LocalizedStringKey(std::string text) : key(std::move(text)) {}
    LocalizedStringKey(std::string_view text) : key(text) {}

    friend bool operator==(const LocalizedStringKey&, const LocalizedStringKey&) = default;
};

}  // namespace widgethost
