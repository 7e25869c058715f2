// A command that fails says why in one line, exits non-zero and leaves nothing behind: no file in the
// default data folder, no partial output, no picture drawn with missing assets.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/host/ShellTestSupport.h"
#include "tests/support/TemporaryWorld.h"

namespace {

using host_test::Outcome;
using host_test::quote;
using host_test::slurp;

namespace fs = std::filesystem;

// Runs the real executable in a working folder of its own, with a home and data folder of its own, so
// a test sees every file a command leaves anywhere it may write by default.
class CleanFailure : public ::testing::Test {
  protected:
    // Each test gets fresh home and work folders inside its own temporary directory. Both start
    // empty, so any entry found in them later was made by the command under test.
    void SetUp() override {
        dir = temporary_.path();
        home = dir / "home";
        work = dir / "work";
        fs::create_directories(home);
        fs::create_directories(work);
    }

    // Builds one shell line that changes into the work folder, points HOME and XDG_DATA_HOME into
    // the private home, adds any extra `environment` assignments, and then runs the host with
    // every argument quoted. With an empty `environment`, only spaces are inserted before the
    // executable.
    Outcome run(const std::vector<std::string>& arguments, const std::string& environment = "") {
        std::string command = "cd " + quote(work.string()) + " && HOME=" + quote(home.string()) +
                              " XDG_DATA_HOME=" + quote((home / "data").string()) + " " + environment + " " +
                              quote(WIDGET_HOST_PATH);
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string());
        // std::system returns a wait status. A command ended by a signal is reported as status -1,
        // so it can never match an expected exit code.
        const int raw = std::system(command.c_str());
        // The out and err files live in `dir`, beside `work` and `home` rather than inside them,
        // so capturing output never spoils the empty-folder checks.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    }

    // Every file and folder below `root`.
    static std::vector<fs::path> contents(const fs::path& root) {
        std::vector<fs::path> found;
        // The root itself is not listed, only what lies beneath it, so an empty folder yields the
        // empty vector the tests compare against.
        for (const auto& entry : fs::recursive_directory_iterator(root)) found.push_back(entry.path());
        return found;
    }

    // A copy of the shipped assets that a test may break.
    fs::path copyOfAssets() {
        const fs::path copy = dir / "assets";
        // Copies into the same `dir / "assets"` path each time. Callers remove the copy after use
        // so the next call starts from a whole, unbroken set.
        fs::copy(WOTD_ASSET_DIR, copy, fs::copy_options::recursive);
        return copy;
    }

    // Owns the folder the fixture works in; SetUp takes `dir` from it.
    const testsupport::TemporaryDirectory temporary_{"clean-failure"};
    fs::path dir, home, work;
};

// Used only to label failure messages. Each argument is followed by one space, the last one
// included.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& a : arguments) text += a + " ";
    return text;
}

TEST_F(CleanFailure, RejectedCommandsTouchNeitherTheHomeNorTheWorkingFolder) {
    // Each rejected command must exit with 2, print exactly one line on stderr, and leave both the
    // home and the working folder empty. The list covers unknown commands and widgets, malformed
    // option values, families a widget lacks, an unsupported output type, unwritable output paths,
    // unknown store objects and preferences, and missing or surplus arguments.
    const struct {
        std::vector<std::string> arguments;
        int status;
    } rejections[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"--now", "yesterday", "timeline", "WordOfTheDayWidget"}, 2},
        {{"--tz", "Mars/Olympus", "app", "seed"}, 2},
        {{"timeline", "NoSuchWidget"}, 2},
        {{"timeline", "LockscreenWidget", "--family", "systemLarge"}, 2},
        {{"placeholder", "WordOfTheDayWidget", "--family", "systemHuge"}, 2},
        {{"render", "WordOfTheDayWidget", "--family", "systemLarge"}, 2},
        {{"render", "WordOfTheDayWidget", "--family", "systemLarge", "-o", "x.gif"}, 2},
        {{"render", "NoSuchWidget", "--family", "systemLarge", "-o", "x.png"}, 2},
        {{"render", "WordOfTheDayWidget", "--family", "systemLarge", "--scale", "99", "-o", "x.png"}, 2},
        {{"tap", "DiscoverWidget", "--family", "systemSmall", "--at", "here"}, 2},
        {{"widgets", "extra"}, 2},
        {{"demo", "--colour"}, 2},
        {{"run", "--out", "r", "--speed", "0"}, 2},
        {{"app", "seed", "--gently"}, 2},
        {{"app", "put", "Robot", "{}"}, 2},
        {{"app", "put", "WordObject", "{\"lemma\":"}, 2},
        {{"app", "get", "WordObject", "calm"}, 2},
        {{"app", "delete", "WordObject", "calm"}, 2},
        {{"app", "pref", "set", "k", "--bool", "maybe"}, 2},
        {{"app", "pref", "get", "neverSet"}, 2},
        {{"app", "image", "add", "not a url", "nofile.png"}, 2},
        {{"render", "LockscreenWidget", "--family", "accessoryRectangular", "-o", "x.png", "--tree",
          "/nonexistent-folder/t.json"},
         2},
        {{"render", "LockscreenWidget", "--family", "accessoryRectangular", "-o", "/nonexistent-folder/x.png"},
         2},
        {{"--locale", "xx_NOPE", "app", "seed"}, 2},
        {{"--assets", "/nonexistent-folder", "widgets"}, 2},
        {{"--device", "toaster", "demo"}, 2},
        {{"demo", "--out", "d", "--now", "soon"}, 2},
        {{"app"}, 2},
        {{"app", "pref"}, 2},
        {{"app", "pref", "set", "k"}, 2},
        {{"app", "pref", "delete", "neverSet"}, 2},
        {{"app", "image", "remove", "nothing_widget.png"}, 2},
        {{"app", "image", "list", "extra"}, 2},
    };
    for (const auto& rejection : rejections) {
        const std::string what = joined(rejection.arguments);
        // Home is emptied before every case, so something left by one rejection cannot be blamed
        // on the next.
        fs::remove_all(home);
        fs::create_directories(home);
        const Outcome result = run(rejection.arguments);
        EXPECT_EQ(result.status, rejection.status) << what << ": " << result.err;
        // Counting newlines pins the message to a single line. A one-line message gives 1, a
        // silent failure gives 0, and a multi-line usage dump gives more.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << ": " << result.err;
        EXPECT_EQ(contents(home), std::vector<fs::path>{}) << what;
        EXPECT_EQ(contents(work), std::vector<fs::path>{}) << what;
    }
}

// The demo's filmstrips: a span and a step above zero, and not so many frames that the demo would take
// minutes; refused before any folder is made.
TEST_F(CleanFailure, ADemoSpanOrStepOutOfRangeIsRefusedInOneLine) {
    // Fractional spans pass parsing: 8.5 reaches the frame count, while a step of 0.5 is refused
    // by name. The counts in the expected messages equal span × 60 ÷ step. For example, 24 and 2
    // give 720, 8.5 and 1 give 510, and a span of 501 with no step names 501 frames.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } rejections[] = {
        {{"--span", "0"}, "--span"},
        {{"--span", "-3"}, "--span"},
        {{"--span", "soon"}, "--span"},
        {{"--span", "745"}, "--span"},
        {{"--step", "0"}, "--step"},
        {{"--step", "-15"}, "--step"},
        {{"--step", "0.5"}, "--step"},
        {{"--span", "501"}, "501 frames"},
        {{"--span", "24", "--step", "2"}, "720 frames"},
        {{"--span", "8.5", "--step", "1"}, "510 frames"},
    };
    for (const auto& rejection : rejections) {
        // Every case runs `demo --out gallery` plus its own options. The gallery folder must not
        // appear in work.
        std::vector<std::string> arguments = {"demo", "--out", "gallery"};
        arguments.insert(arguments.end(), rejection.arguments.begin(), rejection.arguments.end());
        const std::string what = joined(arguments);
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 2) << what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << ": " << result.err;
        // The message must name the offending option or the frame count it would have produced.
        EXPECT_NE(result.err.find(rejection.says), std::string::npos) << what << ": " << result.err;
        EXPECT_EQ(contents(work), std::vector<fs::path>{}) << what;
        EXPECT_EQ(contents(home), std::vector<fs::path>{}) << what;
    }
}

// These commands must succeed with status 0 and still leave home empty. Even reading objects,
// preferences and images from a store that was never seeded must create no data folder.
TEST_F(CleanFailure, HelpAndReadingCommandsCreateNothing) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"--version"}, {"app", "--help"}, {"widgets"}, {"devices"},
             {"--bash-completion"}, {"app", "get", "WordObject"}, {"app", "pref", "list"},
             {"app", "image", "list"}}) {
        const std::string what = joined(arguments);
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 0) << what << ": " << result.err;
        EXPECT_EQ(contents(home), std::vector<fs::path>{}) << what;
        EXPECT_EQ(contents(work), std::vector<fs::path>{}) << what;
    }
}

TEST_F(CleanFailure, APictureWhoseAssetsCannotBeLoadedIsNotDrawn) {
    // The classic placeholder draws the logo (an SVG), colour tokens and texts in two fonts.
    const std::vector<std::string> render = {"render",    "ClassicWordOfTheDay",
                                             "--family",  "systemMedium",
                                             "--request", "placeholder",
                                             "-o",        "w.png",
                                             "--tree",    "w.json"};
    // The unbroken render must succeed first, so any later failure can only come from the breakage
    // each case makes.
    ASSERT_EQ(run(render).status, 0) << slurp(dir / "err");
    ASSERT_TRUE(fs::is_regular_file(work / "w.png"));
    // Both outputs are removed so the work folder is empty before the cases check it.
    fs::remove(work / "w.png");
    fs::remove(work / "w.json");

    const struct {
        std::string what;
        std::function<fs::path(const fs::path& assets)> breakIt;  // returns the file that must be named
    } cases[] = {
        {"assets folder missing",
         [](const fs::path& assets) {
             // With the whole folder gone, the error must name the folder path itself.
             fs::remove_all(assets);
             return assets;
         }},
        {"colour catalogue not JSON",
         [](const fs::path& assets) {
             // std::ofstream truncates by default, which leaves an unterminated JSON object in the
             // file.
             std::ofstream(assets / "colors.json") << "{\"text-primary\": ";
             return assets / "colors.json";
         }},
        {"corrupt SVG",
         [](const fs::path& assets) {
             const fs::path svg = assets / "images" / "img-logo.svg";
             const std::string text = slurp(svg);
             // Keeping only the first third cuts the SVG off mid-document. `text` was read before
             // the stream reopened the file with truncation.
             std::ofstream(svg, std::ios::trunc) << text.substr(0, text.size() / 3);
             return svg;
         }},
        {"font file missing",
         [](const fs::path& assets) {
             fs::remove(assets / "fonts" / "Charter-Bold.otf");  // the word's face
             return assets / "fonts" / "Charter-Bold.otf";
         }},
        {"strings table missing",
         [](const fs::path& assets) {
             fs::remove(assets / "strings" / "en.json");
             return assets / "strings" / "en.json";
         }},
    };
    for (const auto& c : cases) {
        const fs::path assets = copyOfAssets();
        const fs::path named = c.breakIt(assets);
        // The broken copy is chosen through WOTD_ASSET_DIR in the environment, not through an
        // option.
        const Outcome result = run(render, "WOTD_ASSET_DIR=" + quote(assets.string()));
        // Status 1 marks a failure while working, distinct from the 2 that rejected usage gets in
        // the tests above.
        EXPECT_EQ(result.status, 1) << c.what << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << c.what << ": " << result.out;
        EXPECT_NE(result.err.find(named.string()), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        // Neither w.png nor w.json may exist, because nothing is drawn or written when an asset
        // fails to load.
        EXPECT_EQ(contents(work), std::vector<fs::path>{}) << c.what;
        // Removing the copy lets the next copyOfAssets write a complete set to the same path.
        fs::remove_all(assets);
    }
}

TEST_F(CleanFailure, TheAssetsOptionComesBeforeTheEnvironment) {
    // `good` goes in the environment and `broken` on the command line. An error naming the broken
    // copy's font shows that the option won.
    const fs::path good = dir / "good-assets";
    fs::copy(WOTD_ASSET_DIR, good, fs::copy_options::recursive);
    const fs::path broken = copyOfAssets();
    fs::remove(broken / "fonts" / "Charter-Bold.otf");
    const Outcome result = run({"--assets", broken.string(), "render", "ClassicWordOfTheDay", "--family",
                                "systemMedium", "--request", "placeholder", "-o", "w.png"},
                               "WOTD_ASSET_DIR=" + quote(good.string()));
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find((broken / "fonts" / "Charter-Bold.otf").string()), std::string::npos) << result.err;
    EXPECT_EQ(contents(work), std::vector<fs::path>{});
}

TEST_F(CleanFailure, AWriteThatFailsLeavesNeitherThePictureNorTheTree) {
    // A folder at the output path makes writing the picture fail.
    fs::create_directories(work / "x.png");  // the picture cannot replace a folder
    const Outcome result =
        run({"render", "ClassicWordOfTheDay", "--family", "systemSmall", "-o", "x.png", "--tree", "t.json"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("x.png"), std::string::npos) << result.err;
    // Only the planted folder remains: t.json is not left behind, and nothing was written inside
    // the folder.
    EXPECT_EQ(contents(work), std::vector<fs::path>{work / "x.png"});
}

TEST_F(CleanFailure, ADemoWithPicturesThatFailedSaysSoAndExitsWithOne) {
    // Removing the wallpaper breaks only the pictures that need it, so the demo still writes the
    // others and its index.
    const fs::path assets = copyOfAssets();
    fs::remove(assets / "images" / "lockscreenWallpaper.svg");
    const Outcome result =
        run({"demo", "--out", "gallery", "--span", "1"}, "WOTD_ASSET_DIR=" + quote(assets.string()));
    EXPECT_EQ(result.status, 1) << result.err;
    // Only the lock-screen pictures need the wallpaper; the error is said once, not once per picture.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("lockscreenWallpaper.svg"), std::string::npos) << result.err;
    const std::string index = slurp(work / "gallery" / "index.html");
    // The gallery index marks the pictures that could not be drawn with a "failed: " note.
    EXPECT_NE(index.find("failed: "), std::string::npos);
    // A picture that needs no wallpaper is still drawn. The lock-screen one is absent rather than
    // drawn without its asset.
    EXPECT_TRUE(fs::is_regular_file(work / "gallery" / "WordOfTheDayWidget-systemSmall-timeline-light.png"));
    EXPECT_FALSE(fs::exists(work / "gallery" / "LockscreenWidget-accessoryRectangular-timeline-light.png"));
    EXPECT_EQ(contents(home), std::vector<fs::path>{});
}

}  // namespace
