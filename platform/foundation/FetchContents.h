#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "platform/foundation/Data.h"
#include "platform/foundation/URL.h"

namespace foundation {

struct FetchOptions {
    std::chrono::milliseconds connectTimeout{10'000};  // to establish the connection (each redirect too)
    std::chrono::milliseconds totalTimeout{30'000};    // for the whole transfer, redirects included
    std::size_t maxBytes = 10 * 1024 * 1024;           // a larger body is abandoned while it arrives
    long maxRedirects = 5;                             // redirects followed, to http or https only
};

// Blocking GET of an http or https URL; the body on a 2xx answer (empty for an empty body).
// nullopt for any other scheme, a URL without a host, a redirect to another scheme, too many redirects,
// a non-2xx final answer, a body over maxBytes, a timeout, or any network or TLS failure.
// Safe to call from several threads at once.
std::optional<Data> fetchContents(const URL& url, const FetchOptions& options = {});

}  // namespace foundation
