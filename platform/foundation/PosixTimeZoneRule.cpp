#include "platform/foundation/PosixTimeZoneRule.h"

namespace foundation {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool accept(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }

    // "EST" (three or more letters) or "<+0530>" (three or more letters, digits, signs).
    std::optional<std::string> name() {
        const std::size_t start = pos_;
        if (accept('<')) {
            while (pos_ < text_.size() && (isAlpha(text_[pos_]) || isDigit(text_[pos_]) || text_[pos_] == '+' ||
                                           text_[pos_] == '-'))
                ++pos_;
            const std::size_t length = pos_ - start - 1;
            if (length < 3 || !accept('>')) return std::nullopt;
            return std::string(text_.substr(start + 1, length));
        }
        while (pos_ < text_.size() && isAlpha(text_[pos_])) ++pos_;
        if (pos_ - start < 3) return std::nullopt;
        return std::string(text_.substr(start, pos_ - start));
    }

    std::optional<int> number(int max) {
        const std::size_t start = pos_;
        long value = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_]) && pos_ - start < 4) value = value * 10 + (text_[pos_++] - '0');
        if (pos_ == start || value > max) return std::nullopt;
        return static_cast<int>(value);
    }

    // [+-]hh[:mm[:ss]] in seconds, with the sign as written.
    std::optional<std::int32_t> duration(int maxHours) {
        int sign = 1;
        if (accept('-'))
            sign = -1;
        else
            accept('+');
        const auto hours = number(maxHours);
        if (!hours) return std::nullopt;
        int minutes = 0;
        int seconds = 0;
        if (accept(':')) {
            const auto m = number(59);
            if (!m) return std::nullopt;
            minutes = *m;
            if (accept(':')) {
                const auto s = number(59);
                if (!s) return std::nullopt;
                seconds = *s;
            }
        }
        return sign * (*hours * 3600 + minutes * 60 + seconds);
    }

    std::optional<PosixTimeZoneRule::Change> change() {
        using Form = PosixTimeZoneRule::Day::Form;
        PosixTimeZoneRule::Change out;
        if (accept('J')) {
            const auto n = number(365);
            if (!n || *n < 1) return std::nullopt;
            out.day = {Form::julian, *n, 0, 0, 0};
        } else if (accept('M')) {
            const auto m = number(12);
            if (!m || *m < 1 || !accept('.')) return std::nullopt;
            const auto w = number(5);
            if (!w || *w < 1 || !accept('.')) return std::nullopt;
            const auto d = number(6);
            if (!d) return std::nullopt;
            out.day = {Form::monthWeekDay, 0, *m, *w, *d};
        } else {
            const auto n = number(365);
            if (!n) return std::nullopt;
            out.day = {Form::zeroBased, *n, 0, 0, 0};
        }
        if (accept('/')) {
            const auto time = duration(167);
            if (!time) return std::nullopt;
            out.time = *time;
        }
        return out;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<PosixTimeZoneRule> PosixTimeZoneRule::parse(std::string_view text) {
    Parser in(text);
    PosixTimeZoneRule rule;
    auto standardName = in.name();
    if (!standardName) return std::nullopt;
    rule.standardAbbreviation = std::move(*standardName);
    // POSIX offsets count west of Greenwich as positive.
    const auto standardOffset = in.duration(24);
    if (!standardOffset) return std::nullopt;
    rule.standardOffset = -*standardOffset;
    if (in.atEnd()) return rule;

    Daylight daylight;
    auto daylightName = in.name();
    if (!daylightName) return std::nullopt;
    daylight.abbreviation = std::move(*daylightName);
    daylight.utOffset = rule.standardOffset + 3600;
    if (!in.peek(',')) {
        const auto offset = in.duration(24);
        if (!offset) return std::nullopt;
        daylight.utOffset = -*offset;
    }
    if (!in.accept(',')) return std::nullopt;
    const auto start = in.change();
    if (!start || !in.accept(',')) return std::nullopt;
    const auto end = in.change();
    if (!end || !in.atEnd()) return std::nullopt;
    daylight.start = *start;
    daylight.end = *end;
    rule.daylight = std::move(daylight);
    return rule;
}

bool PosixTimeZoneRule::isDaylightAllYear() const {
    if (!daylight) return false;
    using Form = Day::Form;
    const Day& s = daylight->start.day;
    const Day& e = daylight->end.day;
    const bool startsJanuaryFirst =
        (s.form == Form::julian && s.dayOfYear == 1) || (s.form == Form::zeroBased && s.dayOfYear == 0);
    const bool endsDecemberThirtyFirst = e.form == Form::julian && e.dayOfYear == 365;
    return startsJanuaryFirst && daylight->start.time == 0 && endsDecemberThirtyFirst &&
           daylight->end.time == 24 * 3600 + daylight->utOffset - standardOffset;
}

}  // namespace foundation
