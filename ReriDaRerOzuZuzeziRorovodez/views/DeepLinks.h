#pragma once

// The URLs a tap on a widget opens in the main application: scheme "widget", empty host. The
// extension only builds them; lemmas are appended exactly as stored (no escaping, case change or
// trimming), so a built text may not parse as a URL; withWidgetURL and withLink then leave the
// element without one.

#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "platform/ui/Element.h"

namespace wotd {

struct DeepLink {
    static constexpr std::string_view todaySmall = "widget:///today_s";
    static constexpr std::string_view todayMedium = "widget:///today_m";
    static constexpr std::string_view todayLarge = "widget:///today_l";
    static constexpr std::string_view todayClassic = "widget:///today_classic";
    static constexpr std::string_view card1 = "widget:///card1";
    static constexpr std::string_view card2 = "widget:///card2";
    static constexpr std::string_view card3 = "widget:///card3";
    static constexpr std::string_view card4 = "widget:///card4";
    static constexpr std::string_view lockedPrefix = "widget:///locked-";
    static constexpr std::string_view discoverPrefix = "widget:///discover-";
    // Appended to discoverPrefix when the discover entry has no word.
    static constexpr std::string_view discoverEmptyLemma = "test";
};

// "widget:///discover-" followed by `lemma`: the link of one discovered word.
std::string discoverWordLink(std::string_view lemma);

// The widget URL of the discover widget: the link of its first word, or of "test" when `entry.words`
// is empty. Works on any entry with a `words` list of records that have a `lemma`.
template <class Entry>
requires requires(const Entry& e) {
    e.words.empty();
    std::string_view(e.words.front().lemma);
}
std::string discoverLink(const Entry& entry) {
    return discoverWordLink(entry.words.empty() ? DeepLink::discoverEmptyLemma
                                                : std::string_view(entry.words.front().lemma));
}

// "widget:///locked-" followed by the payload's lemma ("widget:///locked-" for an empty lemma).
std::string lockedWordLink(const WotDWidgetDTO& payload);

// `content` with the widget URL `urlText`, or `content` unchanged when the text does not parse as a URL.
ui::Element withWidgetURL(const ui::Element& content, std::string_view urlText);

// `content` inside a link area opening `urlText`, or `content` unchanged when the text does not parse
// as a URL (the content is drawn in any case).
ui::Element withLink(const ui::Element& content, std::string_view urlText);

// Whether `urlText` parses as a URL.
bool isValidURLText(std::string_view urlText);

}  // namespace wotd
