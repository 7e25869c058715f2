#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// An absolute URL, parsed once with curl's URL parser. A value.
//
// Any scheme is accepted ("https", "file", "widget", ...). After the scheme, "//host" gives an authority;
// a path right after "scheme:" ("widget:/card1") or after an empty authority ("widget:///card1") gives a
// URL without a host. The path is kept as written (no removal of "." and ".." segments).
class URL {
  public:
    // nullopt for relative references, a missing or malformed scheme, text after the scheme that does not
    // start with "/" ("mailto:x"), spaces or control characters, an invalid host or port.
    static std::optional<URL> parse(std::string_view text);

    // The text the URL was parsed from.
    const std::string& absoluteString() const { return text_; }
    // Lower-case.
    const std::string& scheme() const { return scheme_; }
    // As written; "" when the URL has no authority.
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    // As written, percent-escapes kept; "/" when the URL has a host and no path.
    const std::string& percentEncodedPath() const { return path_; }
    // Percent-decoded (may contain any byte, NUL included).
    std::string path() const;
    // As written, without "?" / "#"; nullopt when absent.
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // The path split at "/", empty pieces dropped, each piece percent-decoded on its own (so a piece may
    // contain "/" or be ".."); an absolute path starts with the piece "/". "/a/b%2Fc/" gives
    // {"/", "a", "b/c"}; "/" gives {"/"}.
    std::vector<std::string> pathComponents() const;
    // The last of pathComponents(); "" when there is none.
    std::string lastPathComponent() const;

    friend bool operator==(const URL&, const URL&) = default;

  private:
    std::string text_;
    std::string scheme_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Percent-escapes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~"), so the result
// is one path piece: "a/b c" gives "a%2Fb%20c".
std::string percentEncodePathComponent(std::string_view component);

// Decodes "%XX" escapes; anything else is copied.
std::string percentDecode(std::string_view text);

}  // namespace foundation
