/*
 * Runs a widget extension against a simulated clock. execute turns the RunHost command and the
 * platform's current simulated world into RunOptions, and Loop drives the extension process with
 * them. Loop asks the extension to list its widgets and makes one Placement per kind and family.
 * It then repeats rounds: it asks for the timeline of each due or requested placement, draws each
 * placement's current entry, rewrites run-report.json and sleeps, scaled by the speed, until the
 * next reload or entry date. Every reply passes through call, which tracks memory peaks and
 * records failures as events. SIGINT and SIGTERM set a flag that each step checks, after which the
 * loop stops the extension and prints a summary.
 */
#include "host/RunLoop.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/Options.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/SimulatedWorld.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using foundation::Date;
using SteadyClock = std::chrono::steady_clock;
using nlohmann::json;
// The report is written in the order its members are declared here, as every JSON the host prints.
using Report = nlohmann::ordered_json;

// The phone gives a widget 40 to 70 reloads a day, depending on how often it is seen.
constexpr int dailyBudgetLow = 40;
constexpr int dailyBudgetHigh = 70;
// Seconds in a day, the width of the 24-hour windows in maxInAnyDay and inLastDay.
constexpr double day = 24 * 60 * 60;
// Reloads the extension asks for while answering are served at the same instant, at most this many
// rounds deep, so that an extension reloading its own kind on every answer cannot stall the loop.
constexpr int maxRoundsPerInstant = 4;

// Written only by requestStop from a signal handler; the run loop, round, sleepUntil and the
// drawing loop all poll it, so a signal ends the run at the next check.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) {
    stopRequested = 1;
}

// Installs SIGINT/SIGTERM handlers for its lifetime.
class StopSignals {
  public:
    StopSignals() {
        // Reset first, so a stop left over from an earlier run does not end this one at once.
        stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        // The previous actions are saved so the destructor can put them back when the run ends.
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// One line of progress on a terminal, rewritten in place at most a few times a second. Every other line
// goes out after clear(), so none is written over it or after it on the same row.
class ProgressLine {
  public:
    ProgressLine(RunProgress mode, std::ostream& stream)
        : on_(mode == RunProgress::terminalLine), stream_(stream) {}

    // Draws the line `text()` gives, unless it was drawn less than a moment ago.
    template <class Text>
    void update(const Text& text) {
        if (!on_) return;
        const auto now = SteadyClock::now();
        // Draws at most once per interval; the first call always draws because drawn_ starts
        // empty.
        if (drawn_ && now - drawn_.value() < interval) return;
        drawn_ = now;
        // text() runs only when a draw is due, so building the text costs nothing while the line
        // is throttled.
        std::string line = text();
        // A line wider than the terminal would wrap, and \r would then rewrite only its last row.
        winsize size{};
        // For example, on an 80-column terminal a 95-character line is cut to 79 characters,
        // leaving the last column free. The ws_col > 1 test keeps ws_col - 1 from going below 1
        // and skips the cut when the width is unknown.
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && line.size() >= size.ws_col)
            line.resize(size.ws_col - 1u);
        // \x1b[K erases the rest of the row, so a shorter line leaves no tail of the longer one
        // drawn before it.
        stream_ << '\r' << line << "\x1b[K" << std::flush;
        shown_ = true;
    }

    void clear() {
        if (!shown_) return;
        stream_ << "\r\x1b[K" << std::flush;
        shown_ = false;
    }

  private:
    static constexpr auto interval = std::chrono::milliseconds(250);
    bool on_;
    std::ostream& stream_;
    bool shown_ = false;
    std::optional<SteadyClock::time_point> drawn_;
};

// "4.2 s", "12 min 05 s", "3 h 02 min".
std::string realTimeText(double seconds) {
    char text[64];
    // Truncated toward zero for the minute and hour forms: 725.9 s gives "12 min 05 s", and 10920
    // s gives "3 h 02 min".
    const auto whole = static_cast<long long>(seconds);
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole / 60 % 60);
    return text;
}

struct Placement {
    std::string kind;
    std::string family;
    std::optional<Date> nextReload;  // by the reload policy, or a retry after a failure
    bool reloadRequested = false;    // the extension reloaded this kind
    std::vector<Date> reloads;       // answered timeline requests
    // Every answered timeline increments exactly one of these two counters: scheduledReloads when
    // nextReload was due, reloadsByKind otherwise. Their sum therefore always equals
    // reloads.size().
    int scheduledReloads = 0;
    int reloadsByKind = 0;
    int failures = 0;
    int renders = 0;
    int renderFailures = 0;
    // The wait before the next try after a failure. failed doubles it up to one hour, and a good
    // timeline resets it to options.retrySeconds.
    double retrySeconds = 0;
    // One date per entry of the last answered timeline, in the order given; failed draws leave it
    // as it was.
    std::vector<Date> entryDates;
    int shown = -1;      // index of the entry last drawn
    bool fresh = false;  // a new timeline arrived since the last drawing
    json policy;
    std::string file;
    Report frames = Report::array();  // the pictures kept under frames/, oldest first
};

std::string placementName(const Placement& p) {
    return p.kind + " " + p.family;
}

// Most reloads within any 24 hours (a window ending at each reload).
int maxInAnyDay(const std::vector<Date>& times) {
    // Sliding window that relies on ascending times, which holds because reloads are appended at
    // now_ and now_ never goes back. With reloads at 0 h, 10 h, 23 h and 25 h, the window at 25 h
    // drops 0 h, so it holds 3; the result is 3.
    int best = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        while (times[i].timeIntervalSince(times[first]) >= day) ++first;
        best = std::max(best, static_cast<int>(i - first + 1));
    }
    return best;
}

// Counts the times in the half-open window (end - 24 h, end]; unlike maxInAnyDay, it does not need
// sorted input.
int inLastDay(const std::vector<Date>& times, Date end) {
    return static_cast<int>(std::count_if(
        times.begin(), times.end(), [&](Date t) { return t <= end && end.timeIntervalSince(t) < day; }));
}

// 40 or fewer reloads is within the budget, 41 to 70 is at risk, and more than 70 is over.
std::string_view budgetVerdict(int perDay) {
    if (perDay <= dailyBudgetLow) return "within";
    if (perDay <= dailyBudgetHigh) return "atRisk";
    return "over";
}

class Loop {
  public:
    // Members are built in declaration order: options_ and progress_ exist before extension_ is
    // built, which matters because extensionOptions reads options_ and hands the extension a
    // callback that uses say.
    Loop(const RunOptions& options, std::ostream& err)
        : options_(options),
          err_(err),
          progress_(options.progress, err),
          extension_(extensionOptions()),
          now_(options.start) {}

    int run(std::ostream& out) {
        std::error_code ec;
        // The output folder must exist before any report or picture is written into it.
        fs::create_directories(options_.out, ec);
        if (ec) {
            say("widget-host: run: cannot create " + options_.out.string() + ": " + ec.message());
            return 1;
        }
        // Without a widget list there is nothing to simulate, but the report is still written so
        // the list failure recorded in events appears in it.
        if (!listWidgets()) {
            writeReport();
            return 1;
        }
        // The handlers are installed only around the loop; the destructor restores the previous
        // ones when run returns.
        StopSignals signals;
        while (!stopRequested) {
            round();
            writeReport();
            const std::optional<Date> next = nextEvent();
            if (!next) {
                progress_.clear();
                out << "nothing left to reload\n";
                break;
            }
            // An event at or after --until is never served; the loop stops without simulating that
            // instant.
            if (options_.until && *next >= *options_.until) break;
            if (!sleepUntil(*next)) break;
            now_ = *next;
        }
        // With --until and no interrupt, the run counts as ending at until even when it broke
        // earlier because nothing was left. Otherwise it ends at the last simulated instant.
        end_ = options_.until && !stopRequested ? *options_.until : now_;
        // Whatever it still has to say comes before the summary.
        extension_.stop();
        progress_.clear();
        // The report is written once more now that end_ is set, so "now" and reloadsInLast24h use
        // the end of the run.
        writeReport();
        summary(out);
        return 0;
    }

  private:
    // With a progress line, what the extension writes on standard error passes through here, so that
    // it never lands on the progress line.
    ExtensionOptions extensionOptions() {
        ExtensionOptions extension = options_.extension;
        if (options_.progress == RunProgress::terminalLine)
            extension.errorLine = [this](const std::string& line) { say(line); };
        return extension;
    }

    // One line on standard error.
    void say(const std::string& line) {
        progress_.clear();
        err_ << line << '\n';
    }

    double realSeconds() const { return std::chrono::duration<double>(SteadyClock::now() - began_).count(); }

    // Redraws the progress line (when there is one and it is due), showing `simulated` as the time.
    void showProgress(Date simulated) {
        progress_.update([&] {
            std::size_t reloads = 0;
            int renders = 0;
            for (const Placement& p : placements_) {
                reloads += p.reloads.size();
                renders += p.renders;
            }
            return "simulated " + timeText(simulated) + ", " + std::to_string(reloads) + " reloads, " +
                   std::to_string(renders) + " pictures, " + std::to_string(events_.size()) + " problems, " +
                   realTimeText(realSeconds()) + " real";
        });
    }

    json environment(json request) const {
        // Every request carries the simulated time in GMT. Each world setting is added only when
        // it is non-empty, and the seed is sent as decimal text.
        request["now"] = foundation::formatISO8601(now_, foundation::TimeZone::gmt());
        const auto put = [&](const char* field, const std::string& value) {
            if (!value.empty()) request[field] = value;
        };
        put("timeZone", options_.timeZone);
        put("locale", options_.locale);
        put("os", options_.os);
        put("containers", options_.containers);
        put("device", options_.device);
        if (options_.seed) request["seed"] = std::to_string(*options_.seed);
        return request;
    }

    std::string timeText(Date date) const {
        // The zone is looked up on every call; an unknown or empty name falls back to the
        // machine's current zone.
        const auto zone = foundation::TimeZone::named(options_.timeZone);
        return foundation::formatISO8601(date, zone ? *zone : foundation::TimeZone::current());
    }

    void event(const std::string& what, const Placement* p, const std::string& request,
               const std::string& message) {
        Report e = {{"time", timeText(now_)}, {"event", what}, {"request", request}, {"message", message}};
        if (p) {
            e["kind"] = p->kind;
            e["family"] = p->family;
        }
        events_.push_back(std::move(e));
        say("widget-host: " + message + " during " + request + (p ? " of " + placementName(*p) : "") +
            " at " + timeText(now_) + "; it is started again on demand");
    }

    // The reply's result, or nothing after reporting what went wrong.
    std::optional<json> call(const json& request, Placement* p, const std::string& what) {
        // There are two failure paths: a reply whose failure is not none becomes an event named
        // after that failure, and an answer without ok true and an object result becomes an
        // "error" event. Both return nothing, so callers handle them alike.
        const ExtensionReply reply = extension_.call(request);
        showProgress(now_);
        // The peaks are maxima over every reply, including failed ones.
        peakResident_ = std::max(peakResident_, reply.peakResidentBytes);
        peakPrivate_ = std::max(peakPrivate_, reply.peakPrivateBytes);
        if (reply.failure != ExtensionFailure::none) {
            event(std::string(name(reply.failure)), p, what, reply.message);
            return std::nullopt;
        }
        const json& answer = *reply.answer;
        // A missing "ok" counts as false.
        if (!answer.value("ok", false) || !answer.contains("result") || !answer["result"].is_object()) {
            const json error = answer.value("error", json::object());
            const std::string message =
                "extension answered an error: " + error.value("code", std::string("?")) + ": " +
                error.value("message", std::string());
            events_.push_back({{"time", timeText(now_)},
                               {"event", "error"},
                               {"request", what},
                               {"kind", p ? p->kind : ""},
                               {"family", p ? p->family : ""},
                               {"message", message}});
            say("widget-host: " + message + " (" + what + (p ? " of " + placementName(*p) : "") + ")");
            return std::nullopt;
        }
        return answer["result"];
    }

    bool listWidgets() {
        const auto result = call({{"method", "list"}}, nullptr, "list");
        if (!result || !result->contains("widgets") || !(*result)["widgets"].is_array()) {
            say("widget-host: run: the extension did not list its widgets");
            return false;
        }
        for (const json& widget : (*result)["widgets"]) {
            // One placement is made per family of each widget; a widget that lists no families
            // adds none.
            for (const json& family : widget.value("families", json::array())) {
                Placement p;
                p.kind = widget.value("kind", "");
                p.family = family.get<std::string>();
                // Due at the start, so the first round asks every placement for its timeline.
                p.nextReload = now_;
                p.retrySeconds = options_.retrySeconds;
                // Each successful render overwrites this one picture, OUT/KIND-FAMILY.png.
                p.file = (options_.out / (p.kind + "-" + p.family + ".png")).string();
                placements_.push_back(std::move(p));
            }
        }
        return true;
    }

    // Exponential backoff: the next try waits the current retrySeconds, and only then is the wait
    // doubled, capped at 3600 s. Starting from 30 s, the waits are 30, 60, 120 and so on up to
    // 1920, then 3600 every time after.
    void failed(Placement& p) {
        ++p.failures;
        // Dropping the request keeps a failed placement from being asked again in a later pass of
        // the same instant.
        p.reloadRequested = false;
        p.nextReload = now_.addingTimeInterval(p.retrySeconds);
        p.retrySeconds = std::min(p.retrySeconds * 2, 3600.0);
    }

    void askTimeline(Placement& p) {
        // Decided before the call, because the answer replaces nextReload.
        const bool scheduled = p.nextReload && *p.nextReload <= now_;
        const auto result = call(
            environment({{"method", "timeline"}, {"kind", p.kind}, {"family", p.family}}), &p, "timeline");
        if (!result) return failed(p);
        // A missing or empty entry list is handled like a failure, with backoff; this also
        // guarantees entryDates.back() below has an entry.
        if (result->value("status", "") != "answered" || !(*result)["entries"].is_array() ||
            (*result)["entries"].empty()) {
            events_.push_back({{"time", timeText(now_)},
                               {"event", "noAnswer"},
                               {"request", "timeline"},
                               {"kind", p.kind},
                               {"family", p.family},
                               {"message", "the provider gave no timeline: " + result->value("status", "")}});
            say("widget-host: " + placementName(p) + " gave no timeline (" + result->value("status", "") +
                ")");
            return failed(p);
        }
        p.reloads.push_back(now_);
        ++(scheduled ? p.scheduledReloads : p.reloadsByKind);
        p.reloadRequested = false;
        p.retrySeconds = options_.retrySeconds;
        p.entryDates.clear();
        for (const json& entry : (*result)["entries"]) {
            std::optional<Date> date;
            if (entry.contains("date") && entry["date"].is_string())
                date = foundation::parseISO8601(entry["date"].get<std::string>());
            // An entry without a parseable date counts as starting now.
            p.entryDates.push_back(date.value_or(now_));
        }
        // Resetting shown and setting fresh make draw render the new timeline even when the
        // current index is unchanged.
        p.shown = -1;
        p.fresh = true;
        p.policy = result->value("policy", json());
        // Without a recognised policy the placement gets no scheduled reload; only a reload
        // requested by an answer asks again.
        p.nextReload.reset();
        std::optional<Date> reload;
        // Two policy forms are read: an object whose "after" is ISO 8601 text, or the string
        // "atEnd", which reloads at the last entry's date. An "after" that does not parse gives no
        // reload.
        if (p.policy.is_object() && p.policy.contains("after") && p.policy["after"].is_string())
            reload = foundation::parseISO8601(p.policy["after"].get<std::string>());
        else if (p.policy == "atEnd")
            reload = p.entryDates.back();
        if (reload) {
            // A reload date that is not later than now would ask again at once, for ever.
            p.nextReload = std::max(*reload, now_.addingTimeInterval(1));
        }
        // "all" marks every placement; otherwise every placement of that kind is marked, including
        // p itself. Marked placements are served in the next pass of round at this same instant.
        for (const json& reloadRequest : result->value("reloads", json::array())) {
            const bool all = reloadRequest.value("all", false);
            const std::string kind = reloadRequest.value("kind", "");
            for (Placement& other : placements_)
                if (all || other.kind == kind) other.reloadRequested = true;
        }
    }

    // Returns the highest index whose date is not after now_, or 0 before the first entry. With
    // entries at 9:00, 10:00 and 11:00 and now 10:30, it returns 1.
    int currentEntry(const Placement& p) const {
        int current = 0;
        for (std::size_t i = 0; i < p.entryDates.size(); ++i)
            if (p.entryDates[i] <= now_) current = static_cast<int>(i);
        return current;
    }

    void draw(Placement& p) {
        const int index = currentEntry(p);
        // A picture is drawn only for a new timeline or when the current entry changes.
        if (!p.fresh && index == p.shown) return;
        const std::string_view why = p.fresh ? "reload" : "entry";
        p.fresh = false;
        // shown is updated even with --scale 0, so entry changes are still tracked while nothing
        // is rendered.
        p.shown = index;
        if (options_.scale <= 0) return;
        const auto result =
            call(environment({{"method", "render"},
                              {"kind", p.kind},
                              {"family", p.family},
                              {"request", "timeline"},
                              {"index", index},
                              {"appearance", "light"},
                              {"scale", options_.scale},
                              {"look", options_.look == widgethost::PictureLook::raw ? "raw" : "device"},
                              {"output", p.file}}),
                 &p, "render");
        if (result)
            ++p.renders;
        else
            ++p.renderFailures;
        // Only a successful render is copied into frames.
        if (result && options_.pictures == RunPictures::currentAndFrames) keepFrame(p, why);
    }

    // "20260302T090000+0100": the simulated time in the run's zone, so that the names sort in time
    // order (except in the hour repeated when the clocks go back, which the offset tells apart).
    std::string frameName(Date date) const {
        const std::string text = timeText(date);  // "2026-03-02T09:00:00+01:00"
        // Position of the offset's sign in the last six characters. A '-' there is kept while the
        // date's dashes and all colons are dropped, so an offset of -05:00 becomes -0500.
        const std::size_t offset = text.size() - 6;
        std::string name;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] != ':' && (text[i] != '-' || i == offset)) name += text[i];
        return name;
    }

    // A copy of the picture just drawn, under frames/KIND-FAMILY/.
    void keepFrame(Placement& p, std::string_view why) {
        const fs::path folder = options_.out / "frames" / (p.kind + "-" + p.family);
        const fs::path file = folder / (frameName(now_) + ".png");
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The copy is attempted only when the folder exists; ec then carries whichever step
        // failed.
        if (!ec) fs::copy_file(p.file, file, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            const std::string message = "cannot keep " + file.string() + ": " + ec.message();
            events_.push_back({{"time", timeText(now_)},
                               {"event", "notWritten"},
                               {"request", "render"},
                               {"kind", p.kind},
                               {"family", p.family},
                               {"message", message}});
            say("widget-host: run: " + message);
            return;
        }
        // Two drawings within one second (a start between whole seconds) share a name: the later counts.
        if (!p.frames.empty() && p.frames.back()["file"] == file.string())
            p.frames.erase(p.frames.size() - 1);
        p.frames.push_back({{"file", file.string()}, {"time", timeText(now_)}, {"why", why}});
    }

    void round() {
        // Up to maxRoundsPerInstant passes at the same instant. Each pass asks every placement
        // that is due or requested, and reloads requested by answers in one pass are served in the
        // next. The loop stops early when a pass asks nothing.
        for (int depth = 0; depth < maxRoundsPerInstant && !stopRequested; ++depth) {
            bool asked = false;
            for (Placement& p : placements_) {
                if (stopRequested) break;
                if (p.reloadRequested || (p.nextReload && *p.nextReload <= now_)) {
                    askTimeline(p);
                    asked = true;
                }
            }
            if (!asked) break;
        }
        // Requests still pending after the last pass are dropped, not carried to the next instant.
        for (Placement& p : placements_) p.reloadRequested = false;
        // Drawing happens after all the timelines of this instant, so each picture uses the newest
        // timeline.
        for (Placement& p : placements_) {
            if (stopRequested) break;
            if (!p.entryDates.empty()) draw(p);
        }
    }

    // Returns the earliest reload or entry date strictly after now_. Past entries are ignored, and
    // nothing is returned when no future date remains.
    std::optional<Date> nextEvent() const {
        std::optional<Date> next;
        const auto consider = [&](Date date) {
            if (date > now_ && (!next || date < *next)) next = date;
        };
        for (const Placement& p : placements_) {
            if (p.nextReload) consider(*p.nextReload);
            for (Date date : p.entryDates) consider(date);
        }
        return next;
    }

    // False when interrupted.
    bool sleepUntil(Date next) {
        // An infinite speed ("max") jumps straight to the next event without waiting.
        if (!std::isfinite(options_.speed)) return !stopRequested;
        const double span = next.timeIntervalSince(now_);
        // For example, a one-hour span at speed 60 waits 60 real seconds. It sleeps in 0.1-second
        // slices, so a signal ends the wait within a tenth of a second.
        double seconds = span / options_.speed;
        while (seconds > 0 && !stopRequested) {
            const double slice = std::min(seconds, 0.1);
            std::this_thread::sleep_for(std::chrono::duration<double>(slice));
            seconds -= slice;
            // The clock on the progress line goes on while the loop waits.
            showProgress(now_.addingTimeInterval(std::max(0.0, span - seconds * options_.speed)));
        }
        return !stopRequested;
    }

    Report report() const {
        Report widgets = Report::array();
        for (const Placement& p : placements_) {
            const int perDay = maxInAnyDay(p.reloads);
            Report widget = {
                {"kind", p.kind},
                {"family", p.family},
                {"reloads", p.reloads.size()},
                {"scheduledReloads", p.scheduledReloads},
                {"reloadsByKind", p.reloadsByKind},
                {"maxReloadsIn24h", perDay},
                {"reloadsInLast24h", inLastDay(p.reloads, end_.value_or(now_))},
                {"budget", budgetVerdict(perDay)},
                {"failures", p.failures},
                {"renders", p.renders},
                {"renderFailures", p.renderFailures},
                {"nextReload", p.nextReload ? Report(timeText(*p.nextReload)) : Report(nullptr)},
                {"file", options_.scale > 0 ? Report(p.file) : Report(nullptr)},
            };
            if (options_.pictures == RunPictures::currentAndFrames) widget["frames"] = p.frames;
            widgets.push_back(std::move(widget));
        }
        return {
            {"start", timeText(options_.start)},
            {"now", timeText(end_.value_or(now_))},
            {"until", options_.until ? Report(timeText(*options_.until)) : Report(nullptr)},
            {"speed", std::isfinite(options_.speed) ? Report(options_.speed) : Report("max")},
            {"realSeconds", std::round(realSeconds() * 1000) / 1000},
            {"dailyBudget", {{"low", dailyBudgetLow}, {"high", dailyBudgetHigh}}},
            {"extension",
             {{"executable", options_.extension.executable.string()},
              {"memoryCapMB", static_cast<double>(options_.extension.memoryCapBytes) / (1024.0 * 1024.0)},
              {"starts", extension_.starts()},
              {"peakPrivateMB", static_cast<double>(peakPrivate_) / (1024.0 * 1024.0)},
              {"peakResidentMB", static_cast<double>(peakResident_) / (1024.0 * 1024.0)}}},
            {"widgets", std::move(widgets)},
            {"events", events_},
        };
    }

    void writeReport() {
        // The report goes to a temporary file that is then renamed over the real one, so a reader
        // never sees a half-written report; if the write fails, the previous report stays.
        const auto file = options_.out / "run-report.json";
        const auto temporary = options_.out / "run-report.json.tmp";
        {
            // The scope closes the stream before the rename.
            std::ofstream stream(temporary, std::ios::trunc);
            stream << report().dump(2) << '\n';
            if (!stream) {
                say("widget-host: run: cannot write " + temporary.string());
                return;
            }
        }
        std::error_code ec;
        fs::rename(temporary, file, ec);
        if (ec) say("widget-host: run: cannot write " + file.string() + ": " + ec.message());
    }

    void summary(std::ostream& out) const {
        out << "simulated " << timeText(options_.start) << " to " << timeText(end_.value_or(now_)) << "; "
            << realTimeText(realSeconds()) << " real\n";
        for (const Placement& p : placements_) {
            const int perDay = maxInAnyDay(p.reloads);
            out << placementName(p) << ": " << p.reloads.size() << " reloads (" << p.scheduledReloads
                << " scheduled, " << p.reloadsByKind << " by kind), at most " << perDay << " in 24 h: ";
            const std::string_view verdict = budgetVerdict(perDay);
            // The wording follows budgetVerdict, so the summary and the report's "budget" always
            // agree.
            if (verdict == "within")
                out << "within the daily budget of " << dailyBudgetLow << " to " << dailyBudgetHigh;
            else if (verdict == "atRisk")
                out << "above " << dailyBudgetLow << ", within the budget only for a often seen widget";
            else
                out << "over the daily budget of " << dailyBudgetLow << " to " << dailyBudgetHigh;
            if (p.failures) out << "; " << p.failures << " failed";
            out << '\n';
        }
        out << "extension started " << extension_.starts() << " time(s), " << events_.size()
            << " problem(s); report: " << (options_.out / "run-report.json").string() << '\n';
    }

    const RunOptions& options_;
    std::ostream& err_;
    // Set when the Loop is built; realSeconds measures from here.
    const SteadyClock::time_point began_ = SteadyClock::now();
    // Before the extension: it may still pass lines on while it is stopped.
    ProgressLine progress_;
    ExtensionProcess extension_;
    Date now_;
    std::optional<Date> end_;
    std::vector<Placement> placements_;
    Report events_ = Report::array();
    std::uint64_t peakResident_ = 0;
    std::uint64_t peakPrivate_ = 0;
};

}  // namespace

std::filesystem::path defaultExtension() {
    std::error_code ec;
    // The extension is looked for beside this executable via /proc/self/exe; if that link cannot
    // be read, the bare relative name is used.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto beside =
        ec ? std::filesystem::path("widget-extension") : self.parent_path() / "widget-extension";
#ifdef WIDGET_EXTENSION_BUILD_PATH
    // When built with WIDGET_EXTENSION_BUILD_PATH and no extension sits beside the executable,
    // that build path is used instead.
    if (!std::filesystem::exists(beside, ec)) return WIDGET_EXTENSION_BUILD_PATH;
#endif
    return beside;
}

int runLoop(const RunOptions& options, std::ostream& out, std::ostream& err) {
    Loop loop(options, err);
    return loop.run(out);
}

int execute(const RunHost& command, CommandContext& context) {
    RunOptions options;
    // The run starts at foundation::Clock::now(), and --until must be later than that start.
    options.start = foundation::Clock::now();
    options.out = std::filesystem::absolute(command.out);
    const widgethost::SimulatedWorld world = widgethost::SimulatedWorld::current();
    if (command.until) {
        // The --until text is read in the world's zone.
        options.until = widgethost::SimulatedWorld::parseTime(*command.until, world.zone);
        if (!options.until)
            throw UsageError{"--until: not a time (ISO 8601 with a zone, or a date YYYY-MM-DD): " +
                             *command.until};
        if (*options.until <= options.start) throw UsageError{"--until: must be later than the start time"};
    }
    // Keeping frames with scale 0 is rejected, because no picture would ever be rendered to copy.
    if (command.frames && command.scale <= 0)
        throw UsageError{"--frames: --scale 0 draws no pictures to keep"};
    options.speed = command.speed;
    options.scale = command.scale;
    options.look = command.look;
    options.pictures = command.frames ? RunPictures::currentAndFrames : RunPictures::current;
    // Only on a terminal: in a pipe or a file the output stays as it was.
    const char* term = std::getenv("TERM");
    // The progress line is used only when the error stream is the real std::cerr on a terminal
    // whose TERM is not "dumb".
    if (context.err.rdbuf() == std::cerr.rdbuf() && ::isatty(STDERR_FILENO) &&
        !(term && std::string_view(term) == "dumb"))
        options.progress = RunProgress::terminalLine;
    options.extension.executable = command.extension.value_or(defaultExtension());
    // Converted from megabytes to bytes: 512 becomes 536870912.
    options.extension.memoryCapBytes = static_cast<std::uint64_t>(command.memoryCapMB * 1024 * 1024);
    options.extension.timeoutSeconds = command.timeoutSeconds;
    // The world settings are passed on as text; environment leaves out any that are empty.
    if (world.containers) options.containers = std::filesystem::absolute(*world.containers).string();
    options.timeZone = world.zone.identifier();
    options.locale = world.locale.identifier();
    options.os = world.os.toString();
    options.device = world.device.name;
    options.seed = world.seed;
    return runLoop(options, context.out, context.err);
}

}  // namespace host
