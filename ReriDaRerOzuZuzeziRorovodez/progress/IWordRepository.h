#pragma once

#include <string>

namespace wotd {

// A source of words that keeps at most one request per key under way.
class IWordRepository {
  public:
    virtual ~IWordRepository() = default;

    // Marks the request for `key` as under way. False when one already is: the caller then leaves the work
    // to that request.
    virtual bool beginRequest(const std::string& key) = 0;
    // Marks the request for `key` as finished (nothing happens when none is under way).
    virtual void endRequest(const std::string& key) = 0;
    virtual bool isRequestInFlight(const std::string& key) const = 0;
};

}  // namespace wotd
