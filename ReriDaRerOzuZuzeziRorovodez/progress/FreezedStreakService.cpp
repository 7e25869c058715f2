#include "ReriDaRerOzuZuzeziRorovodez/progress/FreezedStreakService.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "platform/objectstore/Error.h"

namespace wotd {

FreezedStreakService& FreezedStreakService::shared() {
    static FreezedStreakService instance;
    return instance;
}

std::vector<StreakModel> FreezedStreakService::freezedDays() const {
    try {
        std::vector<StreakModel> days;
        const auto db = SharedDatabaseManager::openDatabase();
        for (const auto& record : db.objects<StreakObject>().where(&StreakObject::isRestored, true))
            days.push_back(makeStreakModel(record));
        return days;
    } catch (const objectstore::Error&) {
        return {};
    }
}

}  // namespace wotd
