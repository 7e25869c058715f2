#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    void SetUp() override {
        dir = temporary_.path();
        containers = dir / "containers";
    }

    Outcome run(const std::vector<std::string>& arguments) {
        std::string command = quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string());
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    }

    fs::path imageDir() const { return containers / "rever.evuzozodivir.araroz"; }

    const testsupport::TemporaryDirectory temporary_{"widget-host-test"};

    fs::path dir;
    fs::path containers;
};

// One line naming the problem, a usage status, nothing on standard output.
void expectUsageError(const Outcome& result, const std::string& mention, const std::string& what) {
    EXPECT_EQ(result.status, 2) << what;
    EXPECT_TRUE(result.out.empty()) << what;
    EXPECT_NE(result.err.find(mention), std::string::npos) << what << ": " << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << ": " << result.err;
}

TEST_F(WidgetHostCli, PreferencesRoundTripAndRejectBadInput) {
    ASSERT_EQ(run({"app", "pref", "set", "sharedTodayAnimation", "--string", "quiz"}).status, 0);
    EXPECT_EQ(run({"app", "pref", "get", "sharedTodayAnimation"}).out, "quiz\n");
    ASSERT_EQ(run({"app", "pref", "set", "flag", "--bool", "true"}).status, 0);
    EXPECT_EQ(run({"app", "pref", "get", "flag"}).out, "true\n");
    std::ofstream(dir / "payload.json") << R"({"lemma":"nook"})";
    ASSERT_EQ(
        run({"app", "pref", "set", "todayWordWidget", "--data-file", (dir / "payload.json").string()}).status,
        0);
    EXPECT_EQ(run({"app", "pref", "get", "todayWordWidget"}).out, "{\"lemma\":\"nook\"}\n");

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
    EXPECT_EQ(run({"app", "pref", "get", "sharedTodayAnimation"}).out, "quiz\n");
}

TEST_F(WidgetHostCli, ImageAddStoresAWidgetSizedPngAndRefusesWhatWouldNotLoad) {
    ASSERT_EQ(run({"app", "seed"}).status, 0);  // gives us a real PNG to add under another address
    const auto write = [&](const std::string& name, const foundation::Data& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    };
    using ui::testing::JpegScans;
    // Stored as PNG, scaled to cover the largest frame a widget draws an image in (306 x 558 pixels).
    const struct {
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
    for (const auto& s : stored) {
        SCOPED_TRACE(s.file);
        const Outcome result = run({"app", "image", "add", s.address, s.file});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string bytes = slurp(imageDir() / s.stored);
        const auto info = ui::inspectRasterImage(foundation::Data(bytes.begin(), bytes.end()));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, ui::ImageFormat::png);
        EXPECT_EQ(info->width, s.width);
        EXPECT_EQ(info->height, s.height);
    }

    std::ofstream(dir / "not-an-image.png") << "hello";
    const std::string png = (imageDir() / "nook_widget.png").string();
    const auto before = std::distance(fs::directory_iterator(imageDir()), fs::directory_iterator());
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
        expectUsageError(run(arguments), r.mention, r.arguments.back());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(imageDir()), fs::directory_iterator()), before);
}

TEST_F(WidgetHostCli, SeedWritesAnIllustrationPerWordAndTodaysWordInTheDeviceZone) {
    // 23:30 UTC on the 1st is already the 2nd in Tokyo.
    ASSERT_EQ(run({"--now", "2026-03-01T23:30:00Z", "--tz", "Asia/Tokyo", "app", "seed"}).status, 0);
    for (const auto& word : host::sampleWords()) {
        const fs::path image = imageDir() / (std::string(word.lemma) + "_widget.png");
        EXPECT_TRUE(fs::is_regular_file(image)) << word.lemma;
        EXPECT_EQ(slurp(image).substr(1, 3), "PNG") << word.lemma;
    }
    EXPECT_GE(host::sampleWords().size(), 40u);
    const Outcome today = run({"app", "pref", "get", "todayWordWidget"});
    ASSERT_EQ(today.status, 0);
    const auto dto = wotd::decodeWotDWidgetDTO(today.out);
    ASSERT_TRUE(dto);
    EXPECT_EQ(dto->lemma, host::sampleWords().back().lemma);
    EXPECT_EQ(dto->shortDate, "20260302");
    EXPECT_EQ(dto->illustrationUrl, host::sampleIllustrationURL(dto->lemma));
    EXPECT_EQ(run({"app", "pref", "get", "sharedTodayAnimation"}).out, "auto_confetti\n");
}

TEST_F(WidgetHostCli, DeviceZonesFollowTheSystemTzDatabase) {
    // Almaty has been on +05 since 2024: 18:30 UTC is 23:30 on the same day, not 00:30 on the next.
    ASSERT_EQ(run({"--now", "2025-03-10T18:30:00Z", "--tz", "Asia/Almaty", "app", "seed"}).status, 0);
    const auto dto = wotd::decodeWotDWidgetDTO(run({"app", "pref", "get", "todayWordWidget"}).out);
    ASSERT_TRUE(dto);
    EXPECT_EQ(dto->shortDate, "20250310");
    EXPECT_EQ(run({"--tz", "America/Ciudad_Juarez", "widgets"}).status, 0) << "a zone newer than ICU's data";
}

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
        {{"timeline"}, "missing KIND"},
        {{"timeline", "NoSuchWidget"}, "NoSuchWidget"},
        {{"timeline", "X", "--family", "systemHuge"}, "systemHuge"},
        {{"render", "X", "-o", "x.png"}, "missing --family"},
        {{"render", "X", "--family", "systemLarge", "--scale", "0"}, "--scale"},
        {{"render", "X", "--family", "systemLarge", "--appearance", "sepia"}, "sepia"},
        {{"render", "NoSuchWidget", "--family", "systemLarge", "-o", "x.png"}, "NoSuchWidget"},
        {{"tap", "X", "--family", "systemLarge", "--request", "timeline"}, "--request"},
    };
    for (const auto& rejection : rejections) {
        std::string what;
        for (const auto& a : rejection.arguments) what += a + " ";
        expectUsageError(run(rejection.arguments), rejection.mention, what);
    }
    EXPECT_FALSE(fs::exists(imageDir()));

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--containers DIR"), std::string::npos);
    const Outcome appHelp = run({"app", "--help"});
    EXPECT_EQ(appHelp.status, 0);
    EXPECT_NE(appHelp.out.find("app pref set KEY"), std::string::npos);
    const Outcome widgets = run({"widgets"});
    EXPECT_EQ(widgets.status, 0);
    EXPECT_EQ(widgets.out.front(), '[');
}

}  // namespace

namespace {

TEST(WidgetHostDemo, WritesTheGalleryAndSeedsItsOwnContainers) {
    const testsupport::TemporaryDirectory temporary("widget-host-demo");
    const fs::path& dir = temporary.path();
    // A home of its own shows that the demo writes nothing outside its output folder.
    const fs::path home = dir / "home";
    fs::create_directories(home);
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
    // Every picture the gallery names was written.
    for (std::size_t at = index.find("<img src=\""); at != std::string::npos;
         at = index.find("<img src=\"", at + 1)) {
        const std::size_t start = at + 10;
        const std::string file = index.substr(start, index.find('"', start) - start);
        EXPECT_TRUE(fs::is_regular_file(dir / "gallery" / file)) << file;
    }
    for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == home / ".cache") {
            it.disable_recursion_pending();
            continue;
        }
        ADD_FAILURE() << "written outside the output folder: " << it->path();
    }
}

}  // namespace
