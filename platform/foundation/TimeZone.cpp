#include "platform/foundation/TimeZone.h"

#include <unicode/dtrule.h>
#include <unicode/rbtz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/foundation/PosixTimeZoneRule.h"
#include "platform/foundation/ZoneInfo.h"

namespace foundation {

namespace {

constexpr const char* kDefaultZoneDirectory = "/usr/share/zoneinfo";

// Transitions this far out (about 35,000 years) are the "since always" markers older zone compilers
// wrote; past them ICU's calendar arithmetic is not exact.
constexpr std::int64_t kEarliest = -(std::int64_t{1} << 40);
constexpr std::int64_t kLatest = std::int64_t{1} << 40;

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

icu::UnicodeString fromUtf8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}

std::optional<TimeZone>& currentSlot() {
    static std::optional<TimeZone> slot;
    return slot;
}

std::string zoneDirectory() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : kDefaultZoneDirectory;
}

// IANA names are '/'-separated words of letters, digits, '_', '-' and '+'. Nothing else may reach the file
// system: no dots (so no "..", no "tzdata.zi"), no empty or absolute paths.
bool isZoneName(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.front() == '/' || id.back() == '/') return false;
    char previous = '\0';
    for (const char c : id) {
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '+';
        if (!word && !(c == '/' && previous != '/')) return false;
        previous = c;
    }
    return true;
}

// One stretch of constant local time, split the way ICU keeps it: standard offset plus daylight saving.
struct Period {
    std::int64_t start = 0;  // unused for the first period, which holds since always
    const ZoneInfo::LocalTimeType* type = nullptr;
    std::int32_t raw = 0;
    std::int32_t save = 0;
};

// Zone files only say whether a period is daylight time. Its saving is measured against the nearest
// standard time it is ahead of, the earlier one first (standard offsets change while daylight time is in
// effect, as in Kyiv 1941 or Moscow 1991). Where daylight time is behind the standard time on both sides
// (Irish winters, Moroccan Ramadan) it is turned round the way ICU's own data and zone names count it: it
// becomes standard time and the neighbouring periods carry a positive saving. Daylight time with no
// standard time to measure against saves one hour.
void splitOffsets(std::vector<Period>& periods) {
    for (auto& p : periods) p.raw = p.type->utOffset;
    const auto standardOffset = [&](std::size_t j) -> std::optional<std::int32_t> {
        if (periods[j].type->isDaylightSaving) return std::nullopt;
        return periods[j].type->utOffset;
    };
    for (std::size_t i = 0; i < periods.size(); ++i) {
        Period& p = periods[i];
        if (!p.type->isDaylightSaving) continue;
        const std::int32_t total = p.type->utOffset;
        std::optional<std::int32_t> before;
        std::optional<std::int32_t> after;
        for (std::size_t j = i; j-- > 0 && !before;) before = standardOffset(j);
        for (std::size_t j = i + 1; j < periods.size() && !after; ++j) after = standardOffset(j);
        const std::optional<std::int32_t> standard = before && *before < total ? before
                                                     : after && *after < total ? after
                                                                               : std::nullopt;
        if (standard) {
            p.raw = *standard;
            p.save = total - *standard;
        } else if ((before && *before > total) || (after && *after > total)) {
            for (const std::size_t j : {i - 1, i + 1}) {
                if (j >= periods.size() || periods[j].type->isDaylightSaving) continue;
                Period& n = periods[j];
                if (n.type->utOffset <= total) continue;
                n.raw = total;
                n.save = n.type->utOffset - total;
            }
        } else {
            p.raw = total - 3600;
            p.save = 3600;
        }
    }
}

std::vector<Period> periodsOf(const ZoneInfo& info) {
    std::vector<Period> periods{{0, &info.types.front()}};
    for (const auto& t : info.transitions) {
        if (t.at > kLatest) break;
        if (t.at < kEarliest)
            periods.front().type = &info.types[t.type];
        else
            periods.push_back({t.at, &info.types[t.type]});
    }
    splitOffsets(periods);
    return periods;
}

std::optional<icu::DateTimeRule> dateTimeRule(const PosixTimeZoneRule::Change& change) {
    using Form = PosixTimeZoneRule::Day::Form;
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    const auto& day = change.day;
    const std::int32_t millis = change.time * 1000;
    // The day of a non-leap year; with February 29 never counted it names the same date every year.
    int julian = day.dayOfYear;
    switch (day.form) {
        case Form::monthWeekDay:
            return icu::DateTimeRule(day.month - 1, day.week == 5 ? -1 : day.week, day.weekday + 1, millis,
                                     icu::DateTimeRule::WALL_TIME);
        case Form::zeroBased:
            // Counting February 29 moves every later day by one in leap years: no fixed date says that.
            if (day.dayOfYear >= 59) return std::nullopt;
            julian = day.dayOfYear + 1;
            break;
        case Form::julian:
            break;
    }
    int month = 0;
    while (kDaysBefore[month + 1] < julian) ++month;
    return icu::DateTimeRule(month, julian - kDaysBefore[month], millis, icu::DateTimeRule::WALL_TIME);
}

int yearOf(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_days day{days{seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400)}};
    return static_cast<int>(year_month_day{day}.year());
}

// The footer's yearly changes as ICU's final rule pair. Fixed offsets and daylight time all year need
// none: the last period already holds them.
void addFooterRules(icu::RuleBasedTimeZone& zone, const ZoneInfo& info, int startYear, UErrorCode& status) {
    if (info.footer.empty()) return;
    const auto rule = PosixTimeZoneRule::parse(info.footer);
    if (!rule || !rule->daylight || rule->isDaylightAllYear()) return;
    const auto& daylight = *rule->daylight;
    auto toDaylight = dateTimeRule(daylight.start);
    auto toStandard = dateTimeRule(daylight.end);
    if (!toDaylight || !toStandard) return;
    std::string standardName = rule->standardAbbreviation;
    std::string daylightName = daylight.abbreviation;
    std::int32_t raw = rule->standardOffset;
    std::int32_t save = daylight.utOffset - rule->standardOffset;
    if (save < 0) {
        // As in splitOffsets: the earlier offset is standard time.
        std::swap(standardName, daylightName);
        std::swap(toDaylight, toStandard);
        raw = daylight.utOffset;
        save = -save;
    }
    if (save == 0) return;
    const auto end = icu::AnnualTimeZoneRule::MAX_YEAR;
    zone.addTransitionRule(
        new icu::AnnualTimeZoneRule(fromUtf8(standardName), raw * 1000, 0, *toStandard, startYear, end), status);
    zone.addTransitionRule(
        new icu::AnnualTimeZoneRule(fromUtf8(daylightName), raw * 1000, save * 1000, *toDaylight, startYear, end),
        status);
}

// ICU copies a zone into every calendar and formatter, and copying a RuleBasedTimeZone recomputes all of
// its transitions: about a millisecond for a zone with two hundred of them, on every calendar operation.
// This zone shares one completed RuleBasedTimeZone between all its copies and forwards to it. It derives
// from RuleBasedTimeZone because ICU's calendars resolve repeated and skipped wall-clock times only for
// zone classes they know; its own (empty) rule set is never consulted.
class SharedRuleBasedTimeZone final : public icu::RuleBasedTimeZone {
  public:
    explicit SharedRuleBasedTimeZone(std::shared_ptr<const icu::RuleBasedTimeZone> rules)
        : icu::RuleBasedTimeZone(idOf(*rules), new icu::InitialTimeZoneRule(icu::UnicodeString(), 0, 0)),
          rules_(std::move(rules)) {}

    SharedRuleBasedTimeZone* clone() const override { return new SharedRuleBasedTimeZone(*this); }

    bool operator==(const icu::TimeZone& that) const override {
        const auto* other = dynamic_cast<const SharedRuleBasedTimeZone*>(&that);
        return other && (other->rules_ == rules_ || rules_->operator==(*other->rules_));
    }
    bool operator!=(const icu::TimeZone& that) const override { return !operator==(that); }

    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      UErrorCode& status) const override {
        return rules_->getOffset(era, year, month, day, dayOfWeek, millis, status);
    }
    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      int32_t monthLength, UErrorCode& status) const override {
        return rules_->getOffset(era, year, month, day, dayOfWeek, millis, monthLength, status);
    }
    void getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                   UErrorCode& status) const override {
        rules_->getOffset(date, local, rawOffset, dstOffset, status);
    }
    void getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                            UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset, int32_t& dstOffset,
                            UErrorCode& status) const override {
        rules_->getOffsetFromLocal(date, nonExistingTimeOpt, duplicatedTimeOpt, rawOffset, dstOffset, status);
    }
    void setRawOffset(int32_t) override {}  // rules from the database are not adjustable
    int32_t getRawOffset() const override { return rules_->getRawOffset(); }
    UBool useDaylightTime() const override { return rules_->useDaylightTime(); }
    UBool inDaylightTime(UDate date, UErrorCode& status) const override {
        int32_t raw = 0;
        int32_t dst = 0;
        rules_->getOffset(date, false, raw, dst, status);
        return U_SUCCESS(status) && dst != 0;
    }
    UBool hasSameRules(const icu::TimeZone& other) const override {
        const auto* shared = dynamic_cast<const SharedRuleBasedTimeZone*>(&other);
        return shared && (shared->rules_ == rules_ || rules_->hasSameRules(*shared->rules_));
    }
    UBool getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override {
        return rules_->getNextTransition(base, inclusive, result);
    }
    UBool getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override {
        return rules_->getPreviousTransition(base, inclusive, result);
    }
    int32_t countTransitionRules(UErrorCode& status) const override { return rules_->countTransitionRules(status); }
    void getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* trsrules[],
                          int32_t& trscount, UErrorCode& status) const override {
        rules_->getTimeZoneRules(initial, trsrules, trscount, status);
    }

  private:
    static icu::UnicodeString idOf(const icu::TimeZone& zone) {
        icu::UnicodeString id;
        zone.getID(id);
        return id;
    }

    std::shared_ptr<const icu::RuleBasedTimeZone> rules_;
};

// The file's rules as an ICU zone: one rule per distinct local time with every instant it starts at, and
// the footer's yearly rules after the last transition.
std::shared_ptr<const icu::TimeZone> icuZone(std::string_view identifier, const ZoneInfo& info) {
    const auto periods = periodsOf(info);
    const Period& first = periods.front();
    auto zone = std::make_shared<icu::RuleBasedTimeZone>(
        fromUtf8(identifier),
        new icu::InitialTimeZoneRule(fromUtf8(first.type->abbreviation), first.raw * 1000, first.save * 1000));

    std::map<std::tuple<std::string, std::int32_t, std::int32_t>, std::vector<UDate>> starts;
    for (std::size_t i = 1; i < periods.size(); ++i) {
        const Period& p = periods[i];
        starts[{p.type->abbreviation, p.raw, p.save}].push_back(static_cast<UDate>(p.start) * 1000.0);
    }
    UErrorCode status = U_ZERO_ERROR;
    for (const auto& [key, times] : starts) {
        const auto& [name, raw, save] = key;
        zone->addTransitionRule(new icu::TimeArrayTimeZoneRule(fromUtf8(name), raw * 1000, save * 1000, times.data(),
                                                               static_cast<int32_t>(times.size()),
                                                               icu::DateTimeRule::UTC_TIME),
                                status);
    }
    const int startYear = periods.size() > 1 ? yearOf(periods.back().start) : 1970;
    addFooterRules(*zone, info, startYear, status);
    zone->complete(status);
    if (U_FAILURE(status)) return nullptr;
    return std::make_shared<SharedRuleBasedTimeZone>(std::move(zone));
}

// Zones built from files, per directory and name, for the life of the process.
class ZoneCache {
  public:
    std::shared_ptr<const icu::TimeZone> zone(std::string_view identifier) {
        const std::string directory = zoneDirectory();
        std::string key = directory;
        key.push_back('\0');
        key.append(identifier);
        {
            std::lock_guard lock(mutex_);
            if (const auto it = zones_.find(key); it != zones_.end()) return it->second;
        }
        const auto info = ZoneInfo::read(std::filesystem::path(directory) / identifier);
        if (!info) return nullptr;
        auto built = icuZone(identifier, *info);
        if (!built) return nullptr;
        std::lock_guard lock(mutex_);
        return zones_.try_emplace(std::move(key), std::move(built)).first->second;
    }

  private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const icu::TimeZone>> zones_;
};

ZoneCache& zoneCache() {
    static ZoneCache cache;
    return cache;
}

// "/usr/share/zoneinfo/Europe/Berlin" (or a relative link to it) names "Europe/Berlin".
std::optional<std::string> zoneNameFromPath(std::string_view path) {
    const std::string directory = zoneDirectory() + "/";
    if (path.substr(0, directory.size()) == directory) return std::string(path.substr(directory.size()));
    constexpr std::string_view marker = "zoneinfo/";
    const auto at = path.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    auto name = path.substr(at + marker.size());
    if (name.substr(0, 6) == "posix/") name.remove_prefix(6);
    return std::string(name);
}

// The system's zone name as the C library would pick it: TZ (":Name", "Name" or a file path; empty means
// UTC), else the zone /etc/localtime links to, else Debian's /etc/timezone.
std::optional<std::string> systemZoneName() {
    if (const char* tz = std::getenv("TZ")) {
        std::string_view value(tz);
        if (!value.empty() && value.front() == ':') value.remove_prefix(1);
        if (value.empty()) return "UTC";
        if (value.front() == '/') return zoneNameFromPath(value);
        return std::string(value);
    }
    std::error_code ec;
    const auto target = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec)
        if (auto name = zoneNameFromPath(target.string())) return name;
    std::ifstream file("/etc/timezone");
    std::string line;
    if (std::getline(file, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) return line;
    }
    return std::nullopt;
}

}  // namespace

TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {
    icu::UnicodeString id;
    zone_->getID(id);
    identifier_ = toUtf8(id);
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (identifier == "GMT") return gmt();
    if (identifier == "UTC") {
        static const TimeZone zone(
            std::shared_ptr<const icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC"))));
        return zone;
    }
    if (isZoneName(identifier))
        if (auto zone = zoneCache().zone(identifier)) return TimeZone(std::move(zone));

    // Custom offsets ("GMT+05:30") are ICU's syntax, not zones of the database.
    if (identifier.empty() || identifier.find('\0') != std::string_view::npos) return std::nullopt;
    const auto id = fromUtf8(identifier);
    icu::UnicodeString canonical;
    UBool isSystemZone = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(id, canonical, isSystemZone, status);
    if (U_FAILURE(status) || isSystemZone) return std::nullopt;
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
    if (const auto name = systemZoneName())
        if (auto zone = named(*name)) return *zone;
    return gmt();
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
