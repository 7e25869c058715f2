#include "ReriDaRerOzuZuzeziRorovodez/progress/TodayCardRepository.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "platform/objectstore/Error.h"

namespace wotd {

TodayCardRepository& TodayCardRepository::shared() {
    static TodayCardRepository instance;
    return instance;
}

std::vector<TodayCardObject> TodayCardRepository::cards() const {
    try {
        return SharedDatabaseManager::openDatabase().objects<TodayCardObject>().toVector();
    } catch (const objectstore::Error&) {
        return {};
    }
}

std::optional<TodayCardObject> TodayCardRepository::card(std::int64_t id) const {
    try {
        return SharedDatabaseManager::openDatabase().object<TodayCardObject>(id);
    } catch (const objectstore::Error&) {
        return std::nullopt;
    }
}

}  // namespace wotd
