#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "platform/foundation/Date.h"

namespace wotd {

// Keeps the word payloads of the classic and lock-screen widgets current in the shared preference suite.
// Stateless. Neither operation throws: a shared database that cannot be opened or read counts as one
// without words (nothing is written), and a suite that cannot be written keeps its previous values.
struct WidgetService {
    // Makes the payload under "todayWordWidget" describe the word whose day key is today's. Without such
    // a word nothing is written. A stored payload that already carries today's day key is left as it is,
    // even when other fields of the word have changed since.
    // With `reload`, then asks the host to reload "WordOfTheDayWidget", "LockscreenWidget" and
    // "LockscreenRandomWidget", in this order.
    static void refreshTodayWordWidget(bool reload);

    // Once per hour token: stores a word of the day drawn uniformly at random (any day, past or future)
    // under "lockedRandomWord" and the token under "lockedRandomWordHourToken", then flushes the suite.
    // When the stored token is the current one, returns at once: nothing is drawn, written or reloaded.
    // Without any word, nothing is written (the next call tries again). With `reload` and a new token,
    // then reloads the three kinds as above.
    static void refreshLockedRandomWord(bool reload);

    // The day key of `now` (device zone), "-", and the hour of `now` in the GMT calendar without leading
    // zero: "20240305-7".
    static std::string hourToken(foundation::Date now);

    // The payload of a word of the day: its lemma, the widget image path of its illustration address, the
    // short label of its part of speech (empty for `none` or a raw value naming no case), definition, day
    // key and vibe.
    static WotDWidgetDTO makeWordPayload(const WordOfTheDay& word);
};

// What the classic widgets show when no payload can be read: "Word of the day", "n.", "Tap to open the
// app and refresh", other fields empty.
WotDWidgetDTO fallbackWordPayload();

}  // namespace wotd
