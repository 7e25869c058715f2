/*
 * Tests the widget extension executable's line protocol in two ways: first by feeding it a file of
 * requests, then by driving it as a child process through host::ExtensionProcess. SetUp seeds a
 * containers folder by running the host's `app seed` at a fixed clock and time zone. `environment`
 * stamps the same clock, zone and containers path onto each request, so dates in the answers can
 * be compared as exact strings. `serve` writes the requests one per line, runs the extension with
 * stdin and stdout redirected to files, and parses each answer line as JSON. ExtensionChild adds
 * options with hooks around sending, small shell scripts run as misbehaving extensions, and a
 * /proc scan that checks a child's process group has ended.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ExtensionProcess.h"
#include "platform/foundation/JSONReader.h"
#include "tests/host/ShellTestSupport.h"
#include "tests/support/TemporaryWorld.h"

namespace {

using host_test::quote;

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path extensionPath = WIDGET_EXTENSION_PATH;

// Reads every line of a file. A missing or unreadable file gives an empty vector rather than an
// error.
std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A temporary directory with a seeded container root, the real extension executable beside it.
class ExtensionProtocol : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = temporary_.path();
        containers = dir / "containers";
        // The seed fills the containers folder the extension reads. --now and --tz fix the clock
        // so later answers carry predictable dates.
        const std::string seed = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string()) +
                                 " --now 2026-03-02T14:37:12+01:00 --tz Europe/Berlin app seed >/dev/null";
        // ASSERT in SetUp stops the test before any request is sent if seeding fails.
        ASSERT_EQ(std::system(seed.c_str()), 0);
    }

    // Feeds `requests` to the extension's standard input, one per line, and returns its answers and
    // exit status.
    std::vector<json> serve(const std::vector<std::string>& requests, int& status) {
        {
            // The inner scope closes the stream, which flushes the requests to disk before the
            // extension reads them.
            std::ofstream in(dir / "requests");
            for (const std::string& request : requests) in << request << '\n';
        }
        // Standard error is discarded; only the answers on standard output are checked.
        const std::string command = quote(extensionPath.string()) + " <" +
                                    quote((dir / "requests").string()) + " >" +
                                    quote((dir / "answers").string()) + " 2>/dev/null";
        const int raw = std::system(command.c_str());
        // An extension ended by a signal gives -1, which fails any test expecting 0.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::vector<json> answers;
        // Each answer must be a complete JSON value on its own line. json::parse throws otherwise,
        // and the test fails.
        for (const std::string& line : lines(dir / "answers")) answers.push_back(json::parse(line));
        return answers;
    }

    // Takes the request by value and overwrites now, timeZone and containers, so callers supply
    // only the method-specific fields.
    json environment(json request) const {
        request["now"] = "2026-03-02T14:37:12+01:00";
        request["timeZone"] = "Europe/Berlin";
        request["containers"] = containers.string();
        return request;
    }

    const testsupport::TemporaryDirectory temporary_{"extension-protocol-test"};

    fs::path dir;
    fs::path containers;
};

TEST_F(ExtensionProtocol, BadLinesGetErrorAnswersAndTheServerGoesOnUntilEndOfInput) {
    // Answers come back in request order, one per non-blank line, so answer i belongs to case i.
    // Lines that cannot be read as an object, such as plain text or the array [1, 2], get a null
    // id because none could be read. The others echo their id, whether it is a number or a string.
    const struct {
        std::string line;
        json id;
        std::string code;
    } cases[] = {
        {"this is not json", nullptr, "parseError"},
        {"[1, 2]", nullptr, "parseError"},
        {R"({"id": 3})", 3, "badRequest"},
        {R"({"id": "x", "method": "fly"})", "x", "unknownMethod"},
        {R"({"id": 5, "method": "timeline", "kind": "NoSuchWidget", "family": "systemSmall"})", 5,
         "unknownKind"},
        {R"({"id": 6, "method": "timeline", "kind": "LockscreenWidget", "family": "systemSmall"})", 6,
         "unsupportedFamily"},
        {R"({"id": 7, "method": "timeline", "kind": "DiscoverWidget", "family": "huge"})", 7, "badRequest"},
        {R"({"id": 8, "method": "timeline", "kind": "DiscoverWidget", "family": "systemSmall", "now": "noon"})",
         8, "badRequest"},
        {R"({"id": 9, "method": "snapshot", "kind": "DiscoverWidget", "family": "systemSmall", "timeZone": "Mars/Base"})",
         9, "badRequest"},
        {R"({"id": 10, "method": "render", "kind": "DiscoverWidget", "family": "systemSmall", "output": "x.gif"})",
         10, "badRequest"},
        {R"({"id": 11, "method": "render", "kind": "DiscoverWidget", "family": "systemSmall", "index": 7, "output": "x.png"})",
         11, "noEntry"},
        {R"({"id": 13, "method": "render", "kind": "DiscoverWidget", "family": "systemSmall", "look": "framed", "output": "x.png"})",
         13, "badRequest"},
        {R"({"id": 14, "method": "timeline", "kind": "DiscoverWidget", "family": "systemSmall", "seed": -4})",
         14, "badRequest"},
        {R"({"id": 15, "method": "timeline", "kind": "DiscoverWidget", "family": "systemSmall", "seed": "abc"})",
         15, "badRequest"},
    };
    std::vector<std::string> requests;
    for (const auto& c : cases) requests.push_back(c.line);
    // The blank line must produce no answer. The count check below expects one answer per case
    // plus one for the final list.
    requests.push_back("");  // blank lines are skipped
    requests.push_back(R"({"id": 12, "method": "list"})");
    int status = -1;
    const std::vector<json> answers = serve(requests, status);
    // Status 0 shows that none of the bad lines ended the server; it keeps running until its input
    // closes.
    EXPECT_EQ(status, 0);
    ASSERT_EQ(answers.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(answers[i]["id"], cases[i].id);
        EXPECT_EQ(answers[i]["ok"], false);
        EXPECT_EQ(answers[i]["error"]["code"], cases[i].code);
        // Every error carries a non-empty message besides its code.
        EXPECT_FALSE(answers[i]["error"]["message"].get<std::string>().empty());
    }
    EXPECT_EQ(answers.back()["id"], 12);
    EXPECT_EQ(answers.back()["ok"], true);
}

TEST_F(ExtensionProtocol, ListsTheCatalogue) {
    int status = -1;
    const auto answers = serve({R"({"id": 1, "method": "list"})"}, status);
    ASSERT_EQ(answers.size(), 1u);
    // Collects each widget's kind and number of families in the order the catalogue gives them.
    std::vector<std::pair<std::string, std::size_t>> widgets;
    for (const json& widget : answers[0]["result"]["widgets"])
        widgets.emplace_back(widget["kind"], widget["families"].size());
    // Order counts as well as sizes: the first three widgets offer three families each, and the
    // last two offer one.
    EXPECT_EQ(widgets, (std::vector<std::pair<std::string, std::size_t>>{{"WordOfTheDayWidget", 3},
                                                                         {"DiscoverWidget", 3},
                                                                         {"ClassicWordOfTheDay", 3},
                                                                         {"LockscreenRandomWidget", 1},
                                                                         {"LockscreenWidget", 1}}));
}

TEST_F(ExtensionProtocol, TimelinesOfEveryKindFollowTheSimulatedClockAndZone) {
    // With now at 14:37:12, most kinds answer with one entry dated now and a reload at the next
    // full hour, 15:00. DiscoverWidget's single entry is dated five minutes on, at 14:42:12, and
    // asks to reload at that same moment.
    const struct {
        std::string kind;
        std::string family;
        std::string entryDate;
        std::string reload;
    } cases[] = {
        {"WordOfTheDayWidget", "systemMedium", "2026-03-02T14:37:12+01:00", "2026-03-02T15:00:00+01:00"},
        {"DiscoverWidget", "systemLarge", "2026-03-02T14:42:12+01:00", "2026-03-02T14:42:12+01:00"},
        {"ClassicWordOfTheDay", "systemSmall", "2026-03-02T14:37:12+01:00", "2026-03-02T15:00:00+01:00"},
        {"LockscreenRandomWidget", "accessoryRectangular", "2026-03-02T14:37:12+01:00",
         "2026-03-02T15:00:00+01:00"},
        {"LockscreenWidget", "accessoryRectangular", "2026-03-02T14:37:12+01:00",
         "2026-03-02T15:00:00+01:00"},
    };
    std::vector<std::string> requests;
    int id = 0;
    // Ids run from 1 to 5, so answer i must carry id i + 1.
    for (const auto& c : cases)
        requests.push_back(
            environment({{"id", ++id}, {"method", "timeline"}, {"kind", c.kind}, {"family", c.family}})
                .dump());
    int status = -1;
    const auto answers = serve(requests, status);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].kind);
        const json& result = answers[i]["result"];
        EXPECT_EQ(answers[i]["id"], i + 1);
        EXPECT_EQ(result["kind"], cases[i].kind);
        EXPECT_EQ(result["family"], cases[i].family);
        EXPECT_EQ(result["status"], "answered");
        ASSERT_EQ(result["entries"].size(), 1u) << result.dump();
        EXPECT_EQ(result["entries"][0]["date"], cases[i].entryDate);
        // The policy is compared whole, as an object holding only `after`.
        EXPECT_EQ(result["policy"], (json{{"after", cases[i].reload}}));
        EXPECT_TRUE(result["reloads"].is_array());
    }
}

TEST_F(ExtensionProtocol, ASimulatedTimeDrawsTheSameWordsEveryTimeAndTheSeedChoosesThem) {
    // Each call of `discover` starts a new extension process, sends the same DiscoverWidget
    // request twice, and returns the entries as text. The checks below therefore compare draws
    // across processes, seeds and times.
    const auto discover = [&](std::optional<std::string> seed, const char* now) {
        json request = environment({{"method", "timeline"}, {"kind", "DiscoverWidget"}, {"family", "systemLarge"}});
        request["now"] = now;
        if (seed) request["seed"] = *seed;
        int status = -1;
        // The request carries no id; only the two results are compared.
        const auto answers = serve({request.dump(), request.dump()}, status);
        EXPECT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers.at(0)["result"]["entries"], answers.at(1)["result"]["entries"])
            << "two requests alike draw alike";
        return answers.at(0)["result"]["entries"].dump();
    };
    const std::string unseeded = discover(std::nullopt, "2026-03-02T14:37:12+01:00");
    EXPECT_EQ(discover(std::nullopt, "2026-03-02T14:37:12+01:00"), unseeded) << "another process";
    // At a simulated time, leaving the seed out draws the same words as seed "0".
    EXPECT_EQ(discover("0", "2026-03-02T14:37:12+01:00"), unseeded) << "a simulated time seeds with 0";
    EXPECT_NE(discover("9", "2026-03-02T14:37:12+01:00"), unseeded);
    // 14:42:12 is DiscoverWidget's reload time from the timeline test, so moving now there gives a
    // new draw.
    EXPECT_NE(discover(std::nullopt, "2026-03-02T14:42:12+01:00"), unseeded) << "the next reload draws again";
}

TEST_F(ExtensionProtocol, RenderDrawsTheAnsweredEntryAndGivesItsLinkAreas) {
    const fs::path png = dir / "large.png";
    const fs::path svg = dir / "classic.svg";
    // The timeline request comes first so the render's entry can be compared with the entry the
    // timeline answered.
    const std::vector<std::string> requests = {
        environment(
            {{"id", 1}, {"method", "timeline"}, {"kind", "WordOfTheDayWidget"}, {"family", "systemLarge"}})
            .dump(),
        environment({{"id", 2},
                     {"method", "render"},
                     {"kind", "WordOfTheDayWidget"},
                     {"family", "systemLarge"},
                     {"appearance", "dark"},
                     {"scale", 1},
                     {"output", png.string()}})
            .dump(),
        environment({{"id", 3},
                     {"method", "render"},
                     {"kind", "ClassicWordOfTheDay"},
                     {"family", "systemSmall"},
                     {"output", svg.string()}})
            .dump(),
    };
    int status = -1;
    const auto answers = serve(requests, status);
    ASSERT_EQ(answers.size(), 3u);
    const json& large = answers[1]["result"];
    ASSERT_EQ(answers[1]["ok"], true) << answers[1].dump();
    EXPECT_EQ(large["file"], png.string());
    // The render draws the very entry the timeline gave, compared as whole JSON.
    EXPECT_EQ(large["entry"], answers[0]["result"]["entries"][0]);
    // The link areas and widget URL agree with where the host's own tap command sends a tap.
    const auto tap = [&](const std::string& kind, const std::string& family, double x, double y) {
        // Runs the host's tap command at a point, using the same containers, clock and zone, and
        // returns the first line it prints. If it prints nothing, an empty string is returned.
        std::ostringstream at;
        at << x << ',' << y;
        const std::string command = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string()) +
                                    " --now 2026-03-02T14:37:12+01:00 --tz Europe/Berlin tap " + kind +
                                    " --family " + family + " --at " + at.str() + " >" +
                                    quote((dir / "tap").string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const auto answer = lines(dir / "tap");
        return answer.empty() ? std::string() : answer[0];
    };
    // A null widgetURL is compared as "none", which is what tap must print for a point that falls
    // on no link.
    EXPECT_EQ(large["widgetURL"].is_null() ? "none" : large["widgetURL"].get<std::string>(),
              tap("WordOfTheDayWidget", "systemLarge", 2, 379));  // the footer's edge, outside every link
    for (const json& link : large["links"]) {
        const json& rect = link["rect"];
        EXPECT_GT(rect["width"].get<double>(), 0) << link.dump();
        EXPECT_GE(rect["x"].get<double>(), 0) << link.dump();
        // The 0.01 allowance absorbs rounding in the reported rectangle; each link must end within
        // the widget's width.
        EXPECT_LE(rect["x"].get<double>() + rect["width"].get<double>(),
                  large["size"]["width"].get<double>() + 0.01)
            << link.dump();
        // Tapping the centre of each link rectangle must give that link's URL. For example, x 20
        // and width 100 are tapped at x 70.
        EXPECT_EQ(tap("WordOfTheDayWidget", "systemLarge",
                      rect["x"].get<double>() + rect["width"].get<double>() / 2,
                      rect["y"].get<double>() + rect["height"].get<double>() / 2),
                  link["url"])
            << link.dump();
    }
    std::ifstream file(png, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // A PNG file begins with one byte followed by the letters "PNG", so bytes 1 to 3 identify the
    // format.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    ASSERT_EQ(answers[2]["ok"], true) << answers[2].dump();
    const json& classic = answers[2]["result"];
    // A tap at 85,85 must give the classic widget's URL, or "none" when the answer has none.
    EXPECT_EQ(classic["widgetURL"].is_null() ? "none" : classic["widgetURL"].get<std::string>(),
              tap("ClassicWordOfTheDay", "systemSmall", 85, 85));
    // The SVG output is checked only for being non-empty.
    EXPECT_NE(lines(svg).size(), 0u);
}

// The host side: the same extension as a child process.
class ExtensionChild : public ExtensionProtocol {
  protected:
    // Starts from the real extension with a 20-second timeout; tests change fields per case.
    host::ExtensionOptions options() const {
        host::ExtensionOptions o;
        o.executable = extensionPath;
        o.timeoutSeconds = 20;
        return o;
    }

    // Builds a timeline request stamped with the fixed environment. The request carries no id
    // field.
    json timeline(const std::string& kind, const std::string& family) const {
        return environment({{"method", "timeline"}, {"kind", kind}, {"family", family}});
    }

    // Writes a shell script and gives its owner read, write and execute permission so it can run
    // as the extension.
    fs::path script(const std::string& name, const std::string& body) const {
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << '\n';
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
};

// A long text in the payloads the classic and lock-screen widgets draw from: a quarter megabyte is read
// and drawn within the phone's memory budget, and ten megabytes are refused as a payload (the widgets
// show another word) instead of being read, copied and laid out.
TEST_F(ExtensionChild, LongTextsInThePayloadsAreDrawnWithinTheMemoryCap) {
    // Stores the payload in a file, then sets both preferences, todayWordWidget and
    // lockedRandomWord, from that file through the host's `app pref set --data-file`.
    const auto setPayloads = [&](const json& payload) {
        std::ofstream(dir / "payload.json", std::ios::binary) << payload.dump();
        for (const char* key : {"todayWordWidget", "lockedRandomWord"}) {
            const std::string command = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string()) +
                                        " app pref set " + key + " --data-file " +
                                        quote((dir / "payload.json").string());
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
    };
    // The seeded todayWordWidget preference is read back and used as the base payload, so only its
    // definition differs from a seeded one.
    const std::string seeded = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string()) +
                               " app pref get todayWordWidget >" + quote((dir / "seeded.json").string());
    ASSERT_EQ(std::system(seeded.c_str()), 0);
    json payload = json::parse(host_test::slurp(dir / "seeded.json"));

    host::ExtensionOptions o = options();
    // A sanitized build gets a cap of 4096 MiB instead of the default.
    if (host_test::kSanitizedBuild) o.memoryCapBytes = 4096ull << 20;
    const struct {
        const char* kind;
        const char* family;
    } placements[] = {{"ClassicWordOfTheDay", "systemSmall"},
                      {"ClassicWordOfTheDay", "systemMedium"},
                      {"ClassicWordOfTheDay", "systemLarge"},
                      {"LockscreenWidget", "accessoryRectangular"},
                      {"LockscreenRandomWidget", "accessoryRectangular"}};
    // The two lengths are 256 KiB and 10 MiB. The definition repeats its phrase until it reaches
    // at least that length.
    for (const std::size_t length : {std::size_t{256} << 10, std::size_t{10} << 20}) {
        SCOPED_TRACE(length);
        std::string definition;
        while (definition.size() < length) definition += "a definition that never ends ";
        payload["definition"] = definition;
        setPayloads(payload);
        // One extension process serves all five placements at each length, started after the
        // payloads were set.
        host::ExtensionProcess extension(o);
        for (const auto& p : placements) {
            SCOPED_TRACE(std::string(p.kind) + " " + p.family);
            const auto reply = extension.call(environment({{"method", "render"},
                                                           {"kind", p.kind},
                                                           {"family", p.family},
                                                           {"scale", 2},
                                                           {"output", (dir / "drawn.png").string()}}));
            ASSERT_TRUE(reply.answer) << reply.message;
            ASSERT_EQ((*reply.answer)["ok"], true) << reply.answer->dump().substr(0, 300);
            const json& word = (*reply.answer)["result"]["entry"]["word"];
            // Below JSONReader's default limit, the whole definition is drawn. Above it, the drawn
            // word's definition must be shorter than that limit.
            if (length < foundation::JSONReader::defaultMaxBytes)
                EXPECT_EQ(word["definition"].get<std::string>().size(), definition.size());
            else  // today's word from storage or the fallback word, never the oversized one
                EXPECT_LT(word["definition"].get<std::string>().size(), foundation::JSONReader::defaultMaxBytes);
        }
    }
}

// Processes of the group that are still running (zombies waiting to be reaped do not count).
int runningInGroup(pid_t group) {
    // Counts the /proc entries whose process group equals `group` and which are not zombies.
    int running = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!stat || !std::getline(stat, text)) continue;
        // A stat line reads "pid (name) state ppid pgrp ...", and the name may contain spaces or
        // parentheses, so the fields are read after the last ')'. For "1234 (sh) S 1 1234", the
        // state is S and the group is 1234.
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        long parent = 0, processGroup = 0;
        // Zombie (Z) and dead (X) entries are not counted as running.
        if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z' &&
            state != 'X')
            ++running;
    }
    return running;
}

// Whether the group has no running process within a second (SIGKILL takes a moment to land).
bool groupEndsSoon(pid_t group) {
    // 100 checks, 10 ms apart, give the group about a second to end.
    for (int i = 0; i < 100; ++i) {
        if (runningInGroup(group) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(ExtensionChild, KilledMidRequestIsReportedAndTheNextCallStartsAFreshOne) {
    host::ExtensionOptions o = options();
    // SIGSTOP halts the child before the request is written, and SIGKILL in afterSend ends it
    // before it can resume and answer. `killed` limits this to the first DiscoverWidget request
    // and records which pid was killed.
    std::optional<pid_t> killed;
    // Stopped before the request reaches it and killed after, so it cannot have answered.
    o.beforeSend = [&](pid_t pid, const json& request) {
        if (request.value("kind", "") == "DiscoverWidget" && !killed) ::kill(pid, SIGSTOP);
    };
    o.afterSend = [&](pid_t pid, const json& request) {
        if (request.value("kind", "") == "DiscoverWidget" && !killed) {
            killed = pid;
            ::kill(pid, SIGKILL);
        }
    };
    host::ExtensionProcess extension(o);
    // A first call that gets an answer starts the process, whose pid is kept for comparison.
    const auto first = extension.call(timeline("WordOfTheDayWidget", "systemSmall"));
    ASSERT_TRUE(first.answer) << first.message;
    const pid_t before = *extension.pid();

    const auto lost = extension.call(timeline("DiscoverWidget", "systemSmall"));
    // The lost call is reported as died, with the signal number in its message, and the handle no
    // longer holds a pid.
    EXPECT_EQ(lost.failure, host::ExtensionFailure::died);
    EXPECT_FALSE(lost.answer);
    EXPECT_NE(lost.message.find("signal 9"), std::string::npos) << lost.message;
    EXPECT_EQ(killed, before);
    EXPECT_FALSE(extension.pid());

    const auto next = extension.call(timeline("ClassicWordOfTheDay", "systemSmall"));
    ASSERT_TRUE(next.answer) << next.message;
    EXPECT_EQ((*next.answer)["result"]["kind"], "ClassicWordOfTheDay");
    // The third call starts a second process, with a new pid, and that process answers.
    EXPECT_EQ(extension.starts(), 2);
    EXPECT_NE(*extension.pid(), before);
}

TEST_F(ExtensionChild, GoingOverTheMemoryCapKillsIt) {
    host::ExtensionOptions o = options();
    // A 1 MiB cap, which a timeline request goes over.
    o.memoryCapBytes = 1024 * 1024;
    host::ExtensionProcess extension(o);
    const auto reply = extension.call(timeline("WordOfTheDayWidget", "systemSmall"));
    EXPECT_EQ(reply.failure, host::ExtensionFailure::overMemoryCap);
    EXPECT_FALSE(reply.answer);
    EXPECT_GT(reply.peakPrivateBytes, o.memoryCapBytes);
    // The private peak passed the cap, and the resident peak is at least as large as the private
    // one.
    EXPECT_GE(reply.peakResidentBytes, reply.peakPrivateBytes);
    EXPECT_NE(reply.message.find("memory cap"), std::string::npos) << reply.message;
    EXPECT_FALSE(extension.pid());

    host::ExtensionOptions roomy = options();
    // With a cap of 0, the same request is answered, and a private peak above zero is still
    // reported.
    roomy.memoryCapBytes = 0;
    host::ExtensionProcess uncapped(roomy);
    const auto answered = uncapped.call(timeline("WordOfTheDayWidget", "systemSmall"));
    ASSERT_TRUE(answered.answer) << answered.message;
    EXPECT_GT(answered.peakPrivateBytes, 0u);
}

TEST_F(ExtensionChild, ChildrenThatMisbehaveAreReportedAndNotLeftRunning) {
    // Each case runs a script, or a path with no file behind it, as the extension and expects a
    // failure kind and a phrase in the message. "answers-garbage" replies with an id no request
    // used. "orphans-a-child" leaves a background sleep running and then kills itself, so the
    // group check must find that sleep gone as well. "answers-endlessly" writes y's with no line
    // end, so the answer must be cut at 1048576 bytes, which is 1 MiB.
    const struct {
        std::string name;
        std::string body;  // empty: no such executable
        host::ExtensionFailure failure;
        std::string mention;
    } cases[] = {
        {"missing", "", host::ExtensionFailure::startFailed, "cannot start"},
        {"exits", "exit 3", host::ExtensionFailure::died, "exited with status 3"},
        {"hangs", "exec sleep 30", host::ExtensionFailure::timedOut, "no answer within"},
        {"answers-garbage", "read line; echo '{\"id\": 999}'; exec sleep 30",
         host::ExtensionFailure::badAnswer, "not for request"},
        {"orphans-a-child", "sleep 30 & read line; kill -9 $$", host::ExtensionFailure::died, "signal 9"},
        // Walking or copying a value this deep would overflow the host's stack.
        {"answers-deeply-nested",
         "read line; printf '{\"id\": 1, \"result\": '; head -c 100000 /dev/zero | tr '\\0' '['; echo; "
         "exec sleep 30",
         host::ExtensionFailure::badAnswer, "nested deeper than 128 levels"},
        // The host keeps at most the limit of an answer, however long the line runs on.
        {"answers-endlessly", "read line; yes | tr -d '\\n'", host::ExtensionFailure::badAnswer,
         "longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::ExtensionOptions o = options();
        o.executable = c.body.empty() ? dir / c.name : script(c.name, c.body);
        // The 0.3-second timeout keeps the hanging cases short.
        o.timeoutSeconds = 0.3;
        std::optional<pid_t> child;
        // The pid is recorded after the request is sent; the group check below runs only when one
        // was recorded.
        o.afterSend = [&](pid_t pid, const json&) { child = pid; };
        host::ExtensionProcess extension(o);
        const auto reply = extension.call({{"method", "list"}});
        EXPECT_EQ(reply.failure, c.failure);
        EXPECT_NE(reply.message.find(c.mention), std::string::npos) << reply.message;
        EXPECT_FALSE(extension.pid());
        if (child) {
            // The child's pid is used as its process group id, so the check covers anything the
            // child left running, such as the orphaned sleep.
            EXPECT_TRUE(groupEndsSoon(*child)) << "nothing of the process group runs on";
        }
    }
}

}  // namespace
