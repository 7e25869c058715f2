#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/foundation/URL.h"

namespace foundation {

struct FetchOptions {
    std::chrono::milliseconds connectTimeout{10'000};  // to establish the connection (each redirect too)
    // For the whole transfer, redirects included; for fetchContentsConcurrently, one deadline for all
    // of the transfers together, counted from the call.
    std::chrono::milliseconds totalTimeout{30'000};
    // A larger body is abandoned while it arrives. The body's buffer never grows past this: it is
    // reserved from the announced length, or grown in steps capped here.
    std::size_t maxBytes = 2 * 1024 * 1024;
    // fetchContentsConcurrently only: the bodies of all transfers together; a transfer whose body would
    // take the sum past this is abandoned (answers nothing) so that the others can finish.
    std::size_t maxTotalBytes = std::numeric_limits<std::size_t>::max();
    long maxRedirects = 5;  // redirects followed, to http or https only
};

// Blocking GET of an http or https URL; the body on a 2xx answer (empty for an empty body).
// nullopt for any other scheme, a URL without a host, a redirect to another scheme, too many redirects,
// a non-2xx final answer, a body over maxBytes, a timeout, or any network or TLS failure.
// Safe to call from several threads at once.
std::optional<Data> fetchContents(const URL& url, const FetchOptions& options = {});

// fetchContents for every URL at once, on one thread: the transfers run side by side and share one
// deadline (options.totalTimeout) and the byte budget options.maxTotalBytes. The answer for urls[i] is at
// index i, with the same meaning as fetchContents's; a URL given twice is fetched once. Returns once
// every transfer ended or the deadline passed, whichever comes first (transfers still running then
// answer nothing). Safe to call from several threads at once.
std::vector<std::optional<Data>> fetchContentsConcurrently(const std::vector<URL>& urls,
                                                           const FetchOptions& options = {});

}  // namespace foundation
