#include "ReriDaRerOzuZuzeziRorovodez/views/ClassicWordOfTheDayEntryView.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/DeepLinks.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/WordInfoView.h"

namespace wotd {

using widgethost::WidgetFamily;

ui::Element logoMark() {
    return namedImage(ImageName::imgLogo)
        .foregroundColor(namedColor(ColorName::headlineSecondary))
        .opacity(0.5)
        .frame({.width = 24, .height = 24});
}

ui::Element ClassicWordOfTheDayEntryView::body(const ui::Environment& environment) const {
    const WotDWidgetDTO& word = entry.word;
    const ui::Element background = namedColor(ColorName::widgetBackground);

    if (family == WidgetFamily::systemSmall) {
        const WordInfoViewExtended block{.family = WidgetFamily::systemSmall,
                                         .lemma = word.lemma,
                                         .partOfSpeech = word.partOfSpeech,
                                         .meaning = word.definition,
                                         .vibe = std::string()};
        const ui::Element content =
            ui::ZStack({.alignment = ui::Alignment::topTrailing},
                       {ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                                   {ui::Spacer(), block.body(), ui::Spacer()})});
        return withWidgetURL(applyWidgetBackground(content, background, environment), DeepLink::todayClassic);
    }

    const bool large = family != WidgetFamily::systemMedium;
    const WordInfoViewExtended block{.family = large ? WidgetFamily::systemLarge : WidgetFamily::systemMedium,
                                     .lemma = word.lemma,
                                     .partOfSpeech = word.partOfSpeech,
                                     .meaning = word.definition,
                                     .vibe = large ? word.vibe : std::string()};
    const ui::Element content =
        ui::ZStack({.alignment = ui::Alignment::topTrailing},
                   {ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                               {ui::Spacer(), block.body(), ui::Spacer()})
                        .padding(ui::Edges::horizontal, 16),
                    logoMark().padding(16)});
    return applyWidgetBackground(withLink(content, DeepLink::todayClassic), background, environment);
}

}  // namespace wotd
