#include "ReriDaRerOzuZuzeziRorovodez/views/DiscoverWidgetEntryView.h"

#include <algorithm>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/views/ClassicWordOfTheDayEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DeepLinks.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/WordInfoView.h"
#include "platform/foundation/URL.h"

namespace wotd {

using ui::Edges;
using ui::FontDesign;
using ui::FontWeight;
using ui::Text;
using ui::TextAlignment;
using widgethost::WidgetFamily;

std::string discoverRowLink(std::string_view lemma) {
    // Kept as stored only when the whole lemma ends up in the path: "#" or "?" would cut it short.
    const std::string asStored = discoverWordLink(lemma);
    const auto url = foundation::URL::parse(asStored);
    if (url && !url->query() && !url->fragment() &&
        url->percentEncodedPath() == "/discover-" + std::string(lemma))
        return asStored;
    return discoverWordLink(foundation::percentEncodePathComponent(lemma));
}

namespace {

struct FamilyMetrics {
    double headerFontSize;     // title and count
    double capsulePadding;     // leading and trailing, around the count
    double emptyFontSize;      // both texts of the empty state
    double bodyBottomPadding;  //
};

FamilyMetrics metrics(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return {13, 5, 15, 8};
        case WidgetFamily::systemMedium:
            return {15, 4, 17, 8};
        default:
            return {15, 4, 17, 12};
    }
}

ui::Element fill(const ui::Element& element, ui::Alignment alignment) {
    return element.flexibleFrame({.minWidth = 0,
                                  .maxWidth = ui::infinity,
                                  .minHeight = 0,
                                  .maxHeight = ui::infinity,
                                  .alignment = alignment});
}

ui::Element wordBlock(const ApiWord& word) {
    return WordInfoView{
        .lemma = word.lemma, .partOfSpeech = word.partOfSpeech.value_or(""), .meaning = word.meaning}
        .body();
}

ui::Element firstWordBlock(const DiscoverEntry& entry) {
    return entry.words.empty() ? WordInfoView{}.body() : wordBlock(entry.words.front());
}

ui::Element header(const DiscoverEntry& entry, WidgetFamily family, const FamilyMetrics& m) {
    const ui::Element title = Text::verbatim(entry.reservedTitle)
                                  .foregroundColor(namedColor(ColorName::textTretiary))
                                  .font(systemFont(m.headerFontSize, FontWeight::bold))
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.5)
                                  .textCase(ui::TextCase::uppercase);
    const ui::Element count = Text::verbatim(std::to_string(entry.discoveredCount))
                                  .padding(Edges::leading | Edges::trailing, m.capsulePadding)
                                  .foregroundColor(namedColor(ColorName::accentColor))
                                  .font(systemFont(m.headerFontSize, FontWeight::bold, FontDesign::rounded))
                                  .background(namedColor(ColorName::cardPrimary),
                                              ui::BackgroundOptions{.ignoresSafeAreaEdges = Edges::all})
                                  .clipShape(ui::Capsule(ui::CornerStyle::continuous));

    const ui::Element row = family == WidgetFamily::systemSmall
                                ? ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                                             {title, ui::Spacer(), count})
                                : ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4},
                                             {title, count, ui::Spacer(), logoMark()});
    return row.padding(Edges::top | Edges::leading | Edges::trailing, 16).padding(Edges::bottom, 8);
}

ui::Element emptyState(const DiscoverEntry& entry, const FamilyMetrics& m) {
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 8},
                      {Text::verbatim(entry.reservedInfoTitle)
                           .font(systemFont(m.emptyFontSize, FontWeight::semibold))
                           .foregroundColor(namedColor(ColorName::textSecondary))
                           .multilineTextAlignment(TextAlignment::center),
                       Text::verbatim(entry.reservedInfoSubtitle)
                           .font(systemFont(m.emptyFontSize))
                           .foregroundColor(namedColor(ColorName::accentColor))
                           .multilineTextAlignment(TextAlignment::center)});
}

// A separator follows a row whose word is first found at position 0 or 1 of the list.
bool hasSeparatorAfter(const std::vector<ApiWord>& words, const ApiWord& word) {
    const auto position = std::find(words.begin(), words.end(), word) - words.begin();
    return position == 0 || position == 1;
}

std::vector<ui::Element> separator() {
    const ui::Element gap = ui::Spacer().flexibleFrame({.minHeight = 8, .maxHeight = 16});
    return {gap, ui::Divider().padding(Edges::leading, 16), gap};
}

ui::Element wordRows(const std::vector<ApiWord>& words) {
    std::vector<ui::Element> rows;
    for (const ApiWord& word : words) {
        rows.push_back(withLink(wordBlock(word), discoverRowLink(word.lemma)));
        if (hasSeparatorAfter(words, word)) {
            for (ui::Element& part : separator()) rows.push_back(std::move(part));
        }
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows));
}

ui::Element content(const DiscoverEntry& entry, WidgetFamily family, const FamilyMetrics& m) {
    if (entry.discoveredCount <= 0) return emptyState(entry, m);
    switch (family) {
        case WidgetFamily::systemSmall:
            return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                              {firstWordBlock(entry)});
        case WidgetFamily::systemMedium:
            return fill(ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                                   {firstWordBlock(entry)}),
                        ui::Alignment::top);
        default:
            return fill(wordRows(entry.words), ui::Alignment::top);
    }
}

}  // namespace

ui::Element DiscoverWidgetEntryView::body(const ui::Environment& environment) const {
    const FamilyMetrics m = metrics(family);
    const ui::Element body =
        fill(ui::Group({content(entry, family, m)}).padding(Edges::bottom, m.bodyBottomPadding),
             ui::Alignment::center);
    const ui::Element layers =
        ui::ZStack({.alignment = ui::Alignment::center},
                   {namedColor(ColorName::widgetBackground),
                    ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                               {header(entry, family, m), body})});
    return applyWidgetBackground(withWidgetURL(layers, discoverLink(entry)), widgetBackground, environment);
}

}  // namespace wotd
