// The installed programs work away from the source tree: they find their assets relative to their own
// folder, and widget-host finds widget-extension beside it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/host/ShellTestSupport.h"
#include "tests/support/TemporaryWorld.h"

namespace {

using host_test::Outcome;
using host_test::quote;
using host_test::slurp;

namespace fs = std::filesystem;

class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = temporary_.path();
        const fs::path staging = dir / "staging";
        const std::string install = quote(WOTD_CMAKE_COMMAND) + " --install " + quote(WOTD_BINARY_DIR) +
                                    " --prefix " + quote(staging.string()) + " >" +
                                    quote((dir / "install.log").string()) + " 2>&1";
        ASSERT_EQ(std::system(install.c_str()), 0) << slurp(dir / "install.log");
        // Somewhere else than where it was installed, so nothing can depend on the install prefix either.
        prefix = dir / "elsewhere";
        fs::copy(staging, prefix, fs::copy_options::recursive);
        fs::remove_all(staging);
        fs::create_directories(dir / "home");
    }

    // The installed widget-host with an environment that names nothing of the build or the source tree.
    Outcome run(const std::vector<std::string>& arguments) {
        std::string sanitizerOptions;  // a sanitizer build's settings say nothing about the source tree
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                sanitizerOptions += std::string(name) + "=" + quote(value) + " ";
        std::string command = "cd " + quote(dir.string()) + " && env -i " + sanitizerOptions +
                              "PATH=/usr/bin:/bin HOME=" + quote((dir / "home").string()) + " " +
                              quote((prefix / "bin/widget-host").string()) + " --containers " +
                              quote((dir / "containers").string());
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    }

    const testsupport::TemporaryDirectory temporary_{"install-test"};
    fs::path dir, prefix;
};

TEST_F(Install, PutsProgramsAssetsDocumentationAndManualWhereTheyBelong) {
    const fs::path share = prefix / "share" / "WordOfTheDayWidgets";
    for (const fs::path& file :
         {prefix / "bin/widget-host", prefix / "bin/widget-extension", share / "colors.json",
          share / "images/cardFace.svg", share / "fonts/Inter-Regular.otf", share / "fonts/LICENSE-Inter.txt",
          share / "strings/en.json", prefix / "share/doc/WordOfTheDayWidgets/README.md",
          prefix / "share/bash-completion/completions/widget-host",
          prefix / "share/doc/WordOfTheDayWidgets/docs/cli.md"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
#ifdef WOTD_HAS_MANUAL
    const std::string manual = slurp(prefix / "share/man/man1/widget-host.1");
    EXPECT_NE(manual.find(".TH WIDGET-HOST"), std::string::npos);
    EXPECT_NE(manual.find("--containers"), std::string::npos);      // the general help
    EXPECT_NE(manual.find("app pref set KEY"), std::string::npos);  // and the commands' own
#endif
}

TEST_F(Install, TheInstalledHostDrawsWithTheInstalledAssetsAndRunsTheInstalledExtension) {
    const Outcome render = run({"render", "ClassicWordOfTheDay", "--family", "systemMedium", "--request",
                                "placeholder", "-o", "classic.png"});
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(slurp(dir / "classic.png").substr(1, 3), "PNG");

    const Outcome run1 =
        run({"--now", "2026-03-02T00:00:00Z", "--tz", "UTC", "run", "--out", "loop", "--until",
             "2026-03-02T01:00:00Z", "--speed", "max", "--scale", "0", "--memory-cap", "0"});
    ASSERT_EQ(run1.status, 0) << run1.err;
    const auto report = nlohmann::json::parse(slurp(dir / "loop/run-report.json"));
    EXPECT_EQ(report["extension"]["executable"], (prefix / "bin/widget-extension").string());
    EXPECT_EQ(report["events"].size(), 0u) << report["events"].dump();

    // The pictures come from the installed assets, not from the source tree: without one of its fonts
    // the same picture is refused, naming the installed file.
    const fs::path font = prefix / "share/WordOfTheDayWidgets/fonts/Charter-Bold.otf";
    fs::remove(font);
    const Outcome broken = run({"render", "ClassicWordOfTheDay", "--family", "systemMedium", "--request",
                                "placeholder", "-o", "broken.png"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find(font.string()), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(dir / "broken.png"));
}

}  // namespace
