#include "ReriDaRerOzuZuzeziRorovodez/views/WordOfTheDayWidgetEntryView.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/AccessibilityLabels.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DeepLinks.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/HintIcon.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkBackgroundImage.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkCardImage.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkStateCardImage.h"
#include "platform/foundation/Clock.h"

namespace wotd {

using widgethost::WidgetFamily;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The text colours, switched by whether today's word is opened.
struct Palette {
    ui::Color primary;    // lemma, count, weekday letters
    ui::Color secondary;  // part of speech and meaning

    static Palette of(bool opened) {
        if (opened) return {PlatformColors::white(), PlatformColors::white50()};
        return {SharedColors::accentSecondary(), SharedColors::accentSecondary50()};
    }
};

// Sizes of the streak badge per family.
struct BadgeMetrics {
    double fireSize;
    double countSize;
};
constexpr BadgeMetrics smallBadge{32, 25};
constexpr BadgeMetrics stripBadge{18, 14};

// What the week strip reads from the shared database while it is drawn.
struct StripContext {
    std::optional<std::string> firstStreakShortDate;
    std::string today;
};

std::optional<std::string> readFirstStreakShortDate() {
    try {
        return StreakRepository::shared().firstStreakShortDate();
    } catch (...) {
        return std::nullopt;
    }
}

bool readIsDayRestorable(const std::string& shortDate) {
    try {
        return ProgressStreakRepository::shared().isDayRestorable(shortDate);
    } catch (...) {
        return false;
    }
}

std::string readFireImageName(const WotDEntry::Hint& hint) {
    try {
        return std::string(hintIconName(hint));
    } catch (...) {
        return std::string(fireImageName(hint.current, false));
    }
}

ui::Element streakBadge(const WotDEntry& entry, const Palette& palette, BadgeMetrics metrics) {
    const ui::Element fire = namedImage(readFireImageName(entry.hint))
                                 .resizable()
                                 .scaledToFill()
                                 .frame({.width = metrics.fireSize, .height = metrics.fireSize});
    const ui::Element count = ui::Text::localized("%lld", {static_cast<long long>(entry.userStreakCount)})
                                  .font(systemFont(metrics.countSize, ui::FontWeight::semibold))
                                  .foregroundColor(palette.primary)
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.5);
    return ui::VStack({.alignment = streakBadgeAlignment(entry.userStreakCount), .spacing = 4}, {fire, count})
        .accessibilityLabel(streakLabel(entry.userStreakCount));
}

ui::Element indicatorElement(DayIndicator indicator) {
    switch (indicator) {
        case DayIndicator::none:
            return ui::EmptyView();
        case DayIndicator::beforeFirstStreak:
            return ui::Circle().fill(SharedColors::accentPrimaryTint());
        case DayIndicator::today:
            return ui::Circle().stroke(
                SharedColors::orange500(),
                {.lineWidth = 0.8, .lineCap = ui::LineCap::butt, .lineJoin = ui::LineJoin::miter});
        case DayIndicator::streakDay:
            return namedImage(ImageName::icStreakDay).resizable().scaledToFit();
        case DayIndicator::savedStreak:
            return namedImage(ImageName::icSavedStreak).resizable().scaledToFit();
        case DayIndicator::lost:
            return ui::Element(PlatformColors::clear());
        case DayIndicator::open:
            return ui::Circle().stroke(SharedColors::yellow500(), {.lineWidth = 0.8,
                                                                   .lineCap = ui::LineCap::round,
                                                                   .lineJoin = ui::LineJoin::miter,
                                                                   .dash = {3, 3}});
    }
    return ui::EmptyView();
}

DayIndicator indicatorOf(const WeekDayStreak& cell, const StripContext& context) {
    return dayIndicator(cell, context.firstStreakShortDate, context.today, readIsDayRestorable);
}

ui::Element dayCell(const WeekDayStreak& cell, const StripContext& context, const Palette& palette) {
    const ui::Element letter = ui::Text::verbatim(cell.weekday)
                                   .font(systemFont(12, ui::FontWeight::semibold))
                                   .foregroundColor(palette.primary)
                                   .frame({.width = 16, .height = 16});
    const DayIndicator indicator = indicatorOf(cell, context);
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 4},
                      {letter, indicatorElement(indicator).frame({.width = 16, .height = 16})});
}

// One cell per day of the grid, in list order; a day key met twice (the long day of a clock change) is
// drawn once, as the first cell that carries it.
ui::Element weekStrip(const WotDEntry& entry, const Palette& palette) {
    const StripContext context{readFirstStreakShortDate(), shortDate(foundation::Clock::now())};
    std::vector<ui::Element> cells;
    std::vector<std::pair<std::string, DayIndicator>> spoken;
    std::set<std::string> drawn;
    for (const WeekDayStreak& cell : entry.streakGrid) {
        if (!drawn.insert(cell.shortDate).second) continue;
        cells.push_back(dayCell(cell, context, palette));
        spoken.emplace_back(cell.shortDate, indicatorOf(cell, context));
    }
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4}, std::move(cells))
        .flexibleFrame({.maxWidth = infinity, .alignment = ui::Alignment::leading})
        .accessibilityLabel(weekLabel(spoken));
}

ui::Element stripWithBadge(const WotDEntry& entry, const Palette& palette) {
    return ui::HStack({.alignment = ui::VerticalAlignment::center},
                      {weekStrip(entry, palette), streakBadge(entry, palette, stripBadge)});
}

// A filler word (no word stored yet) has neither lemma nor meaning; its part of speech alone would
// label nothing.
bool hasNoWord(const WidgetWord& word) {
    return word.lemma.empty() && word.meaning.empty();
}

// The lemma and definition of a word, read as the word; a filler word has nothing to read.
ui::Element labelledAsWord(const ui::Element& texts, const WidgetWord& word) {
    if (hasNoWord(word)) return texts;
    return texts.accessibilityLabel(wordLabel(word.lemma, word.partOfSpeech, word.meaning));
}

// The abbreviation and the meaning of a word as one text; empty for a filler word.
ui::Text definitionText(const WidgetWord& word) {
    if (hasNoWord(word)) return ui::Text::verbatim("");
    return ui::Text::localized(std::string(abbreviation(word.partOfSpeech)) + " ") +
           ui::Text::verbatim(word.meaning);
}

ui::Element backgroundOf(const WidgetWord& word, const ui::Environment& environment) {
    return NetworkBackgroundImage{word}.body(environment);
}

ui::Element smallLayout(const WotDEntry& entry, const WidgetWord& word, const ui::Environment& environment) {
    const Palette palette = Palette::of(word.isOpened);
    const ui::Element card =
        NetworkCardImage{word, 6}
            .body(environment)
            .frame({.width = 55, .height = 84.7, .alignment = ui::Alignment::leading})
            .flexibleFrame(
                {.maxWidth = infinity, .maxHeight = infinity, .alignment = ui::Alignment::leading});
    const ui::Element badge =
        streakBadge(entry, palette, smallBadge)
            .flexibleFrame(
                {.maxWidth = infinity, .maxHeight = infinity, .alignment = ui::Alignment::topTrailing});
    const ui::Text lemmaRun = ui::Text::localized(word.lemma + " - ")
                                  .font(systemFont(15, ui::FontWeight::semibold))
                                  .foregroundColor(palette.primary);
    const ui::Text abbreviationRun = ui::Text::localized(std::string(abbreviation(word.partOfSpeech)) + " ")
                                         .font(systemFont(15, ui::FontWeight::semibold))
                                         .foregroundColor(palette.secondary);
    const ui::Text meaningRun = ui::Text::verbatim(word.meaning)
                                    .font(systemFont(15, ui::FontWeight::semibold))
                                    .foregroundColor(palette.secondary);
    // Without a word there is nothing to write, not even the separator.
    const ui::Element text =
        hasNoWord(word) ? ui::EmptyView()
                        : (lemmaRun + abbreviationRun + meaningRun)
                              .lineLimit(2)
                              .multilineTextAlignment(ui::TextAlignment::leading)
                              .accessibilityLabel(wordLabel(word.lemma, word.partOfSpeech, word.meaning));

    const ui::Element content = ui::ZStack(
        {.alignment = ui::Alignment::center},
        {ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                    {ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 12}, {card, badge}),
                     ui::Spacer().frame({.height = 8}),
                     ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {text})})
             .flexibleFrame({.minWidth = 0,
                             .maxWidth = infinity,
                             .minHeight = 0,
                             .maxHeight = infinity,
                             .alignment = ui::Alignment::topLeading})
             .padding(ui::Edges::horizontal, 16)
             .padding(ui::Edges::vertical, 14)});
    return withWidgetURL(applyWidgetBackground(content, backgroundOf(word, environment), environment),
                         DeepLink::todaySmall)
        .preferredColorScheme(ui::ColorScheme::light);
}

ui::Element mediumLayout(const WotDEntry& entry, const WidgetWord& word, const ui::Environment& environment) {
    const Palette palette = Palette::of(word.isOpened);
    const ui::Element card = NetworkCardImage{word, 8}
                                 .body(environment)
                                 .frame({.width = 80, .height = 123.2, .alignment = ui::Alignment::center});
    const ui::Element lemma = ui::Text::verbatim(word.lemma)
                                  .font(systemFont(20, ui::FontWeight::semibold))
                                  .fontWeight(ui::FontWeight::bold)
                                  .tracking(-0.5)
                                  .foregroundColor(palette.primary)
                                  .frame({.height = 24});
    const ui::Element definition = definitionText(word)
                                       .font(systemFont(12, ui::FontWeight::regular))
                                       .foregroundColor(palette.secondary)
                                       .lineSpacing(4)
                                       .multilineTextAlignment(ui::TextAlignment::leading)
                                       .lineLimit(3)
                                       .minimumScaleFactor(0.4);
    const ui::Element details = ui::VStack(
        {.alignment = ui::HorizontalAlignment::center, .spacing = 16},
        {stripWithBadge(entry, palette),
         labelledAsWord(
             ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, {lemma, definition})
                 .flexibleFrame({.maxWidth = infinity, .alignment = ui::Alignment::leading}),
             word)});
    // The link goes around the framed and padded content, so a tap anywhere on the widget opens it. The
    // background goes around it too: from 17.0 on that draws the same as around the bare content, and
    // before 17.0 it is what lets the background reach the widget's edges.
    const ui::Element content = withLink(
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 16}, {card, details})
            .flexibleFrame(
                {.maxWidth = infinity, .maxHeight = infinity, .alignment = ui::Alignment::topLeading})
            .padding(ui::Edges::all, 16),
        DeepLink::todayMedium);
    return applyWidgetBackground(content, backgroundOf(word, environment), environment);
}

// The footer card at `position` (0 = leftmost): words[4] to words[1], opening cardFeedUrl[3] to
// cardFeedUrl[0]. A missing word keeps its slot empty; a missing link leaves the card without one.
ui::Element footerCard(const WotDEntry& entry, std::size_t position, const ui::Environment& environment) {
    const std::size_t wordIndex = 4 - position;
    const std::size_t linkIndex = wordIndex - 1;
    if (wordIndex >= entry.words.size())
        return ui::Element(PlatformColors::clear()).padding(ui::Edges::horizontal, 4);
    const ui::Element card =
        NetworkStateCardImage{
            .word = entry.words[wordIndex], .cornerRadius = 6, .withSpacer = false, .firstWord = false}
            .body(environment)
            .padding(ui::Edges::horizontal, 4);
    const WidgetWord& word = entry.words[wordIndex];
    // A covered card says only what it is; an opened one names its word.
    const ui::Element labelled = card.accessibilityLabel(
        word.isOpened ? "Earlier word: " + wordLabel(word.lemma, word.partOfSpeech, word.meaning)
                      : std::string("Earlier word, not opened yet"));
    if (linkIndex >= entry.cardFeedUrl.size()) return labelled;
    return withLink(labelled, entry.cardFeedUrl[linkIndex]);
}

ui::Element cardFooter(const WotDEntry& entry, const ui::Environment& environment) {
    std::vector<ui::Element> row{ui::Spacer()};
    for (std::size_t position = 0; position < 4; ++position) {
        row.push_back(footerCard(entry, position, environment));
        row.push_back(ui::Spacer());
    }
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0}, std::move(row))
        .flexibleFrame({.maxWidth = infinity})
        .padding(ui::Edges::vertical, 16)
        .background(ui::Element(namedColor(ColorName::footer)).blendMode(ui::BlendMode::overlay),
                    {.alignment = ui::Alignment::center, .ignoresSafeAreaEdges = ui::Edges::all})
        .frame({.height = 126});
}

ui::Element largeLayout(const WotDEntry& entry, const WidgetWord& word, const ui::Environment& environment) {
    const Palette palette = Palette::of(word.isOpened);
    const ui::Element lemma = ui::Text::verbatim(word.lemma)
                                  .font(systemFont(22, ui::FontWeight::semibold))
                                  .foregroundColor(palette.primary)
                                  .frame({.height = 28});
    const ui::Element definition =
        definitionText(word)
            .font(systemFont(14))
            .foregroundColor(palette.secondary)
            .lineSpacing(4)
            .lineLimit(4)
            .minimumScaleFactor(0.7)
            .flexibleFrame({.maxWidth = infinity, .alignment = ui::Alignment::leading})
            .multilineTextAlignment(ui::TextAlignment::leading);
    const ui::Element details =
        ui::VStack({.alignment = ui::HorizontalAlignment::center},
                   {labelledAsWord(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                                              {lemma, definition})
                                       .padding(ui::Edges::vertical, 9),
                                   word),
                    ui::Spacer(), stripWithBadge(entry, palette)})
            .flexibleFrame({.maxHeight = infinity});

    const ui::Element reader = ui::GeometryReader([entry, word, details, environment](ui::Size size) {
        const ui::Element card =
            NetworkStateCardImage{.word = word, .cornerRadius = 8, .withSpacer = false, .firstWord = true}
                .body(environment)
                .flexibleFrame({.maxWidth = size.width * 0.28, .alignment = ui::Alignment::topLeading});
        // The link covers the whole upper part, its 35-point bands included.
        const ui::Element today = withLink(
            ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 16}, {card, details})
                .flexibleFrame(
                    {.maxWidth = infinity, .maxHeight = infinity, .alignment = ui::Alignment::leading})
                .padding(ui::Edges::horizontal, 16)
                .padding(ui::Edges::vertical, 35),
            DeepLink::todayLarge);
        return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                          {today, cardFooter(entry, environment)})
            .flexibleFrame(
                {.maxWidth = infinity, .maxHeight = infinity, .alignment = ui::Alignment::bottomLeading});
    });
    return applyWidgetBackground(reader, backgroundOf(word, environment), environment);
}

}  // namespace

ui::HorizontalAlignment streakBadgeAlignment(int userStreakCount) {
    return userStreakCount > 9 ? ui::HorizontalAlignment::trailing : ui::HorizontalAlignment::center;
}

DayIndicator dayIndicator(const WeekDayStreak& cell, const std::optional<std::string>& firstStreakShortDate,
                          const std::string& today,
                          const std::function<bool(const std::string&)>& isDayRestorable) {
    const std::string& day = cell.shortDate;
    if (!firstStreakShortDate) return DayIndicator::none;
    if (day < *firstStreakShortDate) return DayIndicator::beforeFirstStreak;
    if (day == today) return DayIndicator::today;
    if (cell.streak) return cell.streak->isRestored ? DayIndicator::savedStreak : DayIndicator::streakDay;
    if (day < today && !isDayRestorable(day)) return DayIndicator::lost;
    return DayIndicator::open;
}

ui::Element WordOfTheDayWidgetEntryView::body(const ui::Environment& environment) const {
    // Today's slot: an empty, unopened word when the entry carries none.
    const WidgetWord word = entry.words.empty() ? WidgetWord{} : entry.words.front();
    // The cards of this render are read together now, before the layout asks for them one by one:
    // today's word in every family, and the four before it in the large one's footer.
    const bool footer = family != WidgetFamily::systemSmall && family != WidgetFamily::systemMedium;
    prefetchCardImages(
        {entry.words.begin(),
         entry.words.begin() + std::min<std::ptrdiff_t>(footer ? 5 : 1, std::ssize(entry.words))});
    switch (family) {
        case WidgetFamily::systemSmall:
            return smallLayout(entry, word, environment);
        case WidgetFamily::systemMedium:
            return mediumLayout(entry, word, environment);
        default:
            return largeLayout(entry, word, environment);
    }
}

}  // namespace wotd
