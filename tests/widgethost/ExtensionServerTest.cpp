#include "platform/widgethost/ExtensionServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"
#include "platform/widgethost/IntentConfiguration.h"
#include "platform/widgethost/WidgetCenter.h"
#include "tests/support/TemporaryWorld.h"
#include "tests/widgethost/FakeWidget.h"

namespace {

using nlohmann::json;
using namespace widgethost;
namespace fs = std::filesystem;

struct CountEntry {
    foundation::Date date;
    int serial = 0;
};

// The date in the device zone, so answers show which zone the request installed.
nlohmann::ordered_json toJSON(const CountEntry& entry) {
    return {{"date", foundation::formatISO8601(entry.date, foundation::TimeZone::current())},
            {"serial", entry.serial}};
}

// Every answer is new (a serial number), dated by the clock; timelines ask for a reload of "Other".
struct CountProvider {
    using Entry = CountEntry;
    using Intent = fake::NoteIntent;

    std::shared_ptr<int> calls = std::make_shared<int>(0);

    CountEntry placeholder(const TimelineProviderContext&) const {
        return {foundation::Clock::now(), ++*calls};
    }
    void getSnapshot(const Intent&, const TimelineProviderContext&,
                     const Completion<CountEntry>& completion) const {
        completion({foundation::Clock::now(), ++*calls});
    }
    void getTimeline(const Intent&, const TimelineProviderContext&,
                     const Completion<Timeline<CountEntry>>& completion) const {
        WidgetCenter::shared().reloadTimelines("Other");
        const foundation::Date now = foundation::Clock::now();
        completion({{{now, ++*calls}, {now.addingTimeInterval(60), ++*calls}},
                    TimelineReloadPolicy::after(now.addingTimeInterval(120))});
    }
};

// A widget URL on the whole and three link areas: plain, with its content moved, and moved itself.
ui::Element countView(const CountEntry& entry, const ui::Environment&) {
    return ui::VStack(ui::VStackOptions{.spacing = 0}, {ui::Text::verbatim("#" + std::to_string(entry.serial))
                                                            .frame({.width = 100, .height = 40})
                                                            .link("test:///first"),
                                                        ui::Text::verbatim("second")
                                                            .frame({.width = 50, .height = 20})
                                                            .offset(10, 5)
                                                            .link("test:///second"),
                                                        ui::Text::verbatim("third")
                                                            .frame({.width = 50, .height = 20})
                                                            .link("test:///third")
                                                            .offset(-5, 30)})
        .frame({.width = 170, .height = 170, .alignment = ui::Alignment::topLeading})
        .widgetURL("test:///whole");
}

WidgetBundle countBundle() {
    return WidgetBundle{
        {AnyWidget(IntentConfiguration("Count", intentType<fake::NoteIntent>, CountProvider{}, countView)
                       .supportedFamilies({WidgetFamily::systemSmall}))}};
}

class ExtensionServerTest : public ::testing::Test {
  protected:
    void TearDown() override { WidgetCenter::shared().clearRequests(); }

    json ask(const json& request) { return json::parse(server.answer(request.dump())); }

    const fake::DeviceZone zone{"GMT"};
    WidgetBundle bundle = countBundle();
    ExtensionServer server{bundle};
    const testsupport::TemporaryDirectory temporary{"extension-server-test"};
    const fs::path dir = temporary.path();
};

TEST_F(ExtensionServerTest, RenderDrawsTheLastAnswerAndGivesLinkAreasInWidgetCoordinates) {
    const json timeline = ask({{"id", 1},
                               {"method", "timeline"},
                               {"kind", "Count"},
                               {"family", "systemSmall"},
                               {"now", "2026-03-02T14:37:12+01:00"},
                               {"timeZone", "Europe/Berlin"}});
    ASSERT_EQ(timeline["ok"], true) << timeline.dump();
    EXPECT_EQ(timeline["result"]["entries"][1], (json{{"date", "2026-03-02T14:38:12+01:00"}, {"serial", 2}}));
    EXPECT_EQ(timeline["result"]["policy"], (json{{"after", "2026-03-02T14:39:12+01:00"}}));
    EXPECT_EQ(timeline["result"]["reloads"], (json::array({{{"kind", "Other"}}})));

    const std::string output = (dir / "count.png").string();
    const json render = ask({{"id", "r"},
                             {"method", "render"},
                             {"kind", "Count"},
                             {"family", "systemSmall"},
                             {"index", 1},
                             {"output", output},
                             {"timeZone", "Europe/Berlin"}});
    ASSERT_EQ(render["ok"], true) << render.dump();
    EXPECT_EQ(render["id"], "r");
    EXPECT_EQ(render["result"]["entry"], timeline["result"]["entries"][1])
        << "drawn from the answer, not asked anew";
    EXPECT_EQ(render["result"]["widgetURL"], "test:///whole");
    EXPECT_EQ(render["result"]["links"], json::parse(R"([
        {"rect": {"x": 0, "y": 0, "width": 100, "height": 40}, "url": "test:///first"},
        {"rect": {"x": 35, "y": 45, "width": 50, "height": 20}, "url": "test:///second"},
        {"rect": {"x": 20, "y": 90, "width": 50, "height": 20}, "url": "test:///third"}])"));
    EXPECT_EQ(render["result"]["size"], (json{{"width", 170.0}, {"height", 170.0}}));
    EXPECT_TRUE(fs::file_size(output) > 0);

    // Without an earlier answer of that request kind, the widget is asked first.
    const json snapshot = ask({{"method", "render"},
                               {"kind", "Count"},
                               {"family", "systemSmall"},
                               {"request", "snapshot"},
                               {"output", output}});
    ASSERT_EQ(snapshot["ok"], true) << snapshot.dump();
    EXPECT_EQ(snapshot["result"]["entry"]["serial"], 3);
}

TEST_F(ExtensionServerTest, EachRequestGetsItsOwnEnvironment) {
    ask({{"method", "placeholder"},
         {"kind", "Count"},
         {"family", "systemSmall"},
         {"now", "2001-01-01T00:00:00Z"},
         {"timeZone", "Asia/Tokyo"}});
    EXPECT_EQ(foundation::TimeZone::current().identifier(), "GMT") << "the request's world ends with it";
    EXPECT_NE(foundation::Clock::now(), *foundation::parseISO8601("2001-01-01T00:00:00Z"));
    const json later = ask({{"method", "placeholder"}, {"kind", "Count"}, {"family", "systemSmall"}});
    ASSERT_EQ(later["ok"], true) << later.dump();
    const std::string date = later["result"]["entries"][0]["date"];
    EXPECT_FALSE(date.starts_with("2001")) << "a request without now runs on the real clock: " << date;
    EXPECT_TRUE(date.ends_with("Z") || date.ends_with("+00:00"))
        << "back in the zone the server started in: " << date;

    const json rejected = ask({{"id", 5},
                               {"method", "timeline"},
                               {"kind", "Count"},
                               {"family", "systemSmall"},
                               {"now", "2001-01-01T00:00:00Z"},
                               {"os", "seventeen"}});
    EXPECT_EQ(rejected["error"]["code"], "badRequest");
    EXPECT_NE(foundation::Clock::now(), *foundation::parseISO8601("2001-01-01T00:00:00Z"))
        << "a rejected request installs nothing";
}

TEST_F(ExtensionServerTest, HostileRequestsAreRefusedWithTheDocumentedErrors) {
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    const std::string nested128 = std::string(128, '[') + std::string(128, ']');
    const struct {
        std::string line;
        std::string code;  // "" for a successful answer
        json id;
    } cases[] = {
        // Nesting is refused while the line is read, so nothing copies or prints a deep value.
        {R"({"id": )" + deep + R"(, "method": "list"})", "parseError", nullptr},
        {R"({"id": 1, "method": "list", "extra": [)" + nested128 + "]}", "parseError", nullptr},
        {R"({"id": 2, "method": "list", "extra": )" + nested128.substr(1, 254) + "}", "", 2},
        // A number no double holds is not JSON, not an internal error.
        {R"({"id": 1e400, "method": "list"})", "parseError", nullptr},
        {R"({"id": 3, "method": "render", "scale": -1e400})", "parseError", nullptr},
        // The id is echoed in every answer, so it is a string, a number or null.
        {R"({"id": {"nested": [1]}, "method": "list"})", "badRequest", nullptr},
        {R"({"id": [4], "method": "list"})", "badRequest", nullptr},
        {R"({"id": true, "method": "list"})", "badRequest", nullptr},
        {R"({"id": "s", "method": "list"})", "", "s"},
        {R"({"id": -2.5, "method": "list"})", "", -2.5},
        {R"({"id": null, "method": "list"})", "", nullptr},
        {"[" + std::string(ExtensionServer::maxLineBytes, ' ') + "]", "parseError", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        const json answer = json::parse(server.answer(c.line));
        EXPECT_EQ(answer["id"], c.id);
        if (c.code.empty()) {
            EXPECT_EQ(answer["ok"], true) << answer.dump().substr(0, 300);
        } else {
            EXPECT_EQ(answer["ok"], false);
            EXPECT_EQ(answer["error"]["code"], c.code) << answer.dump().substr(0, 300);
        }
    }
}

TEST_F(ExtensionServerTest, RenderWritesOnlyTheFileItsOutputNames) {
    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "precious";
    fs::create_directories(dir / "folder.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    const struct {
        std::string output;
        std::string mention;
    } cases[] = {
        // Cut at the NUL, the name would be the victim's.
        {victim.string() + std::string(1, '\0') + ".png", "NUL"},
        {(dir / "missing" / "x.png").string(), "folder that does not exist"},
        {(dir / "folder.png").string(), "not a regular file"},
        // Writing to a FIFO would wait for a reader for ever.
        {(dir / "fifo.png").string(), "not a regular file"},
        {(dir / "x.png.txt").string(), "must end in"},
        {(dir / "png").string(), "must end in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const json answer = ask({{"method", "render"}, {"kind", "Count"}, {"family", "systemSmall"}, {"output", c.output}});
        EXPECT_EQ(answer["error"]["code"], "badRequest") << answer.dump();
        EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.mention), std::string::npos) << answer.dump();
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_TRUE(fs::is_empty(dir / "folder.png"));

    const json written = ask({{"method", "render"}, {"kind", "Count"}, {"family", "systemSmall"}, {"output", (dir / "ok.svg").string()}});
    EXPECT_EQ(written["ok"], true) << written.dump();
    EXPECT_TRUE(fs::is_regular_file(dir / "ok.svg"));
}

TEST(ServeExtension, ALineOverTheLimitIsAnsweredWithoutBeingKeptAndServingGoesOn) {
    const WidgetBundle bundle = countBundle();
    const std::string list = R"({"id": 1, "method": "list"})";
    std::string exactlyAtTheLimit = R"({"id": 3, "method": "list"})";
    exactlyAtTheLimit.insert(1, ExtensionServer::maxLineBytes - exactlyAtTheLimit.size(), ' ');
    std::istringstream in(R"({"id": 0, "method": "list", "pad": ")" + std::string(ExtensionServer::maxLineBytes, 'x') +
                          "\"}\n" + list + "\r\n\n" + exactlyAtTheLimit + "\r\n" +
                          std::string(3 * ExtensionServer::maxLineBytes, '['));
    std::ostringstream out;
    serveExtension(bundle, in, out);
    std::vector<json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
    ASSERT_EQ(answers.size(), 4u) << out.str().substr(0, 500);
    EXPECT_EQ(answers[0]["id"], nullptr);
    EXPECT_EQ(answers[0]["error"]["code"], "parseError");
    EXPECT_NE(answers[0]["error"]["message"].get<std::string>().find("longer than 1048576 bytes"), std::string::npos);
    EXPECT_EQ(answers[1]["id"], 1);
    EXPECT_EQ(answers[1]["ok"], true);
    EXPECT_EQ(answers[2]["id"], 3) << "a line of exactly the limit is read, its \\r dropped";
    EXPECT_EQ(answers[2]["ok"], true);
    EXPECT_EQ(answers[3]["error"]["code"], "parseError") << "the unterminated last line too";
}

}  // namespace
