#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/services/ApplicationService.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/SerialQueue.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/NetworkLogObject.h"
#include "platform/foundation/Date.h"
#include "platform/objectstore/Database.h"

namespace wotd {

// One network exchange to be logged.
struct NetworkExchange {
    std::string key;  // what the request was for, e.g. the endpoint's name
    std::string method;
    std::string url;
    std::optional<std::string> requestBody;
    std::int64_t statusCode = 0;
    std::optional<std::string> responseBody;
    bool success = false;
    std::optional<std::string> errorMessage;
    std::int64_t elapsedMs = 0;
    std::string level = "info";  // NetworkLogService::debugLevel or infoLevel
};

// Keeps a log of network exchanges as `NetworkLogObject` records and drops entries past their time to live.
// The widget extension never creates it.
class NetworkLogService final : public ApplicationService {
  public:
    static constexpr std::string_view debugLevel = "debug";
    static constexpr std::string_view infoLevel = "info";

    SerialQueue queue{"NetworkLogService"};  // serialises the service's database work
    std::size_t maxBody = 4096;              // bytes of a request or response body kept
    double debugTTL = 24 * 60 * 60;          // seconds a debug entry is kept
    double infoTTL = 7 * 24 * 60 * 60;       // seconds an entry of any other level is kept
    bool isBackgrounded = false;

    void applicationDidEnterBackground() override { isBackgrounded = true; }
    void applicationWillEnterForeground() override { isBackgrounded = false; }

    // The record of an exchange made at `date`: a fresh random id, bodies cut to at most maxBody bytes (at
    // a character boundary of UTF-8 text).
    NetworkLogObject makeEntry(const NetworkExchange& exchange, foundation::Date date) const;

    // Adds makeEntry(exchange, date) to the database in a write transaction (joining one already open).
    // Throws objectstore::Error when the database cannot be written.
    void record(objectstore::Database& db, const NetworkExchange& exchange, foundation::Date date);

    // Removes the entries older than their level's time to live at `now`; returns how many. Throws
    // objectstore::Error when the database cannot be written.
    std::size_t prune(objectstore::Database& db, foundation::Date now);

    // `body` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence.
    static std::string truncatedBody(std::string_view body, std::size_t maxBytes);
};

}  // namespace wotd
