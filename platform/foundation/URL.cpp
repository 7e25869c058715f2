#include "platform/foundation/URL.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/foundation/CurlLibrary.h"

namespace foundation {

namespace {

struct UrlHandleFree {
    void operator()(CURLU* h) const noexcept { curl().url_cleanup(h); }
};
struct CurlStringFree {
    void operator()(char* s) const noexcept { curl().free(s); }
};
using CurlString = std::unique_ptr<char, CurlStringFree>;

std::optional<std::string> part(CURLU* handle, CURLUPart which) {
    char* raw = nullptr;
    if (curl().url_get(handle, which, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
    CurlString owned(raw);
    return std::string(owned.get());
}

// Length of a syntactically valid scheme at the start of `text` (letter, then letters, digits, "+-."),
// followed by ":"; 0 when there is none.
std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    std::size_t i = 1;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    return i < text.size() && text[i] == ':' ? i : 0;
}

// Stands in for a missing authority while curl checks the rest (curl reads "scheme:/x" and
// "scheme:///x" as having the host "x").
constexpr std::string_view kNoHostMarker = "no-host.invalid";

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const std::size_t schemeEnd = schemeLength(text);
    if (schemeEnd == 0) return std::nullopt;
    std::string scheme(text.substr(0, schemeEnd));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    const std::string_view afterScheme = text.substr(schemeEnd + 1);
    std::size_t slashes = 0;
    while (slashes < afterScheme.size() && afterScheme[slashes] == '/') ++slashes;
    bool hasHost = slashes == 2;
    std::string forCurl(text);
    if (scheme != "file" && (slashes == 1 || slashes == 3)) {
        forCurl = scheme + "://" + std::string(kNoHostMarker) + std::string(afterScheme.substr(slashes - 1));
    } else if (scheme == "file") {
        hasHost = false;
    } else if (slashes != 2) {
        return std::nullopt;
    }

    std::unique_ptr<CURLU, UrlHandleFree> handle(curl().url());
    if (!handle) return std::nullopt;
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_NO_AUTHORITY;
    if (curl().url_set(handle.get(), CURLUPART_URL, forCurl.c_str(), flags) != CURLUE_OK) return std::nullopt;

    URL url;
    url.text_ = std::string(text);
    url.scheme_ = std::move(scheme);
    if (hasHost) {
        auto host = part(handle.get(), CURLUPART_HOST);
        if (!host || host->empty()) return std::nullopt;
        url.host_ = std::move(*host);
        if (auto port = part(handle.get(), CURLUPART_PORT)) url.port_ = std::stoi(*port);
    } else if (scheme != "file" && part(handle.get(), CURLUPART_PORT)) {
        return std::nullopt;
    }
    url.path_ = part(handle.get(), CURLUPART_PATH).value_or("/");
    url.query_ = part(handle.get(), CURLUPART_QUERY);
    url.fragment_ = part(handle.get(), CURLUPART_FRAGMENT);
    return url;
}

std::string URL::path() const {
    return percentDecode(path_);
}

std::vector<std::string> URL::pathComponents() const {
    std::vector<std::string> out;
    if (!path_.empty() && path_.front() == '/') out.emplace_back("/");
    std::size_t start = 0;
    while (start <= path_.size()) {
        std::size_t end = path_.find('/', start);
        if (end == std::string::npos) end = path_.size();
        if (end > start) out.push_back(percentDecode(std::string_view(path_).substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

std::string URL::lastPathComponent() const {
    auto pieces = pathComponents();
    return pieces.empty() ? std::string() : std::move(pieces.back());
}

std::string percentEncodePathComponent(std::string_view component) {
    if (component.empty()) return {};
    CurlString escaped(curl().easy_escape(nullptr, component.data(), static_cast<int>(component.size())));
    return escaped ? std::string(escaped.get()) : std::string();
}

std::string percentDecode(std::string_view text) {
    if (text.empty()) return {};
    int length = 0;
    CurlString decoded(curl().easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length));
    if (!decoded) return std::string(text);
    return std::string(decoded.get(), static_cast<std::size_t>(length));
}

}  // namespace foundation
