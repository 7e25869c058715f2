/*
 * Tests for reading TZif zone files and the POSIX rule strings in their footers. TzifFile writes a
 * file field by field: a 32-bit header and data block, then, unless the version is NUL, a 64-bit
 * header, a 64-bit block and the footer. ZoneInfo::parse must accept a valid file and refuse files
 * with one broken field. ScopedZoneDirectory puts such files under a temporary TZDIR, so the tests
 * can check the offsets and daylight flags TimeZone::named reports from the listed transitions and
 * from the footer rule after them. PosixTimeZoneRule::parse is also tested on its own, with rule
 * strings it must accept and must refuse.
 */
#include "platform/foundation/ZoneInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/PosixTimeZoneRule.h"
#include "platform/foundation/TimeZone.h"
#include "tests/foundation/FoundationTestSupport.h"

using foundation::PosixTimeZoneRule;
using foundation::TimeZone;
using foundation::ZoneInfo;
using testsupport::instant;

namespace {

// A TZif file written field by field, so tests can state valid files and break single fields.
struct TzifFile {
    // One local time type as the file stores it: a 4-byte offset in seconds east of UT, a daylight
    // byte and a byte index into abbreviations.
    struct Type {
        std::int32_t utOffset;
        std::uint8_t isDaylightSaving;
        std::uint8_t abbreviationIndex;
    };
    // A NUL here makes bytes() write only the 32-bit block, as a version 1 file has no 64-bit
    // block or footer; any other character is written into the header as it stands.
    char version = '2';
    std::vector<Type> types;
    std::string abbreviations;  // NUL-separated
    // Pairs of transition time in seconds and index into types, written in this order; tests break
    // the order or the index on purpose.
    std::vector<std::pair<std::int64_t, std::uint8_t>> transitions;
    // One byte per type when present; an empty vector writes a zero count and no bytes, which a
    // reader takes as no indicators.
    std::vector<std::uint8_t> isStandard;
    std::vector<std::uint8_t> isUniversal;
    // Only a count; data() makes up that many leap second records, because the tests need only
    // their presence.
    std::uint32_t leapSeconds = 0;
    std::string footer = "\n\n";  // with its newlines

    // Each header states its own counts, so the 32-bit and 64-bit parts are complete on their own;
    // the footer follows only the 64-bit part.
    std::string bytes() const {
        std::string out = header(4) + data(4);
        if (version == '\0') return out;
        return out + header(8) + data(8) + footer;
    }

  private:
    // Writes the low `size` bytes big-endian, most significant first, so a negative time cast to
    // uint64 keeps two's complement: -1 with size 4 gives ff ff ff ff.
    static void put(std::string& out, std::uint64_t value, int size) {
        for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    // The 4-byte block can hold only times within int32. In slimNewYork, -2717650800 is below
    // INT32_MIN (-2147483648), so the 32-bit block keeps just the two 2007 transitions, which the
    // version 1 parse expects.
    std::vector<std::pair<std::int64_t, std::uint8_t>> fitting(int timeSize) const {
        if (timeSize == 8) return transitions;
        std::vector<std::pair<std::int64_t, std::uint8_t>> out;
        for (const auto& t : transitions)
            if (t.first >= INT32_MIN && t.first <= INT32_MAX) out.push_back(t);
        return out;
    }
    // 4 magic bytes, the version byte and 15 NULs, then six 4-byte counts: UT indicators, standard
    // indicators, leap seconds, transitions, types, abbreviation bytes. That is 4 + 1 + 15 + 24 =
    // 44 bytes, and the order must match what the data block writes.
    std::string header(int timeSize) const {
        std::string out = "TZif";
        out.push_back(version);
        out.append(15, '\0');
        // Uses fitting(timeSize) for the transition count so it equals the number of times data()
        // writes for the same size.
        for (const std::size_t count : {isUniversal.size(), isStandard.size(), std::size_t{leapSeconds},
                                        fitting(timeSize).size(), types.size(), abbreviations.size()})
            put(out, count, 4);
        return out;
    }
    std::string data(int timeSize) const {
        std::string out;
        const auto times = fitting(timeSize);
        // All times are written first, then all type indices, matching the count in the header.
        for (const auto& t : times) put(out, static_cast<std::uint64_t>(t.first), timeSize);
        for (const auto& t : times) out.push_back(static_cast<char>(t.second));
        for (const auto& t : types) {
            put(out, static_cast<std::uint32_t>(t.utOffset), 4);
            out.push_back(static_cast<char>(t.isDaylightSaving));
            out.push_back(static_cast<char>(t.abbreviationIndex));
        }
        // Written raw with its embedded NULs, so its size is the count stated in the header.
        out += abbreviations;
        // Each record is a time of timeSize bytes followed by a 4-byte correction.
        for (std::uint32_t i = 0; i < leapSeconds; ++i) {
            put(out, 78796800 + i, timeSize);
            put(out, i + 1, 4);
        }
        for (const auto v : isStandard) out.push_back(static_cast<char>(v));
        for (const auto v : isUniversal) out.push_back(static_cast<char>(v));
        return out;
    }
};

// New York-like: local mean time, then EST/EDT, transitions listed only until 2007 (a "slim" file),
// the yearly rule after that in the footer.
TzifFile slimNewYork() {
    // Type indices 0, 1 and 2 name abbreviation offsets 0, 4 and 8, the starts of "LMT", "EDT" and
    // "EST" in the 12-byte string.
    TzifFile f;
    f.types = {{-17762, 0, 0}, {-14400, 1, 4}, {-18000, 0, 8}};
    // The length is given because the literal holds NULs; a constructor from the bare pointer
    // would stop at the first one and give "LMT".
    f.abbreviations = std::string("LMT\0EDT\0EST\0", 12);
    f.transitions = {{-2717650800, 2}, {1173596400, 1}, {1194156000, 2}};  // 1883, 2007-03-11, 2007-11-04
    f.footer = "\nEST5EDT,M3.2.0,M11.1.0\n";
    return f;
}

// A zone directory of the test's own files, as TZDIR for the scope.
class ScopedZoneDirectory {
  public:
    // Not copyable, so the directory and its TZDIR setting belong to one object for the whole
    // scope.
    ScopedZoneDirectory() = default;
    ScopedZoneDirectory(const ScopedZoneDirectory&) = delete;
    ScopedZoneDirectory& operator=(const ScopedZoneDirectory&) = delete;

    // Creates parent directories first, so names with a slash such as "Test/Slim" work.
    void write(const std::string& name, const std::string& bytes) const {
        const auto path = dir_.path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

  private:
    // Declared before tzdir_, so it is constructed first and its path exists when tzdir_ is
    // initialised from it; members are destroyed in reverse order.
    foundation::testing::TempDir dir_;
    foundation::testing::ScopedVariable tzdir_{"TZDIR", dir_.path().c_str()};
};

}  // namespace

TEST(ZoneInfo, ReadsTheSixtyFourBitDataAndTheFooter) {
    auto file = slimNewYork();
    // At -2^59, so this transition appears only in the 64-bit block and its presence shows that
    // parse read that block.
    file.transitions.insert(file.transitions.begin(), {-(std::int64_t{1} << 59), 0});  // outside 32 bits
    const auto info = ZoneInfo::parse(file.bytes());
    ASSERT_TRUE(info);
    const std::vector<ZoneInfo::LocalTimeType> types = {{-17762, false, "LMT"}, {-14400, true, "EDT"},
                                                         {-18000, false, "EST"}};
    EXPECT_EQ(info->types, types);
    const std::vector<ZoneInfo::Transition> transitions = {
        {-(std::int64_t{1} << 59), 0}, {-2717650800, 2}, {1173596400, 1}, {1194156000, 2}};
    EXPECT_EQ(info->transitions, transitions);
    EXPECT_EQ(info->footer, "EST5EDT,M3.2.0,M11.1.0");

    // With the NUL version the file is only the 32-bit part, where both transitions before 2^31
    // seconds into the past were dropped.
    file.version = '\0';  // version 1: 32-bit data only, no footer
    const auto v1 = ZoneInfo::parse(file.bytes());
    ASSERT_TRUE(v1);
    const std::vector<ZoneInfo::Transition> in32Bits = {{1173596400, 1}, {1194156000, 2}};
    EXPECT_EQ(v1->transitions, in32Bits);
    EXPECT_EQ(v1->footer, "");
}

TEST(ZoneInfo, RefusesMalformedFiles) {
    struct Case {
        const char* what;
        void (*breakIt)(TzifFile&);
    } cases[] = {
        {"unknown version", [](TzifFile& f) { f.version = '1'; }},
        {"no local time types", [](TzifFile& f) { f.types.clear(); f.transitions.clear(); }},
        {"no abbreviations", [](TzifFile& f) { f.abbreviations.clear(); }},
        {"type index out of range", [](TzifFile& f) { f.transitions[1].second = 3; }},
        {"transitions out of order", [](TzifFile& f) { std::swap(f.transitions[1], f.transitions[2]); }},
        {"repeated transition", [](TzifFile& f) { f.transitions[2].first = f.transitions[1].first; }},
        {"abbreviation index out of range", [](TzifFile& f) { f.types[1].abbreviationIndex = 12; }},
        {"abbreviation without NUL", [](TzifFile& f) { f.abbreviations.back() = 'X'; }},
        {"daylight flag not 0 or 1", [](TzifFile& f) { f.types[1].isDaylightSaving = 2; }},
        {"offset -2^31", [](TzifFile& f) { f.types[2].utOffset = INT32_MIN; }},
        {"offset beyond 26 hours", [](TzifFile& f) { f.types[2].utOffset = 93600; }},
        {"leap seconds", [](TzifFile& f) { f.leapSeconds = 1; }},
        {"indicator count not the type count", [](TzifFile& f) { f.isStandard = {0, 0}; }},
        {"UT indicator without standard", [](TzifFile& f) {
             f.isStandard = {0, 0, 0};
             f.isUniversal = {0, 1, 0};
         }},
        {"indicator not 0 or 1", [](TzifFile& f) { f.isStandard = {0, 2, 0}; }},
        {"footer without newlines", [](TzifFile& f) { f.footer = "EST5EDT,M3.2.0,M11.1.0"; }},
        {"footer of two lines", [](TzifFile& f) { f.footer = "\nEST5\nEDT\n"; }},
        {"bytes after the footer", [](TzifFile& f) { f.footer += "x"; }},
    };
    // Each case starts from a fresh file and breaks one field. For example, "type index out of
    // range" uses 3 with three types (0 to 2), and "abbreviation index out of range" uses 12, the
    // length of the 12-byte string.
    for (const auto& c : cases) {
        auto file = slimNewYork();
        // Checking the unbroken file first means each refusal below comes from the single change,
        // not from the base file.
        ASSERT_TRUE(ZoneInfo::parse(file.bytes())) << "the unbroken file";
        c.breakIt(file);
        EXPECT_FALSE(ZoneInfo::parse(file.bytes())) << c.what;
    }

    const std::string whole = slimNewYork().bytes();
    // Every proper prefix, from the empty string up to one byte short, must be refused, so no
    // truncated file parses as a shorter valid one.
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ZoneInfo::parse(whole.substr(0, length))) << "cut at " << length;
    std::string badMagic = whole;
    badMagic[0] = 'X';
    EXPECT_FALSE(ZoneInfo::parse(badMagic));
}

// Shows that zone names resolve only against TZDIR, while GMT, UTC and GMT offset names need no
// file.
TEST(ZoneInfo, ZonesComeFromTZDIR) {
    ScopedZoneDirectory dir;
    dir.write("Test/Slim", slimNewYork().bytes());
    // 60 bytes is the 44-byte first header plus 16 bytes of its data, so the file ends inside the
    // 32-bit block.
    dir.write("Test/Broken", slimNewYork().bytes().substr(0, 60));
    EXPECT_FALSE(TimeZone::named("Europe/Berlin")) << "only TZDIR is searched";
    EXPECT_FALSE(TimeZone::named("Test/Broken"));
    EXPECT_EQ(TimeZone::named("GMT"), TimeZone::gmt()) << "GMT needs no file";
    ASSERT_TRUE(TimeZone::named("UTC"));
    // 19800 seconds is 5 hours 30 minutes east.
    ASSERT_TRUE(TimeZone::named("GMT+05:30"));
    EXPECT_EQ(TimeZone::named("GMT+05:30")->secondsFromGMT(instant("2024-01-01T00:00:00Z")), 19800);

    const auto zone = TimeZone::named("Test/Slim");
    ASSERT_TRUE(zone);
    struct Case {
        const char* at;
        int offset;
        bool dst;
    } cases[] = {
        {"1800-01-01T00:00:00Z", -17762, false},  // before the first transition: the first type
        {"2000-07-01T00:00:00Z", -18000, false},  // the listed transitions say EST until 2007
        {"2007-07-01T00:00:00Z", -14400, true},
        {"2024-03-10T06:59:59Z", -18000, false},  // the footer from here on
        {"2024-03-10T07:00:00Z", -14400, true},
        {"2024-11-03T05:59:59Z", -14400, true},
        {"2024-11-03T06:00:00Z", -18000, false},
        {"2099-07-01T00:00:00Z", -14400, true},
    };
    // The listed transitions govern up to the last one in 2007, and the footer governs after it.
    // 2024-03-10 is the second Sunday of March, so 07:00Z is 02:00 EST and daylight time begins;
    // 2024-11-03 is the first Sunday of November, so 06:00Z is 02:00 EDT and it ends.
    for (const auto& c : cases) {
        EXPECT_EQ(zone->secondsFromGMT(instant(c.at)), c.offset) << c.at;
        EXPECT_EQ(zone->isDaylightSavingTime(instant(c.at)), c.dst) << c.at;
    }

    // Older compilers marked "since always" with a transition at -2^59.
    auto bigBang = slimNewYork();
    // The first transition goes to type 2, EST, so times before 1883 take EST rather than the
    // first type, LMT.
    bigBang.transitions.insert(bigBang.transitions.begin(), {-(std::int64_t{1} << 59), 2});
    dir.write("Test/BigBang", bigBang.bytes());
    const auto always = TimeZone::named("Test/BigBang");
    ASSERT_TRUE(always);
    EXPECT_EQ(always->secondsFromGMT(instant("1800-01-01T00:00:00Z")), -18000);
    EXPECT_EQ(always->secondsFromGMT(instant("2024-07-01T00:00:00Z")), -14400);
    const auto calendar = foundation::Calendar::gregorian(*always, foundation::Locale("en_US_POSIX"));
    // 1800-01-01T00:00Z at -18000 seconds is 19:00 on the day before, so the Calendar must use the
    // same offset as secondsFromGMT.
    EXPECT_EQ(calendar.component(foundation::Calendar::Component::hour, instant("1800-01-01T00:00:00Z")), 19);
}

// Each case builds a two-type file whose only transition is at 0, so every 2090s instant lies
// after the listed data and only the footer can change the result. "All year": the start 0/0 and
// end J365/25 leave no standard time. IST-1GMT0 expects the +3600 summer offset reported as
// daylight and 0 in winter as standard. Fourth Thursday of March 2090 is the 23rd; 50 hours later
// is 02:00 local on the 25th, 00:00Z. Last Sunday is the 26th; -1 hour is 23:00 on the 25th at
// -02, 01:00Z. J60 is March 1 even in leap 2096; 02:00 EST is 07:00Z.
TEST(ZoneInfo, FooterRulesReachTheZone) {
    struct Case {
        const char* what;
        std::int32_t standardOffset;  // of the first local time type
        std::int32_t lastOffset;
        bool lastDaylight;
        const char* footer;
        const char* at;
        int offset;
        bool dst;
    } cases[] = {
        {"daylight time all year", -18000, -14400, true, "EST5EDT,0/0,J365/25", "2090-01-15T12:00:00Z", -14400, true},
        {"daylight time behind standard", 3600, 0, true, "IST-1GMT0,M10.5.0,M3.5.0/1", "2090-07-01T12:00:00Z",
         3600, true},
        {"daylight time behind standard", 3600, 0, true, "IST-1GMT0,M10.5.0,M3.5.0/1", "2090-01-15T12:00:00Z", 0,
         false},
        {"hours past midnight", 7200, 7200, false, "EET-2EEST,M3.4.4/50,M10.4.4/50", "2090-03-25T00:00:00Z", 10800,
         true},
        {"hours past midnight", 7200, 7200, false, "EET-2EEST,M3.4.4/50,M10.4.4/50", "2090-03-24T23:59:59Z", 7200,
         false},
        {"negative hours", -7200, -7200, false, "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "2090-03-26T00:59:59Z", -7200,
         false},
        {"negative hours", -7200, -7200, false, "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "2090-03-26T01:00:00Z", -3600,
         true},
        {"Julian days", -18000, -18000, false, "EST5EDT,J60,J300", "2096-03-01T07:00:00Z", -14400, true},
        {"Julian days", -18000, -18000, false, "EST5EDT,J60,J300", "2096-03-01T06:59:59Z", -18000, false},
        // A zero-based day after February moves in leap years; ICU cannot say that, so the last listed
        // local time holds.
        {"unrepresentable day", -18000, -18000, false, "EST5EDT,60,300", "2090-07-01T00:00:00Z", -18000, false},
        {"unparseable footer", -18000, -18000, false, "EST5EDT", "2090-07-01T00:00:00Z", -18000, false},
    };
    ScopedZoneDirectory dir;
    // A distinct name per case, so no case reads another case's file.
    int n = 0;
    for (const auto& c : cases) {
        TzifFile f;
        // The second type's abbreviation index 4 is the start of "ZZZ" in the 8-byte string.
        f.types = {{c.standardOffset, 0, 0}, {c.lastOffset, c.lastDaylight, 4}};
        f.abbreviations = std::string("AAA\0ZZZ\0", 8);
        f.transitions = {{0, 1}};
        f.footer = std::string("\n") + c.footer + "\n";
        const std::string name = "Test/Footer" + std::to_string(n++);
        dir.write(name, f.bytes());
        const auto zone = TimeZone::named(name);
        ASSERT_TRUE(zone) << c.what;
        EXPECT_EQ(zone->secondsFromGMT(instant(c.at)), c.offset) << c.what << " " << c.footer << " " << c.at;
        EXPECT_EQ(zone->isDaylightSavingTime(instant(c.at)), c.dst) << c.what << " " << c.footer << " " << c.at;
    }
}

// Offsets in the rule are west-positive hours and parse to seconds east: "EST5" gives -18000. A
// daylight name without an offset is one hour ahead, and changes without a time are at 02:00
// (7200). Change is {form, day, month, week, weekday} and a time. Chatham: 12:45 is 43200 + 2700 =
// 45900, and daylight 49500 is one hour more. "-2:30:15" gives 7200 + 1800 + 15 = 9015 east.
// Change times may reach ±167 hours. "Jn" counts days 1 to 365 without February 29; a bare number
// is zero-based.
TEST(PosixTimeZoneRule, ParsesFooterRules) {
    using Form = PosixTimeZoneRule::Day::Form;
    const auto us = PosixTimeZoneRule::parse("EST5EDT,M3.2.0,M11.1.0");
    ASSERT_TRUE(us);
    EXPECT_EQ(us->standardAbbreviation, "EST");
    EXPECT_EQ(us->standardOffset, -18000);
    ASSERT_TRUE(us->daylight);
    EXPECT_EQ(us->daylight->abbreviation, "EDT");
    EXPECT_EQ(us->daylight->utOffset, -14400);
    EXPECT_EQ(us->daylight->start, (PosixTimeZoneRule::Change{{Form::monthWeekDay, 0, 3, 2, 0}, 7200}));
    EXPECT_EQ(us->daylight->end, (PosixTimeZoneRule::Change{{Form::monthWeekDay, 0, 11, 1, 0}, 7200}));

    const auto chatham = PosixTimeZoneRule::parse("<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45");
    ASSERT_TRUE(chatham);
    EXPECT_EQ(chatham->standardAbbreviation, "+1245");
    EXPECT_EQ(chatham->standardOffset, 45900);
    EXPECT_EQ(chatham->daylight->utOffset, 49500);
    EXPECT_EQ(chatham->daylight->start.time, 9900);

    const auto julian = PosixTimeZoneRule::parse("XXX3YYY-2:30:15,J60/-167,100/167:59:59");
    ASSERT_TRUE(julian);
    EXPECT_EQ(julian->standardOffset, -10800);
    EXPECT_EQ(julian->daylight->utOffset, 9015);
    EXPECT_EQ(julian->daylight->start, (PosixTimeZoneRule::Change{{Form::julian, 60, 0, 0, 0}, -167 * 3600}));
    EXPECT_EQ(julian->daylight->end,
              (PosixTimeZoneRule::Change{{Form::zeroBased, 100, 0, 0, 0}, 167 * 3600 + 59 * 60 + 59}));

    const auto fixed = PosixTimeZoneRule::parse("<-03>3");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->standardOffset, -10800);
    EXPECT_FALSE(fixed->daylight);

    struct Case {
        const char* text;
        bool allYear;
    } allYear[] = {
        {"EST5EDT,0/0,J365/25", true},
        {"EST5EDT,J1/0,J365/25", true},
        {"EST5EDT,0/0,J365/24", false},
        {"EST5EDT,M3.2.0,M11.1.0", false},
        {"EST5", false},
    };
    // The end is read in daylight time, one hour ahead of standard. J365/25 in daylight time is
    // 24:00 standard on December 31, meeting the next year's start at 0/0 or J1/0, while /24
    // leaves a one-hour gap.
    for (const auto& c : allYear) EXPECT_EQ(PosixTimeZoneRule::parse(c.text)->isDaylightAllYear(), c.allYear) << c.text;
}

TEST(PosixTimeZoneRule, RefusesWhatIsNotOneRule) {
    // Each string breaks one rule: an abbreviation shorter than three letters; a missing offset or
    // changes; a trailing comma or space; hours above 24; minutes or seconds of 60; an unclosed or
    // spaced quoted name; a month, week or weekday out of range; a Julian day 0 or 366; a
    // zero-based day of 366; a change time of 168 hours or an empty one; a missing weekday; two
    // signs.
    for (const char* text : {
             "",
             "ES5",
             "EST",
             "EST5EDT",  // daylight time without its changes
             "EST5EDT,M3.2.0",
             "EST5EDT,M3.2.0,M11.1.0,",
             "EST5 ",
             "EST25",
             "EST5:60",
             "EST5:00:60",
             "<AB>5",
             "<+05-5",
             "<+0 5>-5",
             "EST5EDT,M13.1.0,M11.1.0",
             "EST5EDT,M0.1.0,M11.1.0",
             "EST5EDT,M3.6.0,M11.1.0",
             "EST5EDT,M3.0.0,M11.1.0",
             "EST5EDT,M3.2.7,M11.1.0",
             "EST5EDT,J0,J365",
             "EST5EDT,J366,J365",
             "EST5EDT,366,J365",
             "EST5EDT,M3.2.0/168,M11.1.0",
             "EST5EDT,M3.2.0/,M11.1.0",
             "EST5EDT,M3.2,M11.1.0",
             "EST+-5",
         })
        EXPECT_FALSE(PosixTimeZoneRule::parse(text)) << text;
}
