#include "platform/foundation/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>

namespace foundation {

namespace {

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}

std::optional<TimeZone>& currentSlot() {
    static std::optional<TimeZone> slot;
    return slot;
}

}  // namespace

TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {
    icu::UnicodeString id;
    zone_->getID(id);
    identifier_ = toUtf8(id);
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (identifier.empty() || identifier.find('\0') != std::string_view::npos) return std::nullopt;
    const auto id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())));
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (!zone) return std::nullopt;
    TimeZone result(std::move(zone));
    if (result.identifier() == UCAL_UNKNOWN_ZONE_ID) return std::nullopt;
    return result;
}

TimeZone TimeZone::gmt() {
    static const TimeZone zone(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::getGMT()->clone()));
    return zone;
}

TimeZone TimeZone::system() {
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone) return gmt();
    TimeZone result(std::move(zone));
    if (result.identifier() == UCAL_UNKNOWN_ZONE_ID) return gmt();
    return result;
}

TimeZone TimeZone::current() {
    std::lock_guard lock(currentMutex());
    auto& slot = currentSlot();
    if (!slot) slot = system();
    return *slot;
}

void TimeZone::setCurrent(TimeZone zone) {
    std::lock_guard lock(currentMutex());
    currentSlot() = std::move(zone);
}

int TimeZone::secondsFromGMT(Date date) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(std::floor(date.timeIntervalSince1970) * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(std::floor(date.timeIntervalSince1970) * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

}  // namespace foundation
