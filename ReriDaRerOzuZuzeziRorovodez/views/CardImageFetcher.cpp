#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageFetcher.h"

#include <algorithm>

namespace wotd {

namespace {

// Failures are a few bytes each; this only bounds a container that names thousands of addresses.
constexpr std::size_t maxRemembered = 256;

bool fetchable(const foundation::URL& url) {
    return (url.scheme() == "http" || url.scheme() == "https") && !url.host().empty();
}

}  // namespace

CardImageFetcher::CardImageFetcher(foundation::FetchOptions options, Clock now)
    : options_(options), now_(std::move(now)) {}

CardImageFetcher& CardImageFetcher::shared() {
    static CardImageFetcher* const instance = new CardImageFetcher();
    return *instance;
}

const CardImageFetcher::Remembered* CardImageFetcher::recall(const std::string& address) {
    const auto now = now_();
    std::erase_if(remembered_, [&](const auto& entry) {
        const auto age = now - entry.second.at;
        return age >= rememberFor || age < std::chrono::steady_clock::duration::zero();
    });
    const auto it = remembered_.find(address);
    return it == remembered_.end() ? nullptr : &it->second;
}

void CardImageFetcher::remember(const std::string& address, Body body) {
    remembered_.erase(address);
    const std::size_t size = body ? body->size() : 0;
    const auto oldest = [this](bool bodies) {
        auto found = remembered_.end();
        for (auto it = remembered_.begin(); it != remembered_.end(); ++it)
            if (static_cast<bool>(it->second.body) == bodies &&
                (found == remembered_.end() || it->second.at < found->second.at))
                found = it;
        return found;
    };
    const auto keptBytes = [this] {
        std::size_t total = 0;
        for (const auto& [_, r] : remembered_) total += r.body ? r.body->size() : 0;
        return total;
    };
    if (body) {
        if (size > options_.maxTotalBytes) return;
        while (keptBytes() + size > options_.maxTotalBytes) remembered_.erase(oldest(true));
    }
    while (remembered_.size() >= maxRemembered) {
        auto victim = oldest(false);
        if (victim == remembered_.end()) victim = oldest(true);
        remembered_.erase(victim);
    }
    remembered_[address] = Remembered{std::move(body), now_()};
}

void CardImageFetcher::prefetch(const std::vector<foundation::URL>& addresses) {
    std::vector<foundation::URL> missing;
    {
        std::lock_guard lock(mutex_);
        for (const foundation::URL& url : addresses) {
            if (!fetchable(url) || recall(url.absoluteString())) continue;
            const bool listed = std::any_of(missing.begin(), missing.end(), [&](const foundation::URL& m) {
                return m.absoluteString() == url.absoluteString();
            });
            if (!listed) missing.push_back(url);
        }
    }
    if (missing.empty()) return;
    auto bodies = foundation::fetchContentsConcurrently(missing, options_);
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < missing.size(); ++i)
        remember(missing[i].absoluteString(),
                 bodies[i] ? std::make_shared<const foundation::Data>(std::move(*bodies[i])) : nullptr);
}

CardImageFetcher::Body CardImageFetcher::contents(const foundation::URL& address) {
    if (!fetchable(address)) return nullptr;
    const std::string key = address.absoluteString();
    {
        std::lock_guard lock(mutex_);
        if (const Remembered* r = recall(key)) return r->body;
    }
    auto body = foundation::fetchContents(address, options_);
    Body kept = body ? std::make_shared<const foundation::Data>(std::move(*body)) : nullptr;
    std::lock_guard lock(mutex_);
    remember(key, kept);
    return kept;
}

void CardImageFetcher::forget() {
    std::lock_guard lock(mutex_);
    remembered_.clear();
}

}  // namespace wotd
