// Pictures as people see them: the framing of the device look (and --raw without it), vector pages,
// and the contrast of the texts over the sample illustrations, measured by contrast-check.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/ShellTestSupport.h"
#include "tests/support/Contrast.h"
#include "tests/support/TemporaryWorld.h"

namespace {

using host_test::Outcome;
using host_test::quote;
using host_test::slurp;
using nlohmann::json;

namespace fs = std::filesystem;

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = temporary_.path();
        containers = dir / "containers";
        ASSERT_EQ(host({"app", "seed"}).status, 0);
    }

    Outcome shell(const std::string& program, const std::vector<std::string>& arguments) {
        std::string command = quote(program);
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "stdout").string()) + " 2>" + quote((dir / "stderr").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"), slurp(dir / "stderr")};
    }

    Outcome host(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--containers", containers.string(), "--now",
                                             "2026-03-02T09:00:00Z", "--tz", "UTC"});
        return shell(WIDGET_HOST_PATH, arguments);
    }

    // Today's word, opened (the widgets then draw it over its blurred illustration), with the illustration
    // of `lemma`.
    void openTodayWith(const json& words, const std::string& lemma) {
        json today = words.back();
        for (const json& word : words)
            if (word["lemma"] == lemma) today["illustrationUrl"] = word["illustrationUrl"];
        today["isOpened"] = true;
        today["openedShortDate"] = today["shortDate"];
        const Outcome put = host({"app", "put", "WordOfTheDay", today.dump(), "--update"});
        ASSERT_EQ(put.status, 0) << put.err;
    }

    const testsupport::TemporaryDirectory temporary_{"pictures-test"};
    fs::path dir, containers;
};

// Share of the picture's pixels that are opaque.
double opaqueShare(const contrast::Picture& picture) {
    long opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) opaque += picture.alpha(x, y) == 255;
    return static_cast<double>(opaque) / (picture.width() * picture.height());
}

// Home-screen widgets are cut to rounded corners (the corner pixel transparent, the middle opaque) and
// lock-screen widgets sit over the wallpaper (opaque all over), in render, run and demo alike; --raw
// gives the square view and the lock-screen text on transparency.
TEST_F(Pictures, LookAsOnThePhoneUnlessRaw) {
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "device look");
        const std::vector<std::string> rawFlag =
            raw ? std::vector<std::string>{"--raw"} : std::vector<std::string>{};
        const fs::path out = dir / (raw ? "raw" : "device");
        fs::create_directories(out / "render");

        std::map<std::string, std::pair<fs::path, fs::path>> made;  // command → (home, lock-screen)
        for (const auto& [kind, family, file] :
             {std::tuple{"WordOfTheDayWidget", "systemSmall", "home.png"},
              std::tuple{"LockscreenWidget", "accessoryRectangular", "lock.png"}}) {
            std::vector<std::string> render = {"render",  kind, "--family", family,
                                               "--scale", "1",  "-o",       (out / "render" / file).string()};
            render.insert(render.end(), rawFlag.begin(), rawFlag.end());
            ASSERT_EQ(host(render).status, 0);
        }
        made["render"] = {out / "render/home.png", out / "render/lock.png"};

        std::vector<std::string> run = {
            "run",     "--out", (out / "run").string(), "--until", "2026-03-02T09:00:01Z", "--speed", "max",
            "--scale", "1"};
        run.insert(run.end(), rawFlag.begin(), rawFlag.end());
        if (host_test::kSanitizedBuild) run.insert(run.end(), {"--memory-cap", "4096"});
        const Outcome ran = host(run);
        ASSERT_EQ(ran.status, 0) << ran.err;
        made["run"] = {out / "run/WordOfTheDayWidget-systemSmall.png",
                       out / "run/LockscreenWidget-accessoryRectangular.png"};

        std::vector<std::string> demo = {"demo", "--out", (out / "demo").string(), "--span", "1"};
        demo.insert(demo.end(), rawFlag.begin(), rawFlag.end());
        const Outcome shown = host(demo);
        ASSERT_EQ(shown.status, 0) << shown.err;
        made["demo"] = {out / "demo/WordOfTheDayWidget-systemSmall-timeline-light.png",
                        out / "demo/LockscreenWidget-accessoryRectangular-timeline-light.png"};

        for (const auto& [command, files] : made) {
            SCOPED_TRACE(command);
            const contrast::Picture home(files.first), lock(files.second);
            EXPECT_EQ(home.alpha(0, 0), raw ? 255 : 0) << "the corner";
            EXPECT_EQ(home.alpha(home.width() - 2, home.height() - 2), raw ? 255 : 0) << "the far corner";
            EXPECT_EQ(home.alpha(home.width() / 2, home.height() / 2), 255) << "the middle";
            if (raw)
                EXPECT_LT(opaqueShare(lock), 0.5) << "white text on nothing";
            else
                EXPECT_EQ(opaqueShare(lock), 1.0) << "over the wallpaper";
        }
    }
}

// The large widget, opened over its illustration, as SVG: glyphs and shapes stay outlines, only the
// blurred background and the blended footer band are pictures, so the file stays small; the page is
// the widget's size in points whatever the scale.
TEST_F(Pictures, TheLargeWidgetStaysVectorInSvg) {
    const json words = json::parse(host({"app", "get", "WordOfTheDay"}).out);
    openTodayWith(words, words.back()["lemma"]);
    const fs::path svg = dir / "large.svg";
    ASSERT_EQ(
        host({"render", "WordOfTheDayWidget", "--family", "systemLarge", "--scale", "3", "-o", svg.string()})
            .status,
        0);
    const std::string text = slurp(svg);
    EXPECT_LT(text.size(), 300u * 1024);
    EXPECT_NE(text.find("width=\"364pt\" height=\"382pt\""), std::string::npos);
    EXPECT_NE(text.find("<use xlink:href=\"#glyph"), std::string::npos) << "texts as glyph outlines";
    EXPECT_NE(text.find("<path"), std::string::npos);
}

// Every sample illustration `app seed` writes, as today's opened word in each family: every text reaches
// 4.5:1 (3:1 for the large headline), measured by contrast-check on the picture and its tree.
TEST_F(Pictures, TextsOverEverySampleIllustrationAreReadable) {
    const json words = json::parse(host({"app", "get", "WordOfTheDay"}).out);
    ASSERT_FALSE(words.empty());
    std::vector<std::string> pictures = {"--per-picture"};
    for (const json& word : words) {
        const std::string lemma = word["lemma"];
        openTodayWith(words, lemma);
        for (const std::string family : {"systemSmall", "systemMedium", "systemLarge"}) {
            const fs::path png = dir / (lemma + "-" + family + ".png"),
                           tree = dir / (lemma + "-" + family + ".json");
            ASSERT_EQ(host({"render", "WordOfTheDayWidget", "--family", family, "--scale", "1", "-o",
                            png.string(), "--tree", tree.string()})
                          .status,
                      0);
            pictures.insert(pictures.end(), {png.string(), tree.string()});
        }
    }
    const Outcome checked = shell(CONTRAST_CHECK_PATH, pictures);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    std::istringstream lines(checked.out);
    std::size_t measured = 0;
    for (std::string line; std::getline(lines, line); ++measured) {
        std::istringstream fields(line);
        std::string name, large, other;
        fields >> name >> large >> other;
        SCOPED_TRACE(line);
        EXPECT_GE(std::stod(large), 3.0);
        EXPECT_GE(std::stod(other), 4.5);
    }
    EXPECT_EQ(measured, words.size() * 3);
}

// contrast-check on a picture of known colours: 50 % white (alpha 128) over black reads 5.32:1; a light patch
// beside the text lowers its figure to the ratio there; the glyphs inside the frame are not taken for
// background.
TEST_F(Pictures, ContrastCheckReadsTheWorstBackgroundAroundEachText) {
    const auto draw = [&](const std::string& name, bool lightPatch) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 40);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 12, 12, 30, 10);  // the "glyphs", inside the text's frame
        cairo_fill(cr);
        if (lightPatch) {
            cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
            cairo_rectangle(cr, 60, 8, 4, 2);  // just above the frame
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, (dir / name).c_str());
        cairo_surface_destroy(surface);
    };
    draw("dark.png", false);
    draw("patch.png", true);
    const json text = {{"type", "Text"},
                       {"frame", {{"x", 10}, {"y", 10}, {"width", 80}, {"height", 20}}},
                       {"text", "word"},
                       {"runs",
                        {{{"text", "word"},
                          {"font", {{"name", "system"}, {"weight", "regular"}, {"size", 14}}},
                          {"color", {{"rgba", "#FFFFFF80"}}}}}}};
    const json tree = {{"type", "Widget"},
                       {"frame", {{"x", 0}, {"y", 0}, {"width", 100}, {"height", 40}}},
                       {"children", {text}}};
    std::ofstream(dir / "tree.json") << tree.dump();

    const Outcome dark =
        shell(CONTRAST_CHECK_PATH, {(dir / "dark.png").string(), (dir / "tree.json").string()});
    EXPECT_EQ(dark.status, 0) << dark.out;
    EXPECT_NE(dark.out.find("5.32:1 | 4.5:1 |"), std::string::npos) << dark.out;
    const Outcome patch =
        shell(CONTRAST_CHECK_PATH, {(dir / "patch.png").string(), (dir / "tree.json").string()});
    EXPECT_EQ(patch.status, 1) << patch.out;
    EXPECT_NE(patch.out.find("(below)"), std::string::npos) << patch.out;
    EXPECT_EQ(shell(CONTRAST_CHECK_PATH, {(dir / "dark.png").string()}).status, 2);
}

}  // namespace
