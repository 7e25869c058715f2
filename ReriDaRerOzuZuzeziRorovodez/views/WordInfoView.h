#pragma once

// The two word blocks: lemma in the serif face over a definition line (italic part of speech, then the
// meaning). WordInfoViewExtended is the classic widget's block, sized by family and with an optional
// example line; WordInfoView is the smaller block of the discover widget. Texts are drawn as given:
// an empty lemma leaves an empty first line of the fixed height.

#include <optional>
#include <string>

#include "platform/ui/Element.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

struct WordInfoViewExtended {
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;  // small, or any other size
    std::string lemma;
    std::string partOfSpeech;  // short label as stored ("n.")
    std::string meaning;
    std::optional<std::string> vibe;  // example line; absent or empty draws none

    ui::Element body() const;
};

struct WordInfoView {
    std::string lemma;
    std::string partOfSpeech;
    std::string meaning;

    ui::Element body() const;
};

// The definition line of both blocks: `partOfSpeech` and one space, italic in "dict-pos", followed by
// `meaning`; the whole text in "text-primary".
ui::Text definitionLine(const std::string& partOfSpeech, const std::string& meaning);

}  // namespace wotd
