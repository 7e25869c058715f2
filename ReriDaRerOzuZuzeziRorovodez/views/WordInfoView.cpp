#include "ReriDaRerOzuZuzeziRorovodez/views/WordInfoView.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/AccessibilityLabels.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"

namespace wotd {

using ui::Edges;
using ui::HorizontalAlignment;
using ui::Text;
using ui::TextAlignment;
using ui::VerticalAlignment;

ui::Text definitionLine(const std::string& partOfSpeech, const std::string& meaning) {
    return (Text::verbatim(partOfSpeech + " ").italic().foregroundColor(namedColor(ColorName::dictPos)) +
            Text::verbatim(meaning))
        .foregroundColor(namedColor(ColorName::textPrimary));
}

ui::Element WordInfoViewExtended::body() const {
    const bool small = family == widgethost::WidgetFamily::systemSmall;

    std::vector<ui::Element> lines;
    lines.push_back(ui::HStack({.alignment = VerticalAlignment::center, .spacing = 4},
                               {Text::verbatim(lemma)
                                    .foregroundColor(namedColor(ColorName::textPrimary))
                                    .tracking(-0.4)
                                    .font(charterBold(small ? 23 : 28))
                                    .minimumScaleFactor(0.1)
                                    .lineLimit(1),
                                ui::Spacer()})
                        .frame({.height = small ? 28.0 : 34.0}));
    lines.push_back(definitionLine(partOfSpeech, meaning)
                        .font(systemFont(small ? 15 : 18))
                        .multilineTextAlignment(TextAlignment::leading)
                        .lineLimit(5)
                        .lineSpacing(small ? 2 : 3));
    if (vibe && !vibe->empty()) {
        lines.push_back(Text::verbatim(*vibe)
                            .foregroundColor(namedColor(ColorName::dictExample))
                            .font(charterRoman(17))
                            .multilineTextAlignment(TextAlignment::leading)
                            .lineLimit(6)
                            .lineSpacing(5)
                            .offset(0, 4));
    }
    std::string label = wordLabel(lemma, partOfSpeech, meaning);
    if (vibe && !vibe->empty()) label += ". Example: " + *vibe;
    return ui::VStack({.alignment = HorizontalAlignment::leading, .spacing = small ? 2.0 : 4.0},
                      std::move(lines))
        .padding(Edges::horizontal, 16)
        .accessibilityLabel(std::move(label));
}

ui::Element WordInfoView::body() const {
    return ui::VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                      {ui::HStack({.alignment = VerticalAlignment::center, .spacing = 4},
                                  {Text::verbatim(lemma)
                                       .foregroundColor(namedColor(ColorName::textPrimary))
                                       .font(charterBold(28))
                                       .tracking(-0.4)
                                       .lineLimit(1)
                                       .minimumScaleFactor(0.1)
                                       .frame({.height = 28}),
                                   ui::Spacer()})
                           .frame({.height = 28}),
                       definitionLine(partOfSpeech, meaning)
                           .font(systemFont(15))
                           .multilineTextAlignment(TextAlignment::leading)
                           .lineLimit(4)
                           .lineSpacing(4)})
        .padding(Edges::horizontal, 16)
        .accessibilityLabel(wordLabel(lemma, partOfSpeech, meaning));
}

}  // namespace wotd
