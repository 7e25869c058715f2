#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/progress/IWordRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/ApplicationService.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingService.h"

namespace wotd {

// Words fetched through the networking service. Keeps the keys of the requests under way so that one key
// is never requested twice at once; safe to use from several threads. No widget flow uses it.
class WordRepository final : public IWordRepository, public ApplicationService {
  public:
    explicit WordRepository(std::shared_ptr<NetworkingService> webApiService);

    std::shared_ptr<NetworkingService> webApiService;

    bool beginRequest(const std::string& key) override;
    void endRequest(const std::string& key) override;
    bool isRequestInFlight(const std::string& key) const override;

  private:
    std::set<std::string> inFlight;  // guarded by inFlightLock
    mutable std::mutex inFlightLock;
};

}  // namespace wotd
