#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenEntryView.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/AccessibilityLabels.h"

#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/views/DeepLinks.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"

namespace wotd {

using ui::Text;
using ui::TextAlignment;

std::string lockscreenTitleText(const WotDWidgetDTO& word) {
    return word.lemma.empty() ? "shucks!" : word.lemma;
}

std::string lockscreenDefinitionText(const WotDWidgetDTO& word) {
    return word.definition.empty() ? "what\u2019s today\u2019s word? \u2014 tap here to see it"
                                   : word.definition;
}

namespace {

struct RectangularOptions {
    std::optional<double> titleMinimumScaleFactor;  // absent: the title is cut without shrinking
    std::string widgetURL;
};

ui::Element rectangular(const WotDWidgetDTO& word, const RectangularOptions& options,
                        const ui::Environment& environment) {
    ui::Element title = Text::verbatim(lockscreenTitleText(word))
                            .font(charterBold(20))
                            .lineSpacing(0.5)
                            .foregroundColor(PlatformColors::white())
                            .lineLimit(1);
    if (options.titleMinimumScaleFactor) title = title.minimumScaleFactor(*options.titleMinimumScaleFactor);

    const ui::Element definition =
        (Text::verbatim(word.partOfSpeech + " ").italic().foregroundColor(PlatformColors::white50()) +
         Text::verbatim(lockscreenDefinitionText(word)))
            .font(systemFont(12))
            .foregroundColor(PlatformColors::white())
            .multilineTextAlignment(TextAlignment::center)
            .lineLimit(2)
            .lineSpacing(1);

    const ui::Element content =
        ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0}, {title, definition})
            .offset(0, -2)
            .accessibilityLabel(
                wordLabel(lockscreenTitleText(word), word.partOfSpeech, lockscreenDefinitionText(word)));
    return applyWidgetBackground(withWidgetURL(content, options.widgetURL), PlatformColors::clear(),
                                 environment);
}

ui::Element notImplemented(const WotDWidgetDTO& word) {
    return ui::VStack({Text::localized("Not implemented"),
                       ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 1},
                                  {ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 2},
                                              {Text::verbatim(word.lemma)
                                                   .font(charterBold(16))
                                                   .foregroundColor(PlatformColors::white())
                                                   .lineLimit(1),
                                               Text::verbatim(word.partOfSpeech)
                                                   .font(systemFont(8))
                                                   .italic()
                                                   .foregroundColor(PlatformColors::white())
                                                   .opacity(0.5)
                                                   .lineLimit(1)}),
                                   Text::verbatim(word.definition)
                                       .font(systemFont(10))
                                       .multilineTextAlignment(TextAlignment::center)
                                       .lineLimit(2)
                                       .lineSpacing(1)})});
}

}  // namespace

ui::Element LockscreenEntryView::body(const ui::Environment& environment) const {
    if (family != widgethost::WidgetFamily::accessoryRectangular) return notImplemented(entry.word);
    return rectangular(entry.word, {.widgetURL = std::string(DeepLink::todaySmall)}, environment);
}

ui::Element LockscreenRanodmEntryView::body(const ui::Environment& environment) const {
    if (family != widgethost::WidgetFamily::accessoryRectangular) return notImplemented(entry.word);
    return rectangular(entry.word, {.titleMinimumScaleFactor = 0.5, .widgetURL = lockedWordLink(entry.word)},
                       environment);
}

}  // namespace wotd
