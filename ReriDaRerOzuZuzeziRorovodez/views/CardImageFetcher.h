#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/foundation/FetchContents.h"
#include "platform/foundation/URL.h"

namespace wotd {

// Bounds of reading card images from their addresses while a widget is drawn. The host gives a request
// 30 s; every card of one render is read together under one deadline of 5 s, and the bodies of one
// render share 2 MB (each may use all of it), which is also what is kept between renders.
inline const foundation::FetchOptions cardImageFetchOptions{
    .connectTimeout = std::chrono::milliseconds(5'000),
    .totalTimeout = std::chrono::milliseconds(5'000),
    .maxBytes = 2 * 1024 * 1024,
    .maxTotalBytes = 2 * 1024 * 1024,
    .maxRedirects = 5,
};

// Reads card images from their addresses and remembers each answer for a while, so that the widgets
// drawn after the first one in the same hour neither read the same image again nor wait again for a
// server that did not answer.
//
// Time is the monotonic clock, as for the fetch timeouts: the simulated clock a host gives the
// extension may stand still or jump hours in a second and says nothing about when a server was asked.
// Answers are kept in the process only: one extension process answers every request of
// `widget-host run` until it dies, and a file would mean writing into the shared container, which the
// main application owns and which may be read-only; a new process asks again, once.
//
// Thread-safe; no lock is held while the network is waited for.
class CardImageFetcher {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Body = std::shared_ptr<const foundation::Data>;

    // How long a body or a failure is remembered.
    static constexpr std::chrono::minutes rememberFor{15};

    explicit CardImageFetcher(foundation::FetchOptions options = cardImageFetchOptions,
                              Clock now = std::chrono::steady_clock::now);

    // The process-wide instance (cardImageFetchOptions, the monotonic clock), never destroyed.
    static CardImageFetcher& shared();

    // Reads every address that has no remembered answer, all at once under one deadline, and remembers
    // the answers. Addresses other than http and https are ignored.
    void prefetch(const std::vector<foundation::URL>& addresses);

    // The body at `address`: the remembered one; nothing for a remembered failure or an address other
    // than http or https; else read now (alone, under its own deadline) and remembered.
    Body contents(const foundation::URL& address);

    // Forgets every remembered answer.
    void forget();

  private:
    struct Remembered {
        Body body;  // null: the read failed
        std::chrono::steady_clock::time_point at;
    };

    // The remembered answer, if it is recent; drops the expired ones. Caller holds mutex_.
    const Remembered* recall(const std::string& address);
    // Keeps `body` (or the failure), dropping the oldest bodies until those kept fit maxTotalBytes.
    void remember(const std::string& address, Body body);

    foundation::FetchOptions options_;
    Clock now_;
    std::mutex mutex_;
    std::map<std::string, Remembered> remembered_;
};

}  // namespace wotd
