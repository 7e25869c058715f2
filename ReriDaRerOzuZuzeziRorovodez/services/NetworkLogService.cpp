#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkLogService.h"

#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "platform/foundation/UUID.h"

namespace wotd {

std::string NetworkLogService::truncatedBody(std::string_view body, std::size_t maxBytes) {
    if (body.size() <= maxBytes) return std::string(body);
    std::size_t end = maxBytes;
    // Step back over continuation bytes so the cut falls before the start of a sequence.
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
    return std::string(body.substr(0, end));
}

NetworkLogObject NetworkLogService::makeEntry(const NetworkExchange& exchange, foundation::Date date) const {
    const auto cut = [&](const std::optional<std::string>& body) -> std::optional<std::string> {
        if (!body) return std::nullopt;
        return truncatedBody(*body, maxBody);
    };
    NetworkLogObject entry;
    entry.id = foundation::UUID::random().uuidString();
    entry.key = exchange.key;
    entry.method = exchange.method;
    entry.url = exchange.url;
    entry.requestBody = cut(exchange.requestBody);
    entry.statusCode = exchange.statusCode;
    entry.responseBody = cut(exchange.responseBody);
    entry.success = exchange.success;
    entry.errorMessage = exchange.errorMessage;
    entry.elapsedMs = exchange.elapsedMs;
    entry.date = date;
    entry.level = exchange.level;
    return entry;
}

void NetworkLogService::record(objectstore::Database& db, const NetworkExchange& exchange,
                               foundation::Date date) {
    NetworkLogObject entry = makeEntry(exchange, date);
    queue.sync([&] { safeWrite(db, [&] { db.add(entry); }); });
}

std::size_t NetworkLogService::prune(objectstore::Database& db, foundation::Date now) {
    return queue.sync([&] {
        std::vector<NetworkLogObject> expired;
        for (const auto& entry : db.objects<NetworkLogObject>()) {
            const double ttl = entry.level == debugLevel ? debugTTL : infoTTL;
            if (now.timeIntervalSince(entry.date) > ttl) expired.push_back(entry);
        }
        safeWrite(db, [&] {
            for (const auto& entry : expired) db.remove(entry);
        });
        return expired.size();
    });
}

}  // namespace wotd
