#include "platform/foundation/FetchContents.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/CurlLibrary.h"

namespace foundation {

namespace {

struct EasyCleanup {
    void operator()(CURL* c) const noexcept { curl().easy_cleanup(c); }
};

// What the transfers of one call share: the byte budget of their bodies together.
struct Budget {
    std::size_t used = 0;
    std::size_t max = 0;
};

struct Transfer {
    std::unique_ptr<CURL, EasyCleanup> easy;
    Data body;
    std::size_t maxBytes = 0;
    Budget* budget = nullptr;
    std::optional<Data> answer;

    void release() {
        budget->used -= body.size();
        Data().swap(body);
    }
};

// Smallest step a body of unknown length grows by.
constexpr std::size_t minimumGrowth = 64 * 1024;

size_t collect(char* bytes, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Over a cap: returning less than n makes curl abort the transfer. What it had is given back to the
    // shared budget at once, so that the other transfers can go on.
    if (n > t->maxBytes - t->body.size() || n > t->budget->max - t->budget->used) {
        t->release();
        return 0;
    }
    const std::size_t needed = t->body.size() + n;
    if (needed > t->body.capacity()) {
        // Reserve exactly, never by doubling past the cap: the announced length when there is one,
        // else growth in steps that stop at the cap.
        curl_off_t announced = -1;
        std::size_t want = std::max({needed, t->body.capacity() * 2, minimumGrowth});
        if (t->body.empty() &&
            curl().easy_getinfo(t->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0)
            want = std::max(needed, static_cast<std::size_t>(announced));
        t->body.reserve(std::min(want, t->maxBytes));
    }
    t->body.insert(t->body.end(), reinterpret_cast<const std::uint8_t*>(bytes),
                   reinterpret_cast<const std::uint8_t*>(bytes) + n);
    t->budget->used += n;
    return n;
}

bool globalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

bool configure(Transfer& t, const std::string& url, const FetchOptions& options) {
    CURL* c = t.easy.get();
    return curl().easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_MAXREDIRS, options.maxRedirects) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                            static_cast<long>(options.connectTimeout.count())) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count())) ==
               CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes)) ==
               CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
           curl().easy_setopt(c, CURLOPT_PRIVATE, &t) == CURLE_OK;
}

void finish(Transfer& t, CURLcode result) {
    long status = 0;
    if (result == CURLE_OK && curl().easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
        status >= 200 && status <= 299) {
        t.answer = std::move(t.body);
        return;
    }
    t.release();
}

// The multi handle with the easy handles added to it; removes them before cleaning up, as libcurl
// requires (the easy handles themselves belong to their transfers and are cleaned up after this).
class Multi {
  public:
    Multi() : multi_(curl().multi_init()) {}
    ~Multi() {
        for (CURL* easy : added_) curl().multi_remove_handle(multi_, easy);
        if (multi_) curl().multi_cleanup(multi_);
    }
    Multi(const Multi&) = delete;
    Multi& operator=(const Multi&) = delete;

    CURLM* get() const { return multi_; }
    bool add(CURL* easy) {
        if (curl().multi_add_handle(multi_, easy) != CURLM_OK) return false;
        added_.push_back(easy);
        return true;
    }

  private:
    CURLM* multi_;
    std::vector<CURL*> added_;
};

}  // namespace

std::optional<Data> fetchContents(const URL& url, const FetchOptions& options) {
    return std::move(fetchContentsConcurrently({url}, options).front());
}

std::vector<std::optional<Data>> fetchContentsConcurrently(const std::vector<URL>& urls,
                                                           const FetchOptions& options) {
    std::vector<std::optional<Data>> answers(urls.size());
    if (urls.empty() || !globalInit()) return answers;
    const auto deadline = std::chrono::steady_clock::now() + options.totalTimeout;

    Budget budget{.used = 0, .max = options.maxTotalBytes};
    std::vector<std::string> addresses;
    std::vector<std::unique_ptr<Transfer>> transfers;  // parallel to addresses
    std::vector<std::size_t> transferOf(urls.size(), SIZE_MAX);
    Multi multi;  // declared after the transfers: removes their handles before they are cleaned up
    if (!multi.get()) return answers;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const URL& url = urls[i];
        if ((url.scheme() != "http" && url.scheme() != "https") || url.host().empty()) continue;
        const std::string address = url.absoluteString();
        const auto same = std::find(addresses.begin(), addresses.end(), address);
        if (same != addresses.end()) {
            transferOf[i] = static_cast<std::size_t>(same - addresses.begin());
            continue;
        }
        auto t = std::make_unique<Transfer>();
        t->easy.reset(curl().easy_init());
        t->maxBytes = options.maxBytes;
        t->budget = &budget;
        if (!t->easy || !configure(*t, address, options) || !multi.add(t->easy.get())) continue;
        transferOf[i] = transfers.size();
        addresses.push_back(address);
        transfers.push_back(std::move(t));
    }

    for (;;) {
        int running = 0;
        if (curl().multi_perform(multi.get(), &running) != CURLM_OK) break;
        int queued = 0;
        while (CURLMsg* message = curl().multi_info_read(multi.get(), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            if (curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t) == CURLE_OK && t)
                finish(*t, message->data.result);
        }
        if (running == 0) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (curl().multi_poll(multi.get(), nullptr, 0,
                            static_cast<int>(std::clamp<long long>(left.count(), 1, 1000)),
                            nullptr) != CURLM_OK)
            break;
    }

    // A URL given more than once gets copies; the last of them takes the body itself.
    for (std::size_t i = urls.size(); i-- > 0;) {
        if (transferOf[i] == SIZE_MAX) continue;
        std::optional<Data>& answer = transfers[transferOf[i]]->answer;
        const auto here = transferOf.begin() + static_cast<std::ptrdiff_t>(i);
        const bool usedBefore = std::find(transferOf.begin(), here, transferOf[i]) != here;
        answers[i] = usedBefore ? answer : std::move(answer);
    }
    return answers;
}

}  // namespace foundation
