#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/RunLoop.h"
#include "platform/foundation/ISO8601.h"
#include "tests/host/ShellTestSupport.h"
#include "tests/support/TemporaryWorld.h"
#include "tests/ui/HostileImages.h"

extern char** environ;

namespace {

using host_test::kSanitizedBuild;
using host_test::Outcome;
using host_test::quote;
using host_test::slurp;

namespace fs = std::filesystem;
using nlohmann::json;

// `widget-host run` against a seeded temporary container root, simulated from 2026-03-02T00:00 UTC.
class RunLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = temporary_.path();
        containers = dir / "containers";
        out = dir / "out";
        ASSERT_EQ(host({"app", "seed"}).status, 0);
    }

    Outcome host(std::vector<std::string> arguments) {
        // The address sanitizer's own bookkeeping counts as the extension's private memory and takes it
        // past the phone's budget; sanitizer builds run the loop under a cap it cannot reach.
        if (kSanitizedBuild && !arguments.empty() && arguments.front() == "run" &&
            std::find(arguments.begin(), arguments.end(), "--memory-cap") == arguments.end()) {
            arguments.insert(arguments.end(), {"--memory-cap", "4096"});
        }
        std::string command = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string()) +
                              " --now 2026-03-02T00:00:00Z --tz UTC";
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "stdout").string()) + " 2>" + quote((dir / "stderr").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"), slurp(dir / "stderr")};
    }

    json report() const { return json::parse(slurp(out / "run-report.json")); }

    static std::map<std::string, json> byPlacement(const json& report) {
        std::map<std::string, json> placements;
        for (const json& widget : report["widgets"])
            placements[widget["kind"].get<std::string>() + " " + widget["family"].get<std::string>()] =
                widget;
        return placements;
    }

    const testsupport::TemporaryDirectory temporary_{"run-loop-test"};

    fs::path dir, containers, out;
};

TEST_F(RunLoop, ASimulatedDayReloadsEachWidgetByItsPolicy) {
    const Outcome result = host(
        {"run", "--out", out.string(), "--until", "2026-03-03T00:00:00Z", "--speed", "max", "--scale", "0"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const json r = report();
    EXPECT_EQ(r["start"], "2026-03-02T00:00:00+00:00");
    EXPECT_EQ(r["now"], "2026-03-03T00:00:00+00:00");
    EXPECT_EQ(r["extension"]["starts"], 1);
    EXPECT_EQ(r["events"], json::array());

    // Hourly widgets are asked at every full hour, the discover widget every five minutes.
    const struct {
        std::string placement;
        int scheduled;
        std::string budget;
    } expected[] = {
        {"WordOfTheDayWidget systemSmall", 24, "within"},
        {"WordOfTheDayWidget systemMedium", 24, "within"},
        {"WordOfTheDayWidget systemLarge", 24, "within"},
        {"DiscoverWidget systemSmall", 288, "over"},
        {"DiscoverWidget systemMedium", 288, "over"},
        {"DiscoverWidget systemLarge", 288, "over"},
        {"ClassicWordOfTheDay systemSmall", 24, "within"},
        {"ClassicWordOfTheDay systemMedium", 24, "within"},
        {"ClassicWordOfTheDay systemLarge", 24, "within"},
        {"LockscreenRandomWidget accessoryRectangular", 24, ""},
        {"LockscreenWidget accessoryRectangular", 24, ""},
    };
    const auto placements = byPlacement(r);
    ASSERT_EQ(placements.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.placement);
        ASSERT_TRUE(placements.count(e.placement));
        const json& p = placements.at(e.placement);
        EXPECT_EQ(p["scheduledReloads"], e.scheduled);
        EXPECT_EQ(p["reloads"], p["scheduledReloads"].get<int>() + p["reloadsByKind"].get<int>());
        EXPECT_EQ(p["maxReloadsIn24h"], p["reloads"]);
        // The first request, exactly 24 hours before the end, has just left the rolling window.
        EXPECT_EQ(p["reloadsInLast24h"], p["reloads"].get<int>() - 1);
        EXPECT_EQ(p["failures"], 0);
        if (!e.budget.empty()) {
            EXPECT_EQ(p["budget"], e.budget);
        }
    }
    EXPECT_NE(result.out.find("DiscoverWidget systemSmall: 288 reloads"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("over the daily budget"), std::string::npos) << result.out;

    // Not on a terminal: no progress line, plain lines only; the real time it took next to the span.
    EXPECT_EQ(result.out.find_first_of("\r\x1b"), std::string::npos) << result.out;
    std::smatch real;
    const std::regex span(
        "^simulated 2026-03-02T00:00:00\\+00:00 to 2026-03-03T00:00:00\\+00:00; ([0-9.]+) s real\n");
    ASSERT_TRUE(std::regex_search(result.out, real, span)) << result.out;
    EXPECT_GT(std::stod(real[1]), 0);
    EXPECT_GT(r["realSeconds"].get<double>(), 0);
    EXPECT_FALSE(r["widgets"][0].contains("frames")) << "kept only with --frames";
}

TEST_F(RunLoop, DrawsTheCurrentEntryOfEveryPlacement) {
    const Outcome result = host(
        {"run", "--out", out.string(), "--until", "2026-03-02T01:30:00Z", "--speed", "max", "--scale", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const auto& [name, p] : byPlacement(report())) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p["renders"], p["reloads"]);
        EXPECT_EQ(p["renderFailures"], 0);
        const std::string png = slurp(p["file"].get<std::string>());
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
}

TEST_F(RunLoop, ATinyMemoryCapIsReported) {
    const Outcome result = host({"run", "--out", out.string(), "--until", "2026-03-02T00:10:00Z", "--speed",
                                 "max", "--scale", "0", "--memory-cap", "0.25"});
    ASSERT_EQ(result.status, 1) << "the extension cannot even list its widgets: " << result.err;
    EXPECT_NE(result.err.find("exceeded the memory cap"), std::string::npos) << result.err;
    const json r = report();
    ASSERT_EQ(r["events"].size(), 1u);
    EXPECT_EQ(r["events"][0]["event"], "overMemoryCap");
    EXPECT_EQ(r["extension"]["memoryCapMB"], 0.25);
}

TEST_F(RunLoop, BadArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"run"},
        {"run", "--out", "x", "--until", "tomorrow"},
        {"run", "--out", "x", "--until", "2026-03-01T00:00:00Z"},
        {"run", "--out", "x", "--speed", "0"},
        {"run", "--out", "x", "--speed", "fast"},
        {"run", "--out", "x", "--memory-cap", "-1"},
        {"run", "--out", "x", "--scale", "99"},
        {"run", "--out", "x", "--frobnicate"},
    };
    for (const auto& arguments : cases) {
        std::string what;
        for (const auto& a : arguments) what += a + " ";
        const Outcome result = host(arguments);
        EXPECT_EQ(result.status, 2) << what;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << result.err;
        EXPECT_FALSE(fs::exists(dir / "x")) << what;
    }
}

TEST_F(RunLoop, WithoutAnEndItRunsUntilTerminatedAndThenSummarises) {
    const std::string command = "exec " + quote(WIDGET_HOST_PATH) + " --containers " +
                                quote(containers.string()) +
                                " --now 2026-03-02T00:00:00Z --tz UTC run --out " + quote(out.string()) +
                                " --scale 0" + (kSanitizedBuild ? " --memory-cap 4096" : "") + " >" +
                                quote((dir / "stdout").string()) + " 2>" + quote((dir / "stderr").string());
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // The first round is done once the report exists; then it waits for the next reload, in real time.
    for (int i = 0; i < 600 && !fs::exists(out / "run-report.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(out / "run-report.json"));
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string summary = slurp(dir / "stdout");
    EXPECT_NE(summary.find("DiscoverWidget systemSmall: 1 reloads"), std::string::npos) << summary;
    EXPECT_TRUE(std::regex_search(summary, std::regex("^simulated .*; [0-9.]+ s real\n"))) << summary;
    EXPECT_EQ(report()["until"], nullptr);
    EXPECT_EQ(slurp(dir / "stderr"), "");
}

// With --frames every picture drawn is kept as well, one per reload, named by the simulated time so that
// the names sort in time order, and listed in the report.
TEST_F(RunLoop, FramesKeepOnePicturePerReload) {
    const Outcome result = host({"run", "--out", out.string(), "--until", "2026-03-02T01:30:00Z", "--speed",
                                 "max", "--scale", "0.5", "--frames"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const auto& [name, p] : byPlacement(report())) {
        SCOPED_TRACE(name);
        const fs::path folder =
            out / "frames" / (p["kind"].get<std::string>() + "-" + p["family"].get<std::string>());
        const json& frames = p["frames"];
        ASSERT_EQ(frames.size(), p["reloads"].get<std::size_t>());
        std::vector<std::string> listed, onDisk;
        for (const json& frame : frames) {
            EXPECT_EQ(frame["why"], "reload");
            // "2026-03-02T00:05:00+00:00" is kept as 20260302T000500+0000.png.
            std::string stem = frame["time"].get<std::string>();
            std::erase_if(stem, [](char c) { return c == '-' || c == ':'; });
            EXPECT_EQ(frame["file"], (folder / (stem + ".png")).string());
            listed.push_back(frame["file"]);
            const std::string png = slurp(frame["file"].get<std::string>());
            ASSERT_GT(png.size(), 8u);
            EXPECT_EQ(png.substr(1, 3), "PNG");
        }
        for (const auto& entry : fs::directory_iterator(folder)) onDisk.push_back(entry.path().string());
        std::sort(onDisk.begin(), onDisk.end());
        EXPECT_EQ(onDisk, listed) << "sorted by name, the files are in the order they were drawn";
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
        EXPECT_EQ(slurp(p["file"].get<std::string>()), slurp(listed.back())) << "the current picture";
    }
    const auto discover = byPlacement(report()).at("DiscoverWidget systemSmall")["frames"];
    ASSERT_GE(discover.size(), 2u);
    EXPECT_EQ(fs::path(discover[1]["file"].get<std::string>()).filename(), "20260302T000500+0000.png");

    EXPECT_EQ(host({"run", "--out", (dir / "none").string(), "--scale", "0", "--frames"}).status, 2)
        << "no pictures, nothing to keep";
    EXPECT_FALSE(fs::exists(dir / "none"));
}

// A timeline whose entries follow each other between reloads: each entry that comes is drawn and kept,
// and the kept file is that drawing (the extension here writes which entry it drew). A frame that cannot
// be written is a problem, not the end of the run.
TEST_F(RunLoop, FramesKeepEveryEntryThatComes) {
    const fs::path extension = dir / "entries-extension";
    std::ofstream(extension) << R"sh(#!/bin/sh
field() { printf '%s\n' "$line" | sed -n "s/.*\"$1\":\"\{0,1\}\([^\",}]*\).*/\1/p"; }
while IFS= read -r line; do
  case "$line" in
    *'"method":"list"'*) result='{"widgets":[{"kind":"Clock","families":["systemSmall"]}]}' ;;
    *'"method":"timeline"'*) result='{"status":"answered","policy":"never","entries":[{"date":"2026-03-02T00:00:00Z"},{"date":"2026-03-02T00:20:00Z"},{"date":"2026-03-02T00:40:00Z"}]}' ;;
    *'"method":"render"'*) printf 'entry %s\n' "$(field index)" >"$(field output)"; result='{}' ;;
  esac
  printf '{"id":%s,"ok":true,"result":%s}\n' "$(field id)" "$result"
done
)sh";
    fs::permissions(extension, fs::perms::owner_all);
    const Outcome result = host({"run", "--out", out.string(), "--until", "2026-03-02T01:00:00Z", "--speed",
                                 "max", "--frames", "--extension", extension.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const json frames = report()["widgets"][0]["frames"];
    const struct {
        std::string time, why, drawn;
    } expected[] = {
        {"2026-03-02T00:00:00+00:00", "reload", "entry 0\n"},
        {"2026-03-02T00:20:00+00:00", "entry", "entry 1\n"},
        {"2026-03-02T00:40:00+00:00", "entry", "entry 2\n"},
    };
    ASSERT_EQ(frames.size(), std::size(expected)) << frames.dump(1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i]["time"], expected[i].time);
        EXPECT_EQ(frames[i]["why"], expected[i].why);
        EXPECT_EQ(slurp(frames[i]["file"].get<std::string>()), expected[i].drawn);
    }
    EXPECT_EQ(slurp(out / "Clock-systemSmall.png"), "entry 2\n");

    // Frames that cannot be written are problems, one line each, and the run goes on.
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked);
    std::ofstream(blocked / "frames") << "a file where the frames folder would go";
    const Outcome unwritable = host({"run", "--out", blocked.string(), "--until", "2026-03-02T01:00:00Z",
                                     "--speed", "max", "--frames", "--extension", extension.string()});
    ASSERT_EQ(unwritable.status, 0) << unwritable.err;
    EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 3) << unwritable.err;
    const json r = json::parse(slurp(blocked / "run-report.json"));
    ASSERT_EQ(r["events"].size(), 3u) << r["events"].dump(1);
    for (const json& event : r["events"]) EXPECT_EQ(event["event"], "notWritten");
    EXPECT_EQ(r["widgets"][0]["frames"], json::array());
    EXPECT_EQ(slurp(blocked / "Clock-systemSmall.png"), "entry 2\n");
}

// Everything the run wrote to a pseudo-terminal until `enough` said so, then after Ctrl-C on that terminal,
// until it ended; and how it ended.
struct TerminalSession {
    std::string output;
    int status = -1;
};

TerminalSession runOnATerminal(const std::vector<std::string>& arguments,
                               const std::function<bool(const std::string&)>& enough) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("no pseudo-terminal");
    if (pid == 0) {
        ::setenv("TERM", "xterm", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalSession session;
    bool interrupted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, 100) < 0 && errno != EINTR) break;
        if (readable.revents != 0) {
            char chunk[4096];
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            if (got <= 0) break;  // EIO: every process on the terminal closed it
            session.output.append(chunk, static_cast<std::size_t>(got));
        }
        if (!interrupted && enough(session.output)) {
            interrupted = true;
            const char control_c = 0x03;
            if (::write(master, &control_c, 1) != 1) break;
        }
    }
    if (!interrupted) ::kill(pid, SIGKILL);
    ::waitpid(pid, &session.status, 0);
    ::close(master);
    return session;
}

// On a terminal, standard error shows one progress line rewritten in place; what the extension says and
// the summary start on a line of their own, and Ctrl-C gives the summary with the real time it took.
TEST_F(RunLoop, OnATerminalAProgressLineAndCtrlCSummarises) {
    // Today's widget image is too large to decode: the extension warns on its standard error.
    const Outcome word = host({"app", "get", "WordOfTheDay", "20260302"});
    ASSERT_EQ(word.status, 0) << word.err;
    const std::string lemma = json::parse(word.out)["lemma"].get<std::string>();
    const foundation::Data large = ui::testing::progressiveJpegHeader(8192, 4882);
    std::ofstream(containers / "rever.evuzozodivir.araroz" / (lemma + "_widget.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(large.data()), static_cast<std::streamsize>(large.size()));

    std::vector<std::string> arguments = {WIDGET_HOST_PATH, "--containers", containers.string(), "--now",
                                          "2026-03-02T00:00:00Z", "--tz", "UTC", "run", "--out", out.string(),
                                          "--speed", "60", "--scale", "0.5"};
    if (kSanitizedBuild) arguments.insert(arguments.end(), {"--memory-cap", "4096"});
    const std::regex progress(
        "\r(simulated 2026-03-02T00:0[0-9]:[0-9]{2}\\+00:00, ([0-9]+) reloads, [0-9]+ pictures, [0-9]+ "
        "problems, [0-9.]+ s real)\x1b\\[K");
    // Interrupted while it waits for the next reload, once the line shows the first round's reloads.
    TerminalSession session;
    try {
        session = runOnATerminal(arguments, [&](const std::string& output) {
            for (std::sregex_iterator i(output.begin(), output.end(), progress), end; i != end; ++i)
                if ((*i)[2] == "11") return true;
            return false;
        });
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what();
    }
    const std::string& text = session.output;
    ASSERT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 0) << session.status << text;
    EXPECT_TRUE(std::regex_search(text, progress)) << text;

    // Other lines begin where a line begins: after a newline, or after the progress line was cleared.
    const auto startsALine = [&](std::size_t at) {
        return at == 0 || text[at - 1] == '\n' || (at >= 4 && text.compare(at - 4, 4, "\r\x1b[K") == 0);
    };
    const std::size_t warning = text.find("[warning] " + lemma + "_widget.png: ");
    ASSERT_NE(warning, std::string::npos) << text;
    EXPECT_TRUE(startsALine(warning)) << text;
    std::smatch real;
    ASSERT_TRUE(std::regex_search(
        text, real, std::regex("simulated 2026-03-02T00:00:00\\+00:00 to [0-9T:+-]+; ([0-9.]+) s real\r\n")))
        << text;
    EXPECT_TRUE(startsALine(static_cast<std::size_t>(real.position(0)))) << text;
    EXPECT_GT(std::stod(real[1]), 0);
    EXPECT_EQ(text.find("\x1b[K", static_cast<std::size_t>(real.position(0))), std::string::npos)
        << "no progress after the summary";
    EXPECT_NE(text.find("DiscoverWidget systemSmall: 1 reloads"), std::string::npos) << text;
    EXPECT_GT(report()["realSeconds"].get<double>(), 0);
}

// The loop in this process, so a test can kill the extension in the middle of a request.
TEST_F(RunLoop, AnExtensionKilledMidRequestIsReportedAndTheOtherWidgetsAreServed) {
    host::RunOptions options;
    options.out = out;
    options.start = *foundation::parseISO8601("2026-03-02T00:00:00Z");
    options.until = *foundation::parseISO8601("2026-03-02T02:00:00Z");
    options.speed = std::numeric_limits<double>::infinity();
    options.scale = 0;
    options.containers = containers.string();
    options.timeZone = "UTC";
    options.extension.executable = WIDGET_EXTENSION_PATH;
    if (kSanitizedBuild) options.extension.memoryCapBytes = 0;
    int kills = 0;
    const auto target = [&](const json& request) {
        return request.value("kind", "") == "DiscoverWidget" &&
               request.value("family", "") == "systemMedium" && kills == 0;
    };
    // Stopped before the request reaches it and killed after, so it cannot have answered.
    options.extension.beforeSend = [&](pid_t pid, const json& request) {
        if (target(request)) ::kill(pid, SIGSTOP);
    };
    options.extension.afterSend = [&](pid_t pid, const json& request) {
        if (target(request)) {
            ++kills;
            ::kill(pid, SIGKILL);
        }
    };
    std::ostringstream stdoutText, stderrText;
    ASSERT_EQ(host::runLoop(options, stdoutText, stderrText), 0);

    const std::string problems = stderrText.str();
    EXPECT_NE(problems.find("died during the request (killed by signal 9"), std::string::npos) << problems;
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems;
    const json r = report();
    ASSERT_EQ(r["events"].size(), 1u);
    EXPECT_EQ(r["events"][0]["event"], "died");
    EXPECT_EQ(r["events"][0]["kind"], "DiscoverWidget");
    EXPECT_EQ(r["events"][0]["family"], "systemMedium");
    EXPECT_EQ(r["events"][0]["time"], "2026-03-02T00:00:00+00:00");
    EXPECT_EQ(r["extension"]["starts"], 2);
    for (const auto& [name, p] : byPlacement(r)) {
        SCOPED_TRACE(name);
        if (name == "DiscoverWidget systemMedium") {
            EXPECT_EQ(p["failures"], 1);
            EXPECT_EQ(p["scheduledReloads"], 23) << "asked again five minutes later, then every five minutes";
        } else if (name.starts_with("DiscoverWidget")) {
            EXPECT_EQ(p["scheduledReloads"], 24);
        } else {
            EXPECT_EQ(p["failures"], 0);
            EXPECT_EQ(p["scheduledReloads"], 2);
        }
    }
}

// A server on 127.0.0.1 that never answers: it listens but never accepts, so connections are made (the
// system completes them) and requests are sent, and then nothing comes back.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 64) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// An ordinary day that is hard on the extension: the widget images of today and the day before are a
// 12 MP progressive photo and an interlaced 8k PNG, the day before that has only the first bytes of a
// progressive 8k picture, the last two have no image file, every image address is on a server that never
// answers, today's word is opened (so its blurred background is drawn too), and the payload holds a
// 256 KiB definition. Under the 30 MB cap and the 30 s timeout every placement draws at every reload.
TEST_F(RunLoop, AHostileButOrdinaryDayDrawsEveryPlacementAtEveryReload) {
    SilentServer server;
    const std::vector<std::string> days = {"20260302", "20260301", "20260228", "20260227", "20260226"};
    std::vector<std::string> lemmas;
    for (const std::string& day : days) {
        const Outcome word = host({"app", "get", "WordOfTheDay", day});
        ASSERT_EQ(word.status, 0) << word.err;
        const std::string lemma = json::parse(word.out)["lemma"].get<std::string>();
        const json update = {{"shortDate", day},
                             {"illustrationUrl", server.url("/words/" + lemma + "/large")},
                             {"isOpened", day == days.front()}};
        ASSERT_EQ(host({"app", "put", "WordOfTheDay", update.dump(), "--update"}).status, 0);
        lemmas.push_back(lemma);
    }
    const fs::path images = containers / "rever.evuzozodivir.araroz";
    const auto put = [&](const std::string& lemma, const foundation::Data& bytes) {
        std::ofstream(images / (lemma + "_widget.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put(lemmas[0], ui::testing::gradientJpeg(4000, 3000, ui::testing::JpegScans::progressive));
    put(lemmas[1], ui::testing::interlacedPng(8192, 4882));
    put(lemmas[2], ui::testing::progressiveJpegHeader(8192, 4882));
    fs::remove(images / (lemmas[3] + "_widget.png"));
    fs::remove(images / (lemmas[4] + "_widget.png"));
    std::string definition;
    while (definition.size() < 256 * 1024) definition += "an unusually long definition ";
    const json payload = {
        {"lemma", lemmas[0]},       {"partOfSpeech", "adj."},
        {"definition", definition}, {"vibe", ""},
        {"shortDate", days[0]},     {"illustrationUrl", server.url("/words/" + lemmas[0] + "/widget")}};
    std::ofstream(dir / "payload.json") << payload.dump();
    ASSERT_EQ(host({"app", "pref", "set", "todayWordWidget", "--data-file", (dir / "payload.json").string()})
                  .status,
              0);

    const Outcome result = host(
        {"run", "--out", out.string(), "--until", "2026-03-02T03:00:00Z", "--speed", "max", "--scale", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const json r = report();
    EXPECT_EQ(r["events"], json::array()) << "no cap, timeout or crash";
    EXPECT_EQ(r["extension"]["starts"], 1);
    if (!kSanitizedBuild) {
        EXPECT_LT(r["extension"]["peakPrivateMB"].get<double>(), 30.0);
    }
    // The figure docs/reliability.md quotes for this day.
    std::printf("hostile day: peak private memory %.1f MB of the 30 MB cap, %d extension start(s)\n",
                r["extension"]["peakPrivateMB"].get<double>(), r["extension"]["starts"].get<int>());
    for (const auto& [name, p] : byPlacement(r)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p["failures"], 0);
        EXPECT_EQ(p["renderFailures"], 0);
        EXPECT_EQ(p["renders"], p["reloads"]);
        EXPECT_GE(p["reloads"].get<int>(), 3) << "every hour from 00:00 to 02:00";
    }
    // The three files are drawn without their pictures, each reported once; nothing else went wrong.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(result.err.find("[warning] " + lemmas[i] + "_widget.png: "), std::string::npos)
            << result.err;
}

}  // namespace
