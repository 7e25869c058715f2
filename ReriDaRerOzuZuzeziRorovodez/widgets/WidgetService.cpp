#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"

#include <exception>
#include <optional>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/SystemRandom.h"
#include "platform/widgethost/WidgetCenter.h"

namespace wotd {

namespace {

void reloadWordWidgets() {
    auto& center = widgethost::WidgetCenter::shared();
    center.reloadTimelines("WordOfTheDayWidget");
    center.reloadTimelines("LockscreenWidget");
    center.reloadTimelines("LockscreenRandomWidget");
}

// False when nothing was stored.
bool storePayload(const WotDWidgetDTO& payload, std::string_view key) {
    try {
        const std::string json = toJSON(payload);
        return Shared::suite().set(foundation::Data(json.begin(), json.end()), key);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<WordOfTheDay> todaysWord(const std::string& today) {
    try {
        auto db = SharedDatabaseManager::openDatabase();
        return db.object<WordOfTheDay>(today);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<WordOfTheDay> randomWord() {
    try {
        auto db = SharedDatabaseManager::openDatabase();
        const auto words = db.objects<WordOfTheDay>();
        const std::size_t count = words.count();
        if (count == 0) return std::nullopt;
        return words[foundation::SystemRandom::uniformIndex(count)];
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string WidgetService::hourToken(foundation::Date now) {
    const int hour = gmtCalendar().component(foundation::Calendar::Component::hour, now);
    return shortDate(now) + "-" + std::to_string(hour);
}

WotDWidgetDTO WidgetService::makeWordPayload(const WordOfTheDay& word) {
    return WotDWidgetDTO{
        .lemma = word.lemma,
        .illustrationUrl = widgetImagePath(word.illustrationUrl),
        .partOfSpeech = std::string(abbreviation(word.partOfSpeech.value().value_or(PartOfSpeech::none))),
        .definition = word.definition,
        .shortDate = word.shortDate,
        .vibe = word.vibe,
    };
}

void WidgetService::refreshTodayWordWidget(bool reload) {
    const std::string today = shortDate(foundation::Clock::now());
    if (const auto word = todaysWord(today)) {
        const auto stored = Shared::todayWordWidget();
        if (!stored || stored->shortDate != word->shortDate)
            storePayload(makeWordPayload(*word), Shared::Keys::todayWordWidget);
    }
    if (reload) reloadWordWidgets();
}

void WidgetService::refreshLockedRandomWord(bool reload) {
    const std::string token = hourToken(foundation::Clock::now());
    std::optional<std::string> storedToken;
    try {
        storedToken = Shared::suite().string(Shared::Keys::lockedRandomWordHourToken);
    } catch (const std::exception&) {
    }
    if (storedToken == token) return;

    if (const auto word = randomWord()) {
        storePayload(makeWordPayload(*word), Shared::Keys::lockedRandomWord);
        try {
            Shared::suite().set(token, Shared::Keys::lockedRandomWordHourToken);
            Shared::suite().synchronize();
        } catch (const std::exception&) {
        }
    }
    if (reload) reloadWordWidgets();
}

WotDWidgetDTO fallbackWordPayload() {
    return WotDWidgetDTO{
        .lemma = "Word of the day",
        .illustrationUrl = "",
        .partOfSpeech = "n.",
        .definition = "Tap to open the app and refresh",
        .shortDate = "",
        .vibe = "",
    };
}

}  // namespace wotd
