#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A locale identifier in ICU's canonical form ("en_US", "en_US_POSIX", "de_DE"). A value.
class Locale {
  public:
    // Any identifier is accepted; ICU canonicalises it (an unknown one falls back to root data).
    explicit Locale(std::string_view identifier);

    // The locale of that identifier when ICU has data for it (for its language at least: "en_150" and
    // "de_CH" are fine, "xx" and "not a locale" are not); nothing otherwise.
    static std::optional<Locale> named(std::string_view identifier);

    // The device's locale: what setCurrent() last set, "en_US" until then. Thread-safe.
    static Locale current();
    static void setCurrent(Locale locale);

    const std::string& identifier() const { return identifier_; }

    // The first day of the week in this locale's region: 1 = Sunday ... 7 = Saturday.
    int firstWeekday() const;

    friend bool operator==(const Locale&, const Locale&) = default;

  private:
    std::string identifier_;
};

}  // namespace foundation
