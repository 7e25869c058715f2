/*
 * Drives the widget-host executable through the shell, one process per call, against a fresh
 * temporary container root, and checks its exit status, its standard output and error, and the
 * files it leaves behind. The fixture's run builds a quoted command line and sends both streams to
 * files in the temporary folder. It then reads those files back into an Outcome. expectUsageError
 * holds the common rule every rejected command line must meet. The second group of tests uses the
 * small text helpers count, between and pieces to take apart the demo's HTML gallery, and compares
 * whole output folders file by file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "host/AppCommands.h"
#include "platform/ui/RasterImage.h"
#include "tests/host/ShellTestSupport.h"
#include "tests/support/TemporaryWorld.h"
#include "tests/ui/HostileImages.h"

namespace {

using host_test::Outcome;
using host_test::quote;
using host_test::slurp;

namespace fs = std::filesystem;

// Runs the real executable against a temporary container root.
class WidgetHostCli : public ::testing::Test {
  protected:
    // The containers folder is only named here, not created, so tests can check that rejected or
    // read-only commands leave it absent.
    void SetUp() override {
        dir = temporary_.path();
        containers = dir / "containers";
    }

    // Each argument is single-quoted, so paths or values with spaces or quotes reach the program
    // as one word. Every call writes the same two files in the temporary folder and reads them
    // back afterwards, so calls must run one after another; the next call overwrites the previous
    // one's output.
    Outcome run(const std::vector<std::string>& arguments) {
        std::string command = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string());
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string());
        // std::system returns a wait status. A program that exited yields its exit code, while one
        // ended by a signal yields -1, which matches no status a test expects.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    }

    // Seeding and the image commands store widget images in this folder; several tests list or
    // count its entries.
    fs::path imageDir() const { return containers / "rever.evuzozodivir.araroz"; }

    const testsupport::TemporaryDirectory temporary_{"widget-host-test"};

    fs::path dir;
    fs::path containers;
};

// One line naming the problem, a usage status, nothing on standard output.
void expectUsageError(const Outcome& result, const std::string& mention, const std::string& what) {
    // Counting newlines, not only searching for the mention, makes a message that is printed twice
    // or spread over several lines fail.
    EXPECT_EQ(result.status, 2) << what;
    EXPECT_TRUE(result.out.empty()) << what;
    EXPECT_NE(result.err.find(mention), std::string::npos) << what << ": " << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << ": " << result.err;
}

TEST_F(WidgetHostCli, PreferencesRoundTripAndRejectBadInput) {
    // Each value type is written with its own option and read back as plain text ending in a
    // newline.
    ASSERT_EQ(run({"app", "pref", "set", "sharedTodayAnimation", "--string", "quiz"}).status, 0);
    EXPECT_EQ(run({"app", "pref", "get", "sharedTodayAnimation"}).out, "quiz\n");
    ASSERT_EQ(run({"app", "pref", "set", "flag", "--bool", "true"}).status, 0);
    EXPECT_EQ(run({"app", "pref", "get", "flag"}).out, "true\n");
    std::ofstream(dir / "payload.json") << R"({"lemma":"nook"})";
    ASSERT_EQ(
        run({"app", "pref", "set", "todayWordWidget", "--data-file", (dir / "payload.json").string()}).status,
        0);
    // The data file's bytes are stored as given and printed back unchanged.
    EXPECT_EQ(run({"app", "pref", "get", "todayWordWidget"}).out, "{\"lemma\":\"nook\"}\n");

    // Each case pairs a command the program must reject with the text its one-line error has to
    // contain, such as the offending option or path.
    const struct {
        std::vector<std::string> arguments;
        std::string mention;
    } rejections[] = {
        {{"app", "pref", "set", "sharedTodayAnimation", "--bool", "maybe"}, "--bool"},
        {{"app", "pref", "set", "sharedTodayAnimation", "--data-file", "/no/such/file"}, "/no/such/file"},
        {{"app", "pref", "set", "sharedTodayAnimation", "--number", "3"}, "--number"},
        {{"app", "pref", "set", "sharedTodayAnimation"}, "exactly one"},
        {{"app", "pref", "get", "neverSet"}, "neverSet"},
    };
    for (const auto& rejection : rejections) {
        std::string what;
        for (const auto& a : rejection.arguments) what += a + " ";
        expectUsageError(run(rejection.arguments), rejection.mention, what);
    }
    // None of the rejected set commands changed the key: the value from the first set is still
    // there.
    EXPECT_EQ(run({"app", "pref", "get", "sharedTodayAnimation"}).out, "quiz\n");
}

TEST_F(WidgetHostCli, ImageAddStoresAWidgetSizedPngAndRefusesWhatWouldNotLoad) {
    ASSERT_EQ(run({"app", "seed"}).status, 0);  // gives us a real PNG to add under another address
    // Saves generated bytes into the test's own folder and returns the path, so images built in
    // memory can be passed to the command.
    const auto write = [&](const std::string& name, const foundation::Data& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    };
    using ui::testing::JpegScans;
    // Stored as PNG, scaled to cover the largest frame a widget draws an image in (306 x 558 pixels).
    const struct {
        // The expected sizes trace the scaling. The 4000 x 3000 photo is scaled until its height
        // covers 558, giving 4000 × 558 / 3000 = 744 by 558. The 200 x 100 image is already inside
        // the frame and keeps its own size; it is not enlarged.
        std::string file, address, stored;
        int width, height;
    } stored[] = {
        {(imageDir() / "nook_widget.png").string(), "https://cdn.example.com/a/sea-shell/widget",
         "sea_shell_widget.png", 558, 558},
        {write("photo.jpg", ui::testing::gradientJpeg(4000, 3000, JpegScans::baseline)),
         "https://cdn.example.com/a/photo/widget", "photo_widget.png", 744, 558},
        {write("small.jpg", ui::testing::gradientJpeg(200, 100, JpegScans::progressive)),
         "https://cdn.example.com/a/small/widget", "small_widget.png", 200, 100},
    };
    // The stored name comes from the address segment before /widget, with its hyphen turned into
    // an underscore. For example, /a/sea-shell/widget is stored as sea_shell_widget.png.
    for (const auto& s : stored) {
        SCOPED_TRACE(s.file);
        const Outcome result = run({"app", "image", "add", s.address, s.file});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string bytes = slurp(imageDir() / s.stored);
        // The stored file is checked from its bytes. Its format must be PNG whatever the input
        // was, and its width and height must match the expected scale.
        const auto info = ui::inspectRasterImage(foundation::Data(bytes.begin(), bytes.end()));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, ui::ImageFormat::png);
        EXPECT_EQ(info->width, s.width);
        EXPECT_EQ(info->height, s.height);
    }

    std::ofstream(dir / "not-an-image.png") << "hello";
    const std::string png = (imageDir() / "nook_widget.png").string();
    // The entry count before the refusals. The equality check at the end shows that no refused add
    // left a file behind.
    const auto before = std::distance(fs::directory_iterator(imageDir()), fs::directory_iterator());
    // The refusals cover content that is no image at all, images whose whole decode would exceed
    // the program's memory limit (the message states the size needed), addresses that yield no
    // usable widget image name, and text that is no URL.
    const struct {
        std::vector<std::string> arguments;
        std::string mention;
    } refused[] = {
        {{"https://cdn.example.com/a/b/widget", (dir / "not-an-image.png").string()},
         "not a PNG, JPEG or WebP"},
        {{"https://cdn.example.com/a/b/widget",
          write("progressive.jpg", ui::testing::gradientJpeg(4000, 3000, JpegScans::progressive))},
         "the 4000 x 3000 image must be decoded whole, which needs about 36 MB, over the 12 MB"},
        {{"https://cdn.example.com/a/b/widget",
          write("interlaced.png", ui::testing::interlacedPng(8192, 4882))},
         "the 8192 x 4882 image must be decoded whole, which needs about 155 MB"},
        {{"https://cdn.example.com/a/b/widget",
          write("header.jpg", ui::testing::progressiveJpegHeader(8192, 4882))},
         "the 8192 x 4882 image must be decoded whole, which needs about 231 MB"},
        {{"https://cdn.example.com/widget", png}, "no widget image name"},
        {{"https://cdn.example.com/a/%2E%2E/widget", png}, "no widget image name"},
        {{"not a url", png}, "not a URL"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> arguments = {"app", "image", "add"};
        arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
        // The last argument, the file or the address, labels each failure.
        expectUsageError(run(arguments), r.mention, r.arguments.back());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(imageDir()), fs::directory_iterator()), before);
}

TEST_F(WidgetHostCli, SeedWritesAnIllustrationPerWordAndTodaysWordInTheDeviceZone) {
    // 23:30 UTC on the 1st is already the 2nd in Tokyo.
    ASSERT_EQ(run({"--now", "2026-03-01T23:30:00Z", "--tz", "Asia/Tokyo", "app", "seed"}).status, 0);
    // Every sample word gets its own image file, recognised as PNG by the signature letters at
    // offsets 1 to 3.
    for (const auto& word : host::sampleWords()) {
        const fs::path image = imageDir() / (std::string(word.lemma) + "_widget.png");
        EXPECT_TRUE(fs::is_regular_file(image)) << word.lemma;
        EXPECT_EQ(slurp(image).substr(1, 3), "PNG") << word.lemma;
    }
    EXPECT_GE(host::sampleWords().size(), 40u);
    const Outcome today = run({"app", "pref", "get", "todayWordWidget"});
    ASSERT_EQ(today.status, 0);
    // The stored preference is read back with the widget's own decoder, so the check also shows
    // that the widget can parse it.
    const auto dto = wotd::decodeWotDWidgetDTO(today.out);
    ASSERT_TRUE(dto);
    // Today's word is the last sample word, and its short date is the Tokyo date, not the UTC one.
    EXPECT_EQ(dto->lemma, host::sampleWords().back().lemma);
    EXPECT_EQ(dto->shortDate, "20260302");
    EXPECT_EQ(dto->illustrationUrl, host::sampleIllustrationURL(dto->lemma));
    EXPECT_EQ(dto->vibe, host::sampleWords().back().example) << "the large classic widget's example line";
    EXPECT_EQ(run({"app", "pref", "get", "sharedTodayAnimation"}).out, "auto_confetti\n");
}

TEST_F(WidgetHostCli, DeviceZonesFollowTheSystemTzDatabase) {
    // Almaty has been on +05 since 2024: 18:30 UTC is 23:30 on the same day, not 00:30 on the next.
    ASSERT_EQ(run({"--now", "2025-03-10T18:30:00Z", "--tz", "Asia/Almaty", "app", "seed"}).status, 0);
    // The short date is the device's local date, computed with the zone's offset at that instant.
    const auto dto = wotd::decodeWotDWidgetDTO(run({"app", "pref", "get", "todayWordWidget"}).out);
    ASSERT_TRUE(dto);
    EXPECT_EQ(dto->shortDate, "20250310");
    EXPECT_EQ(run({"--tz", "America/Ciudad_Juarez", "widgets"}).status, 0) << "a zone newer than ICU's data";
}

// The two instants lie half an hour inside the first and last accepted years. Any date arithmetic
// around them, such as walking the seeded streak days, must stay in range.
TEST_F(WidgetHostCli, EveryWidgetAnswersAtTheEndsOfTheAcceptedYears) {
    ASSERT_EQ(run({"app", "seed"}).status, 0);  // streak days to walk through
    for (const char* now : {"9999-12-31T23:30:00Z", "0001-01-01T00:30:00Z"})
        for (const char* kind : {"WordOfTheDayWidget", "DiscoverWidget", "ClassicWordOfTheDay",
                                 "LockscreenRandomWidget", "LockscreenWidget"}) {
            // Each of the five widget kinds must answer with a timeline that has entries, not an
            // error, at both instants.
            const Outcome answer = run({"--now", now, "timeline", kind});
            EXPECT_EQ(answer.status, 0) << kind << " at " << now << ": " << answer.err;
            EXPECT_NE(answer.out.find("\"entries\""), std::string::npos) << kind << " at " << now;
        }
}

// Many of these command lines name app seed, which would write images. The check after the loop
// that the image folder is absent shows that each one failed during parsing, before any command
// ran.
TEST_F(WidgetHostCli, GlobalOptionsAndCommandsAreCheckedBeforeAnythingIsWritten) {
    const struct {
        std::vector<std::string> arguments;
        std::string mention;
    } rejections[] = {
        {{"--now", "yesterday", "app", "seed"}, "--now"},
        {{"--tz", "Mars/Olympus", "app", "seed"}, "Mars/Olympus"},
        {{"--os", "seventeen", "app", "seed"}, "--os"},
        {{"--device", "toaster", "app", "seed"}, "toaster"},
        {{"app", "seed", "--now"}, "--now"},
        {{"frobnicate"}, "frobnicate"},
        {{}, "missing command"},
        {{"timeline"}, "KIND is required"},
        {{"timeline", "NoSuchWidget"}, "NoSuchWidget"},
        {{"timeline", "WordOfTheDayWidget", "--family", "systemHuge"}, "systemHuge"},
        {{"render", "WordOfTheDayWidget", "-o", "x.png"}, "--family is required"},
        {{"render", "WordOfTheDayWidget", "--family", "systemLarge", "--scale", "0"}, "--scale"},
        {{"render", "WordOfTheDayWidget", "--family", "systemLarge", "--appearance", "sepia"}, "sepia"},
        {{"render", "NoSuchWidget", "--family", "systemLarge", "-o", "x.png"}, "NoSuchWidget"},
        {{"tap", "WordOfTheDayWidget", "--family", "systemLarge", "--at", "1,1", "--request", "timeline"}, "--request"},
        {{"--seed", "-3", "app", "seed"}, "--seed"},
        {{"--seed", "twelve", "timeline", "DiscoverWidget"}, "--seed"},
        {{"inspect", "LockscreenWidget", "--family", "systemSmall"}, "does not support systemSmall"},
        {{"inspect", "DiscoverWidget"}, "--family is required"},
        {{"serve", "--port", "70000"}, "--port"},
        {{"serve", "--span", "0"}, "--span"},
    };
    for (const auto& rejection : rejections) {
        std::string what;
        for (const auto& a : rejection.arguments) what += a + " ";
        expectUsageError(run(rejection.arguments), rejection.mention, what);
    }
    EXPECT_FALSE(fs::exists(imageDir()));

    // Help, app help and the widget listing are the successful counterparts: status 0, with their
    // text on standard output.
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--containers DIR"), std::string::npos);
    const Outcome appHelp = run({"app", "--help"});
    EXPECT_EQ(appHelp.status, 0);
    EXPECT_NE(appHelp.out.find("app pref set KEY"), std::string::npos);
    const Outcome widgets = run({"widgets"});
    EXPECT_EQ(widgets.status, 0);
    // The widget listing is JSON, so its first byte opens an array.
    EXPECT_EQ(widgets.out.front(), '[');
}

TEST_F(WidgetHostCli, InspectGivesTheTextsLinksAndLabelsOfTheLaidOutWidget) {
    ASSERT_EQ(run({"--now", "2026-03-02T09:00Z", "app", "seed"}).status, 0);
    // Each case gives the widget's size in points, its first texts in reading order, and its
    // widget-wide URL. The URL is null where the widget has only separate links.
    const struct {
        std::string kind, family;
        double width, height;
        std::vector<std::string> texts;  // the first ones, in reading order
        nlohmann::json widgetURL;
        std::vector<std::string> links;  // the first ones
        std::string firstLabel;
    } cases[] = {
        {"DiscoverWidget", "systemMedium", 364, 170, {"DISCOVERED", "3", "wistful"}, "widget:///discover-wistful", {},
         "wistful, adjective: quietly longing for something past"},
        {"LockscreenWidget", "accessoryRectangular", 172, 76, {"outlandish", "adj. strange and unfamiliar"},
         "widget:///today_s", {}, "outlandish, adjective: strange and unfamiliar"},
        {"ClassicWordOfTheDay", "systemMedium", 364, 170, {"outlandish"}, nullptr, {"widget:///today_classic"},
         "outlandish, adjective: strange and unfamiliar"},
        {"WordOfTheDayWidget", "systemLarge", 364, 382, {"outlandish", "adj. strange and unfamiliar", "S"}, nullptr,
         {"widget:///today_l", "widget:///card4"}, "outlandish, adjective: strange and unfamiliar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.family);
        const Outcome result = run({"--now", "2026-03-02T09:00Z", "inspect", c.kind, "--family", c.family});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["kind"], c.kind);
        EXPECT_EQ(json["family"], c.family);
        // Sizes are compared as JSON numbers, so an integer 364 in the output equals the 364.0
        // given here.
        EXPECT_EQ(json["size"], (nlohmann::json{{"width", c.width}, {"height", c.height}}));
        EXPECT_EQ(json["widgetURL"], c.widgetURL);
        ASSERT_GE(json["texts"].size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(json["texts"][i]["text"], c.texts[i]);
            // Every text lies within the widget.
            const auto& frame = json["texts"][i]["frame"];
            // The 0.001 allows for rounding in the laid-out frames; a text that reaches past the
            // right or bottom edge by more than that fails.
            EXPECT_LE(frame["x"].get<double>() + frame["width"].get<double>(), c.width + 0.001);
            EXPECT_LE(frame["y"].get<double>() + frame["height"].get<double>(), c.height + 0.001);
        }
        ASSERT_GE(json["links"].size(), c.links.size());
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            EXPECT_EQ(json["links"][i]["url"], c.links[i]);
            // A tap in the middle of the link opens it, as `tap` reads the same tree.
            const auto& frame = json["links"][i]["frame"];
            if (i == 0) {
                // std::to_string prints six decimals, so a centre at 10.5, 20 is passed as
                // 10.500000,20.000000. tap must accept fractional coordinates in that form.
                const std::string at = std::to_string(frame["x"].get<double>() + frame["width"].get<double>() / 2) +
                                       "," + std::to_string(frame["y"].get<double>() + frame["height"].get<double>() / 2);
                // tap prints the URL it would open, followed by a newline; only the first link of
                // each case is tapped.
                EXPECT_EQ(run({"--now", "2026-03-02T09:00Z", "tap", c.kind, "--family", c.family, "--at", at}).out,
                          c.links[i] + "\n");
            }
        }
        ASSERT_FALSE(json["labels"].empty());
        // The first label spells out what the texts abbreviate, for example adj. becomes
        // adjective.
        EXPECT_EQ(json["labels"][0], c.firstLabel);
    }
}

TEST_F(WidgetHostCli, OptionsTakeTheirValueEitherWayAndErrorsListTheValidChoices) {
    // The joined form also accepts a date without a time for --now.
    ASSERT_EQ(run({"app", "seed", "--now=2026-03-02"}).status, 0);
    const Outcome spaced = run({"--now", "2026-03-02T09:00Z", "timeline", "WordOfTheDayWidget", "--family",
                                "systemSmall"});
    const Outcome joinedForm =
        run({"--now=2026-03-02T09:00:00Z", "timeline", "WordOfTheDayWidget", "--family=systemSmall"});
    ASSERT_EQ(spaced.status, 0) << spaced.err;
    // Both forms must give byte-identical timelines, so writing or leaving out the seconds in
    // --now makes no difference here.
    EXPECT_EQ(joinedForm.out, spaced.out);

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind starting at position 0 can only match at the very start, so this checks that the
    // version text begins with the program name.
    EXPECT_EQ(version.out.rfind("widget-host ", 0), 0u) << version.out;
    const Outcome commandHelp = run({"render", "--help"});
    EXPECT_EQ(commandHelp.status, 0);
    EXPECT_NE(commandHelp.out.find("--appearance"), std::string::npos) << commandHelp.out;

    // Each error names every valid choice, so the next try can be right.
    const struct {
        // Each case lists choices its error must name; the first one also serves as the mention
        // that expectUsageError checks.
        std::vector<std::string> arguments;
        std::vector<std::string> choices;
    } rejections[] = {
        {{"timeline", "Nope"}, {"WordOfTheDayWidget", "LockscreenWidget", "DiscoverWidget"}},
        {{"timeline", "DiscoverWidget", "--family", "huge"}, {"systemSmall", "accessoryRectangular"}},
        {{"render", "DiscoverWidget", "--family", "systemSmall", "--request", "later", "-o", "x.png"},
         {"placeholder", "snapshot", "timeline"}},
        {{"render", "DiscoverWidget", "--family", "systemSmall", "--appearance", "sepia", "-o", "x.png"},
         {"light", "dark"}},
        {{"render", "DiscoverWidget", "--family", "systemSmall", "-o", "x.gif"}, {".png", ".svg", ".pdf"}},
        {{"--device", "toaster", "widgets"}, {"phone-"}},
        {{"--locale", "xx_NOPE", "widgets"}, {"--locale", "xx_NOPE"}},
        {{"--now", "2026-13-02", "widgets"}, {"--now", "2026-13-02"}},
    };
    for (const auto& rejection : rejections) {
        std::string what;
        for (const auto& a : rejection.arguments) what += a + " ";
        const Outcome result = run(rejection.arguments);
        expectUsageError(result, rejection.choices.front(), what);
        for (const auto& choice : rejection.choices)
            EXPECT_NE(result.err.find(choice), std::string::npos) << what << ": " << result.err;
    }
}

TEST_F(WidgetHostCli, DevicesListEveryProfileWithTheSizesOfItsFamilies) {
    const Outcome result = run({"devices"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto devices = nlohmann::json::parse(result.out);
    ASSERT_TRUE(devices.is_array());
    ASSERT_FALSE(devices.empty());
    for (const auto& device : devices) {
        // Every listed device is one --device accepts.
        EXPECT_EQ(run({"--device", device["name"].get<std::string>(), "widgets"}).status, 0) << device;
        for (const char* family : {"systemSmall", "systemMedium", "systemLarge"}) {
            EXPECT_GT(device["families"][family]["width"].get<double>(), 0) << device;
            EXPECT_GT(device["families"][family]["height"].get<double>(), 0) << device;
        }
    }
    // Written in declaration order, not sorted by name.
    EXPECT_LT(result.out.find("\"name\""), result.out.find("\"families\""));
    // With keys sorted alphabetically, families would come before name and height before width, so
    // both comparisons fail on sorted output.
    EXPECT_LT(result.out.find("\"width\""), result.out.find("\"height\""));
}

TEST_F(WidgetHostCli, PreferencesAndImagesCanBeListedAndRemovedAndEveryWriteSaysWhatItDid) {
    // Listing an empty root creates nothing.
    EXPECT_EQ(run({"app", "pref", "list"}).out, "");
    EXPECT_EQ(run({"app", "image", "list"}).out, "");
    EXPECT_FALSE(fs::exists(containers));

    const Outcome set = run({"app", "pref", "set", "sharedTodayAnimation", "--string", "quiz"});
    ASSERT_EQ(set.status, 0) << set.err;
    // Every write reports on standard output what it changed, so the output of set names its key.
    EXPECT_NE(set.out.find("sharedTodayAnimation"), std::string::npos) << set.out;
    ASSERT_EQ(run({"app", "pref", "set", "flag", "--bool", "false"}).status, 0);
    // Each line is the name, a tab, then the stored type. flag was set after sharedTodayAnimation
    // yet is listed first, so the listing does not follow the order of writing.
    EXPECT_EQ(run({"app", "pref", "list"}).out, "flag\tbool\nsharedTodayAnimation\tstring\n");
    const Outcome deleted = run({"app", "pref", "delete", "flag"});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_NE(deleted.out.find("flag"), std::string::npos);
    EXPECT_EQ(run({"app", "pref", "list"}).out, "sharedTodayAnimation\tstring\n");
    // Deleting a key that is already gone is a usage error naming the key, not a silent success.
    expectUsageError(run({"app", "pref", "delete", "flag"}), "flag", "deleting twice");

    ASSERT_EQ(run({"app", "seed"}).status, 0);
    const fs::path png = imageDir() / "nook_widget.png";
    // The seeded nook picture is added again under another address, which stores a second file
    // named after that address.
    const Outcome added = run({"app", "image", "add", "https://cdn.example.com/a/sea-shell/widget", png.string()});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("sea_shell_widget.png"), std::string::npos) << added.out;
    const std::string listed = run({"app", "image", "list"}).out;
    // The stored file is the image as re-encoded for the widgets, so its own size is listed.
    const auto storedSize = fs::file_size(imageDir() / "sea_shell_widget.png");
    EXPECT_NE(listed.find("sea_shell_widget.png\t" + std::to_string(storedSize) + " bytes\n"),
              std::string::npos)
        << listed;
    // By address or by stored name.
    EXPECT_EQ(run({"app", "image", "remove", "https://cdn.example.com/a/sea-shell/widget"}).out,
              "removed sea_shell_widget.png\n");
    EXPECT_FALSE(fs::exists(imageDir() / "sea_shell_widget.png"));
    // remove also accepts the stored file name itself, shown here with a file that seeding
    // created.
    EXPECT_EQ(run({"app", "image", "remove", "nook_widget.png"}).status, 0);
    EXPECT_FALSE(fs::exists(png));
    expectUsageError(run({"app", "image", "remove", "nook_widget.png"}), "nook_widget.png", "removing twice");
    // A relative path is refused as a usage error even though the argument names no stored image.
    expectUsageError(run({"app", "image", "remove", "../default.sqlite"}), "../default.sqlite",
                     "a path, not a name");
}

TEST_F(WidgetHostCli, AStoredTextThatIsNotUtf8IsOneLineNamingTheProperty) {
    // The row is first written through the program, so the table and its origin column exist.
    ASSERT_EQ(run({"app", "put", "WordObject", R"({"lemma":"calm","origin":"Latin"})"}).status, 0);
    const fs::path database = containers / "group.com.quenlo.en.v2" / "default.sqlite";
    sqlite3* db = nullptr;
    // The database is then edited directly with SQLite, outside the program, to store bytes cast
    // to TEXT that the program must report as not UTF-8.
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, R"(UPDATE "WordObject" SET "origin" = CAST(X'4C61C3' AS TEXT))", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Listing every row and fetching one by lemma both read the property, so both must fail the
    // same way.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"app", "get", "WordObject"}, {"app", "get", "WordObject", "calm"}}) {
        const Outcome result = run(arguments);
        // The status is 1, not the usage status 2: the command line was valid, but the stored data
        // was not.
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("WordObject.origin"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("UTF-8"), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

}  // namespace

namespace {

// Counts occurrences of part in text. Each new search starts one character after the previous
// match, so overlapping matches count: "aaa" holds "aa" twice.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

// The text from `from` to the next `to`.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    // If from is absent, the result is empty. If to never follows, npos minus start still exceeds
    // what remains, so substr takes everything up to the end of text.
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return {};
    return text.substr(start, text.find(to, start) - start);
}

// The pieces of `text` that start with `marker`, each up to the next.
std::vector<std::string> pieces(const std::string& text, const std::string& marker) {
    // Searching from at + 1 skips the marker at the current position, so each piece runs up to the
    // next marker or to the end. Text before the first marker is dropped: "xAbAc" with marker "A"
    // gives "Ab" and "Ac".
    std::vector<std::string> found;
    for (std::size_t at = text.find(marker); at != std::string::npos;) {
        const std::size_t next = text.find(marker, at + 1);
        found.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return found;
}

TEST(WidgetHostDemo, WritesTheGalleryAndSeedsItsOwnContainers) {
    const testsupport::TemporaryDirectory temporary("widget-host-demo");
    const fs::path& dir = temporary.path();
    // A home of its own shows that the demo writes nothing outside its output folder.
    const fs::path home = dir / "home";
    fs::create_directories(home);
    // HOME and XDG_DATA_HOME point into the temporary folder. Standard error is merged into the
    // out file, so a failure shows everything the demo printed.
    const std::string command = "HOME=" + quote(home.string()) +
                                " XDG_DATA_HOME=" + quote((home / "data").string()) + " " +
                                quote(WIDGET_HOST_PATH) + " demo --out " + quote((dir / "gallery").string()) +
                                " >" + quote((dir / "out").string()) + " 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir / "out");
    const std::string index = slurp(dir / "gallery" / "index.html");
    EXPECT_NE(index.find("2026-03-02T09:00:00"), std::string::npos) << index.substr(0, 400);
    EXPECT_TRUE(fs::is_regular_file(dir / "gallery" / "containers" / "rever.evuzozodivir.araroz" /
                                    "nook_widget.png"));
    // Pictures are described as a screen reader reads the widget, the caption kept as their title.
    EXPECT_NE(index.find("alt=\"7-day streak. "), std::string::npos);
    EXPECT_NE(index.find("title=\"WordOfTheDayWidget · systemLarge · timeline · dark\""), std::string::npos);
    // Every picture the gallery names was written.
    for (std::size_t at = index.find("<img src=\""); at != std::string::npos;
         at = index.find("<img src=\"", at + 1)) {
        // 10 is the length of <img src=", so start is the first character of the file name, which
        // ends at the next double quote.
        const std::size_t start = at + 10;
        const std::string file = index.substr(start, index.find('"', start) - start);
        EXPECT_TRUE(fs::is_regular_file(dir / "gallery" / file)) << file;
    }
    // A filmstrip under every row. The word-of-the-day widget over the default day (from 09:00) asks every
    // hour and looks the same until midnight, when its week row moves to the new day; the word stays, as
    // nothing stored a new one: two frames, the second starting with the reload at midnight.
    EXPECT_EQ(count(index, "<tr class=\"strip\""), count(index, "<tr class=\"pictures\""));
    const std::string strip = between(
        index, "<tr class=\"strip\" data-kind=\"WordOfTheDayWidget\" data-family=\"systemMedium\">", "</tr>");
    const std::vector<std::string> frames = pieces(strip, "<figure class=\"frame");
    ASSERT_EQ(frames.size(), 2u) << strip;
    EXPECT_NE(frames[0].find("<time>2026-03-02 09:00–23:00</time>"), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("<time>2026-03-03 00:00–08:00</time>"), std::string::npos) << frames[1];
    EXPECT_NE(frames[1].find("title=\"timelines asked at 00:00 01:00"), std::string::npos) << frames[1];
    EXPECT_NE(frames[0].find("Monday, today; Tuesday, open"), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("Tuesday, today"), std::string::npos) << frames[1];
    for (const std::string& frame : frames) EXPECT_NE(frame.find("outlandish"), std::string::npos) << frame;
    // The film folder must hold exactly the two frame pictures for this placement, named by date
    // and hour; sorting makes the comparison independent of directory order.
    std::vector<std::string> drawn;
    for (const auto& entry : fs::directory_iterator(dir / "gallery" / "film"))
        if (entry.path().filename().string().starts_with("WordOfTheDayWidget-systemMedium-"))
            drawn.push_back(entry.path().filename().string());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"WordOfTheDayWidget-systemMedium-20260302-0900.png",
                                               "WordOfTheDayWidget-systemMedium-20260303-0000.png"}));
    // Any file or folder created under the temporary home fails the test, except .cache and
    // everything below it.
    for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == home / ".cache") {
            // disable_recursion_pending keeps the iterator out of .cache, and continue skips the
            // failure for the folder itself.
            it.disable_recursion_pending();
            continue;
        }
        ADD_FAILURE() << "written outside the output folder: " << it->path();
    }
}

// The app stored tomorrow's word ahead: the word-of-the-day widget asks again on the hour, so its strip
// over midnight shows the new word from 00:00, with the reload that brought it (three hourly steps, the
// first two alike).
TEST_F(WidgetHostCli, ADemoFilmstripOverMidnightShowsTheNewWordFromTheReloadAtMidnight) {
    // Seeding at 22:00 makes 20260302 today's date. The put then stores the next day's word ahead
    // of time, under shortDate 20260303.
    ASSERT_EQ(run({"--now", "2026-03-02T22:00:00Z", "app", "seed"}).status, 0);
    ASSERT_EQ(run({"app", "put", "WordOfTheDay",
                   R"({"lemma": "zephyr", "shortDate": "20260303", "id": 41, "wotDId": 7040,
                       "definition": "a gentle breeze", "partOfSpeech": 1,
                       "illustrationUrl": "https://images.example.com/words/zephyr/large"})"})
                  .status,
              0);
    const Outcome shown =
        run({"--now", "2026-03-02T22:00:00Z", "demo", "--out", (dir / "gallery").string(), "--span", "3"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::string index = slurp(dir / "gallery" / "index.html");
    const std::string strip = between(
        index, "<tr class=\"strip\" data-kind=\"WordOfTheDayWidget\" data-family=\"systemSmall\">", "</tr>");
    const std::vector<std::string> frames = pieces(strip, "<figure class=\"frame");
    ASSERT_EQ(frames.size(), 2u) << strip;
    EXPECT_NE(frames[0].find("<time>2026-03-02 22:00–23:00</time>"), std::string::npos) << frames[0];
    EXPECT_NE(frames[0].find("outlandish, adjective"), std::string::npos) << frames[0];
    // The second frame covers only 00:00 and carries the new word and the reload mark for
    // midnight.
    EXPECT_NE(frames[1].find("<time>2026-03-03 00:00</time>"), std::string::npos) << frames[1];
    EXPECT_NE(frames[1].find("zephyr, adjective"), std::string::npos) << frames[1];
    EXPECT_NE(frames[1].find("↻ 00:00</span>"), std::string::npos) << frames[1];
    EXPECT_TRUE(
        fs::is_regular_file(dir / "gallery" / "film" / "WordOfTheDayWidget-systemSmall-20260303-0000.png"));
}

TEST(WidgetHostDemo, AnotherTimeOverTheSameFolderSaysItReusesTheDataUnlessForced) {
    const testsupport::TemporaryDirectory temporary("widget-host-demo-again");
    const fs::path& dir = temporary.path();
    // Each call runs the demo into the same gallery folder and returns its standard output, where
    // the demo states what it seeded.
    const auto demo = [&](const std::string& options) {
        const std::string command = quote(WIDGET_HOST_PATH) + " demo --out " + quote((dir / "gallery").string()) +
                                    " " + options + " >" + quote((dir / "out").string()) + " 2>" +
                                    quote((dir / "err").string());
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir / "err");
        return slurp(dir / "out");
    };
    // The filmstrips are not what this is about: one frame each keeps the three demos quick.
    EXPECT_NE(demo("--span 1").find("seeded the sample data for 20260302"), std::string::npos);
    const std::string again = demo("--span 1 --now 2026-03-05T09:00Z");
    // A later --now over the same folder keeps the data seeded for the earlier day, says so, and
    // points to --force.
    EXPECT_NE(again.find("seeded for 20260302, not for 20260305"), std::string::npos) << again;
    EXPECT_NE(again.find("--force"), std::string::npos) << again;
    EXPECT_NE(demo("--span 1 --now 2026-03-05T09:00Z --force").find("seeded the sample data for 20260305"),
              std::string::npos);
}

TEST(WidgetHostDemo, TwoRunsIntoTwoFoldersAreTheSameFileByFileAndTheSeedChangesTheDraws) {
    const testsupport::TemporaryDirectory temporary("widget-host-demo-twice");
    const fs::path& dir = temporary.path();
    // Builds one demo invocation per folder. Standard output is discarded, and standard error is
    // kept in a file named after the folder.
    const auto command = [&](const std::string& folder, const std::string& options) {
        return quote(WIDGET_HOST_PATH) + " demo --out " + quote((dir / folder).string()) + " " + options +
               " >/dev/null 2>" + quote((dir / (folder + ".err")).string());
    };
    // Maps each regular file's path, relative to the folder, to its bytes, so two folders can be
    // compared file by file.
    const auto files = [&](const std::string& folder) {
        std::map<std::string, std::string> found;  // relative path → bytes
        for (const auto& entry : fs::recursive_directory_iterator(dir / folder))
            if (entry.is_regular_file())
                found[fs::relative(entry.path(), dir / folder).string()] = slurp(entry.path());
        return found;
    };
    const auto demo = [&](const std::string& folder, const std::string& options) {
        const int raw = std::system(command(folder, options).c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir / (folder + ".err"));
        return files(folder);
    };
    // The two runs at the same time: a picture whose bytes depended on anything but its pixels (the
    // compressor's state, say) showed up most often when the processes were interrupted mid-picture.
    const std::string both = command("first", "") + " & first=$!; " + command("second", "") +
                             "; second=$?; wait $first && test $second -eq 0";
    // The shell line starts the first demo in the background and keeps its process id. It runs the
    // second in the foreground and keeps its status, then waits for the first. The whole line
    // exits 0 only when both demos did.
    const int raw = std::system(both.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir / "first.err") << slurp(dir / "second.err");
    const auto first = files("first");
    const auto second = files("second");
    // Requiring more than 60 files keeps the comparison from passing on a nearly empty gallery.
    ASSERT_GT(first.size(), 60u);
    std::vector<std::string> names, differing;
    for (const auto& [name, bytes] : first) {
        names.push_back(name);
        const auto other = second.find(name);
        // A file missing from the second folder counts as differing, just like one with other
        // bytes. The size check below catches files that only the second folder has.
        if (other == second.end() || other->second != bytes) differing.push_back(name);
    }
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(differing.empty()) << differing.front();
    // Only the database's own files are in the container: no log left open beside them.
    for (const std::string& name : names) EXPECT_EQ(name.find("-wal"), std::string::npos) << name;

    // Another seed draws other discovered words; the widgets that draw nothing stay as they were.
    const auto reseeded = demo("reseeded", "--seed 11 --span 1");
    EXPECT_NE(reseeded.at("DiscoverWidget-systemLarge-timeline-light.png"),
              first.at("DiscoverWidget-systemLarge-timeline-light.png"));
    EXPECT_EQ(reseeded.at("WordOfTheDayWidget-systemLarge-timeline-light.png"),
              first.at("WordOfTheDayWidget-systemLarge-timeline-light.png"));
}

}  // namespace
