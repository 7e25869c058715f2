#include "platform/foundation/Locale.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/ures.h>

#include <memory>
#include <mutex>

namespace foundation {

namespace {

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}

Locale& currentSlot() {
    static Locale slot("en_US");
    return slot;
}

}  // namespace

Locale::Locale(std::string_view identifier) {
    const std::string raw(identifier);
    const icu::Locale loc(raw.c_str());
    identifier_ = loc.isBogus() ? raw : std::string(loc.getName());
}

std::optional<Locale> Locale::named(std::string_view identifier) {
    const std::string raw(identifier);
    const icu::Locale loc(raw.c_str());
    if (raw.empty() || loc.isBogus() || std::string_view(loc.getLanguage()).empty()) return std::nullopt;
    // Opening its resource bundle says whether ICU has data for it or would fall back to root/default.
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, loc.getName(), &status);
    if (bundle) ures_close(bundle);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return std::nullopt;
    return Locale(loc.getName());
}

Locale Locale::current() {
    std::lock_guard lock(currentMutex());
    return currentSlot();
}

void Locale::setCurrent(Locale locale) {
    std::lock_guard lock(currentMutex());
    currentSlot() = std::move(locale);
}

int Locale::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::Locale(identifier_.c_str()), status));
    if (U_FAILURE(status) || !cal) return 1;
    return static_cast<int>(cal->getFirstDayOfWeek(status));
}

}  // namespace foundation
