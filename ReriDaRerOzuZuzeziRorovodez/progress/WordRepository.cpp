#include "ReriDaRerOzuZuzeziRorovodez/progress/WordRepository.h"

#include <utility>

namespace wotd {

WordRepository::WordRepository(std::shared_ptr<NetworkingService> service)
    : webApiService(std::move(service)) {}

bool WordRepository::beginRequest(const std::string& key) {
    std::lock_guard lock(inFlightLock);
    return inFlight.insert(key).second;
}

void WordRepository::endRequest(const std::string& key) {
    std::lock_guard lock(inFlightLock);
    inFlight.erase(key);
}

bool WordRepository::isRequestInFlight(const std::string& key) const {
    std::lock_guard lock(inFlightLock);
    return inFlight.contains(key);
}

}  // namespace wotd
