#include "platform/foundation/FetchContents.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace foundation {

namespace {

struct EasyCleanup {
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};

struct Sink {
    Data body;
    std::size_t maxBytes = 0;
};

size_t collect(char* bytes, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (n > sink->maxBytes - sink->body.size()) return 0;  // over the cap: curl aborts the transfer
    sink->body.insert(sink->body.end(), reinterpret_cast<const std::uint8_t*>(bytes),
                      reinterpret_cast<const std::uint8_t*>(bytes) + n);
    return n;
}

bool globalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

}  // namespace

std::optional<Data> fetchContents(const URL& url, const FetchOptions& options) {
    if ((url.scheme() != "http" && url.scheme() != "https") || url.host().empty()) return std::nullopt;
    if (!globalInit()) return std::nullopt;
    std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    if (!easy) return std::nullopt;
    CURL* c = easy.get();

    Sink sink;
    sink.maxBytes = options.maxBytes;
    const bool configured = curl_easy_setopt(c, CURLOPT_URL, url.absoluteString().c_str()) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.maxRedirects) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                                             static_cast<long>(options.connectTimeout.count())) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                                             static_cast<long>(options.totalTimeout.count())) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                                             static_cast<curl_off_t>(options.maxBytes)) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect) == CURLE_OK &&
                            curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (!configured) return std::nullopt;

    if (curl_easy_perform(c) != CURLE_OK) return std::nullopt;
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 299)
        return std::nullopt;
    return std::move(sink.body);
}

}  // namespace foundation
