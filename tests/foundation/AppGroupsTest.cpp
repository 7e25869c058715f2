/*
 * Checks that app-group containers are folders created under a configurable root, and that
 * identifiers which could name anything other than one plain folder are refused. It also checks
 * that the default root follows an absolute XDG_DATA_HOME and otherwise falls back to HOME. Each
 * test points containers at a temporary directory, or at no override, through its own
 * TemporaryWorld.
 */
#include "platform/foundation/AppGroups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/foundation/FoundationTestSupport.h"

using foundation::AppGroups;
using foundation::testing::TempDir;

TEST(AppGroups, ContainerIsCreatedUnderTheRoot) {
    testsupport::TemporaryWorld env;
    TempDir dir;
    env.setContainers(dir.path() / "groups");
    const auto container = AppGroups::containerURL("group.com.quenlo.en.v2");
    ASSERT_TRUE(container);
    EXPECT_EQ(*container, dir.path() / "groups" / "group.com.quenlo.en.v2");
    EXPECT_TRUE(std::filesystem::is_directory(*container));
    // A second call on the existing folder returns the same path.
    EXPECT_EQ(AppGroups::containerURL("group.com.quenlo.en.v2"), container) << "second call finds it";
}

TEST(AppGroups, IdentifiersThatAreNotAFolderNameAreRejected) {
    testsupport::TemporaryWorld env;
    TempDir dir;
    env.setContainers(dir.path());
    // Letters, dots, hyphens and underscores pass. The empty name, "." and "..", any slash, any
    // ".." inside a name, and an embedded NUL are refused; the three-byte std::string keeps the
    // NUL, which a C string would cut off.
    struct Case {
        std::string id;
        bool ok;
    } cases[] = {
        {"group.a", true},    {"group-b_c", true},
        {"", false},          {".", false},
        {"..", false},        {"a/b", false},
        {"../escape", false}, {"a..b", false},
        {"/abs", false},      {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppGroups::isValidGroupIdentifier(c.id), c.ok) << c.id;
        EXPECT_EQ(AppGroups::containerURL(c.id).has_value(), c.ok) << c.id;
    }
    // "../escape" must be refused before anything is created, so no folder appears next to the
    // temporary directory.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape"));
}

TEST(AppGroups, DefaultRootFollowsXdgDataHome) {
    testsupport::TemporaryWorld env;
    // Saves the variable so it can be restored at the end; if it was unset, it is unset again.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    env.setContainers(std::nullopt);
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(AppGroups::root(), std::filesystem::path("/srv/data/app-groups"));
    // A relative XDG_DATA_HOME is ignored and the root comes from HOME/.local/share; this is
    // checked only when HOME is an absolute path.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        EXPECT_EQ(AppGroups::root(), std::filesystem::path(home) / ".local/share/app-groups");
    }
    if (previous)
        setenv("XDG_DATA_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
