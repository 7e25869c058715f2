#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "tests/foundation/FoundationTestSupport.h"

using foundation::Data;
using foundation::UserDefaults;
using foundation::testing::TempDir;

namespace {

constexpr const char* kSuite = "group.test.suite";

class UserDefaultsTest : public ::testing::Test {
  protected:
    UserDefaultsTest() { env.setContainers(dir.path()); }
    testsupport::TemporaryWorld env;
    TempDir dir;
};

}  // namespace

TEST_F(UserDefaultsTest, EveryTypeRoundTrips) {
    UserDefaults defaults(kSuite);
    const Data bytes{0, 1, 2, 255};
    ASSERT_TRUE(defaults.set(bytes, "data"));
    ASSERT_TRUE(defaults.set(Data{}, "empty data"));
    ASSERT_TRUE(defaults.set("quiz", "string"));
    ASSERT_TRUE(defaults.set(std::string("a\0b", 3), "string with nul"));
    ASSERT_TRUE(defaults.set(std::string(), "empty string"));
    ASSERT_TRUE(defaults.set(true, "bool"));
    ASSERT_TRUE(defaults.set(-42, "integer"));
    ASSERT_TRUE(defaults.set(std::numeric_limits<std::int64_t>::max(), "big"));
    ASSERT_TRUE(defaults.set(2.5, "double"));

    EXPECT_EQ(defaults.data("data"), bytes);
    EXPECT_EQ(defaults.data("empty data"), Data{});
    EXPECT_EQ(defaults.string("string"), "quiz");
    EXPECT_EQ(defaults.string("string with nul"), std::string("a\0b", 3));
    EXPECT_EQ(defaults.string("empty string"), "");
    EXPECT_EQ(defaults.boolean("bool"), true);
    EXPECT_EQ(defaults.integer("integer"), -42);
    EXPECT_EQ(defaults.integer("big"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(defaults.doubleValue("double"), 2.5);
    EXPECT_EQ(defaults.object("bool"), UserDefaults::Value(true));
    EXPECT_EQ(defaults.keys(),
              (std::vector<std::string>{"big", "bool", "data", "double", "empty data", "empty string",
                                        "integer", "string", "string with nul"}));

    EXPECT_FALSE(defaults.string("missing"));
    EXPECT_FALSE(defaults.data("missing"));
    EXPECT_FALSE(defaults.boolean("missing"));

    ASSERT_TRUE(defaults.set("now a string", "data"));
    EXPECT_FALSE(defaults.data("data")) << "a value of another type replaces the old one";
    EXPECT_EQ(defaults.string("data"), "now a string");
    ASSERT_TRUE(defaults.removeObject("data"));
    EXPECT_FALSE(defaults.object("data"));
    EXPECT_TRUE(defaults.removeObject("data")) << "removing an absent key is fine";

    EXPECT_FALSE(defaults.set(std::nan(""), "nan"));
    EXPECT_FALSE(defaults.set(std::numeric_limits<std::uint64_t>::max(), "too big"));
    EXPECT_FALSE(defaults.object("nan"));
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, ReadsConvertBetweenTypesOnlyWhereSensible) {
    UserDefaults defaults(kSuite);
    using V = UserDefaults::Value;
    struct Case {
        const char* name;
        V stored;
        std::optional<bool> boolean;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
        bool isString;
    } cases[] = {
        {"bool true", V(true), true, 1, 1.0, false},
        {"integer 0", V(std::int64_t{0}), false, 0, 0.0, false},
        {"integer 7", V(std::int64_t{7}), true, 7, 7.0, false},
        {"double -2.75", V(-2.75), true, -2, -2.75, false},
        {"double 1e300", V(1e300), true, std::nullopt, 1e300, false},
        {"string YES", V(std::string("YES")), true, std::nullopt, std::nullopt, true},
        {"string 0", V(std::string("0")), false, 0, 0.0, true},
        {"string 12", V(std::string("12")), std::nullopt, 12, 12.0, true},
        {"string 1.5", V(std::string("1.5")), std::nullopt, std::nullopt, 1.5, true},
        {"string 12abc", V(std::string("12abc")), std::nullopt, std::nullopt, std::nullopt, true},
        {"data", V(Data{1}), std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(defaults.set(c.stored, c.name)) << c.name;
        EXPECT_EQ(defaults.boolean(c.name), c.boolean) << c.name;
        EXPECT_EQ(defaults.integer(c.name), c.integer) << c.name;
        EXPECT_EQ(defaults.doubleValue(c.name), c.number) << c.name;
        EXPECT_EQ(defaults.string(c.name).has_value(), c.isString) << c.name;
        EXPECT_EQ(defaults.data(c.name).has_value(), std::holds_alternative<Data>(c.stored)) << c.name;
    }
}

TEST_F(UserDefaultsTest, FileLivesInTheGroupContainerAndIsPlainSQL) {
    {
        UserDefaults defaults(kSuite);
        ASSERT_TRUE(defaults.set("quiz", "sharedTodayAnimation"));
        ASSERT_TRUE(defaults.set(true, "flag"));
    }
    const auto file = dir.path() / kSuite / "Library" / "Preferences" / (std::string(kSuite) + ".sqlite");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(UserDefaults::fileURL(kSuite), file);

    // Another program reads and writes it with plain SQL.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, value FROM preferences WHERE key = 'sharedTodayAnimation'",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "string");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "quiz");
    sqlite3_finalize(stmt);
    EXPECT_EQ(
        sqlite3_exec(db, "INSERT INTO preferences VALUES ('count', 'integer', 3)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_NE(
        sqlite3_exec(db, "INSERT INTO preferences VALUES ('bad', 'bool', 2)", nullptr, nullptr, nullptr),
        SQLITE_OK)
        << "the table rejects a value that does not match its type tag";
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO preferences VALUES ('bad', 'string', x'00')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    UserDefaults again(kSuite);
    EXPECT_EQ(again.integer("count"), 3);
    EXPECT_EQ(again.boolean("flag"), true);
}

TEST_F(UserDefaultsTest, TwoHandlesOnOneFileSeeEachOthersWrites) {
    UserDefaults a(kSuite);
    UserDefaults b(kSuite);
    ASSERT_TRUE(a.set("one", "key"));
    EXPECT_EQ(b.string("key"), "one");
    ASSERT_TRUE(b.set(Data{9, 9}, "key"));
    EXPECT_EQ(a.data("key"), (Data{9, 9}));
    ASSERT_TRUE(a.removeObject("key"));
    EXPECT_FALSE(b.object("key"));
}

TEST_F(UserDefaultsTest, AnOpenSuiteFollowsTheContainersWhenTheRootMoves) {
    UserDefaults suite(kSuite);
    ASSERT_TRUE(suite.set("first", "key"));
    TempDir other;
    env.setContainers(other.path());
    EXPECT_FALSE(suite.object("key")) << "still reading the file under the old root";
    ASSERT_TRUE(suite.set("second", "key"));
    EXPECT_TRUE(std::filesystem::exists(other.path() / kSuite / "Library" / "Preferences" /
                                        (std::string(kSuite) + ".sqlite")));
    env.setContainers(dir.path());
    EXPECT_EQ(suite.string("key"), "first");
}

TEST_F(UserDefaultsTest, ConcurrentWritersNeverLeaveATornValue) {
    UserDefaults reader(kSuite);
    ASSERT_TRUE(reader.set(Data(64, 0), "payload"));
    constexpr int kWrites = 300;
    std::thread writer([] {
        UserDefaults own(kSuite);
        for (int i = 1; i <= kWrites; ++i) own.set(Data(64, static_cast<std::uint8_t>(i % 251)), "payload");
    });
    UserDefaults shared(kSuite);
    std::thread sameHandle([&shared] {
        for (int i = 0; i < kWrites; ++i) shared.set(i, "counter");
    });
    int torn = 0;
    for (int i = 0; i < kWrites; ++i) {
        const auto value = reader.data("payload");
        if (!value || value->size() != 64 ||
            std::adjacent_find(value->begin(), value->end(), std::not_equal_to<>()) != value->end())
            ++torn;
        shared.string("counter");
    }
    writer.join();
    sameHandle.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(reader.data("payload"), Data(64, static_cast<std::uint8_t>(kWrites % 251)));
    EXPECT_EQ(reader.integer("counter"), kWrites - 1);
}

TEST_F(UserDefaultsTest, AnotherProcessWritesAndThisOneReads) {
    UserDefaults defaults(kSuite);
    ASSERT_TRUE(defaults.set("before", "token"));
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        UserDefaults own(kSuite);
        const bool ok =
            own.string("token") == "before" && own.set("20240305-7", "token") && own.synchronize();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(defaults.string("token"), "20240305-7");
}

TEST_F(UserDefaultsTest, UnusableSuiteReadsNothingAndWritesNothing) {
    for (const char* suite : {"../outside", "", "a/b"}) {
        UserDefaults defaults(suite);
        EXPECT_FALSE(defaults.set("x", "key")) << suite;
        EXPECT_FALSE(defaults.string("key")) << suite;
        EXPECT_TRUE(defaults.keys().empty()) << suite;
        EXPECT_FALSE(defaults.synchronize()) << suite;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside"));
}

TEST_F(UserDefaultsTest, FileOfANewerFormatIsLeftAlone) {
    const auto file = UserDefaults::fileURL(kSuite);
    ASSERT_TRUE(file);
    std::filesystem::create_directories(file->parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file->c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE future (x); PRAGMA user_version = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    UserDefaults defaults(kSuite);
    EXPECT_FALSE(defaults.set("x", "key"));
    EXPECT_FALSE(defaults.string("key"));
}

TEST_F(UserDefaultsTest, OnlyARegularFileInsideTheContainerIsOpenedOrCreated) {
    const auto file = UserDefaults::fileURL(kSuite);
    ASSERT_TRUE(file);
    const std::filesystem::path outside = dir.path() / "elsewhere";
    std::filesystem::create_directories(outside);
    {
        // A real suite outside the container, holding a value that must not be read through a link.
        env.setContainers(outside);
        UserDefaults elsewhere(kSuite);
        ASSERT_TRUE(elsewhere.set("outside", "token"));
        env.setContainers(dir.path());
    }
    const auto outsideSuite = outside / kSuite / "Library" / "Preferences" / (std::string(kSuite) + ".sqlite");
    ASSERT_TRUE(std::filesystem::is_regular_file(outsideSuite));

    const struct {
        const char* name;
        void (*place)(const std::filesystem::path& file, const std::filesystem::path& outside);
    } cases[] = {
        {"a FIFO", [](const auto& file, const auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a directory", [](const auto& file, const auto&) { std::filesystem::create_directories(file); }},
        {"a link to nothing",
         [](const auto& file, const auto& outside) {
             std::filesystem::create_symlink(outside / "created-through-link.sqlite", file);
         }},
        {"a link out of the container",
         [](const auto& file, const auto& outside) {
             std::filesystem::create_symlink(
                 outside / kSuite / "Library" / "Preferences" / (std::string(kSuite) + ".sqlite"), file);
         }},
        {"a link to a folder out of the container",
         [](const auto& file, const auto& outside) {
             std::filesystem::remove_all(file.parent_path());
             std::filesystem::create_symlink(outside / kSuite / "Library" / "Preferences", file.parent_path());
         }},
    };
    const std::string outsideBytes = [&] {
        std::ifstream in(outsideSuite, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file->parent_path());
        std::filesystem::create_directories(file->parent_path());
        c.place(*file, outside);
        UserDefaults defaults(kSuite);
        EXPECT_FALSE(defaults.string("token"));
        EXPECT_FALSE(defaults.set("inside", "token"));
        EXPECT_TRUE(defaults.keys().empty());
        EXPECT_FALSE(std::filesystem::exists(outside / "created-through-link.sqlite"));
        std::ifstream in(outsideSuite, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), outsideBytes);
        // Removing the file through a link to a folder outside would remove the file outside.
        if (std::filesystem::is_symlink(file->parent_path()))
            std::filesystem::remove(file->parent_path());
        else
            std::filesystem::remove(*file);
    }

    // A link that stays inside the container is followed.
    std::filesystem::remove_all(file->parent_path());
    std::filesystem::create_directories(file->parent_path());
    {
        UserDefaults real("group.test.other");
        ASSERT_TRUE(real.set("other", "token"));
    }
    const auto moved = dir.path() / kSuite / "moved.sqlite";
    std::filesystem::copy_file(*UserDefaults::fileURL("group.test.other"), moved);
    std::filesystem::create_symlink(moved, *file);
    EXPECT_EQ(UserDefaults(kSuite).string("token"), "other");
}

// Root may write anything, so the read-only cases run in a child that gives up root.
TEST_F(UserDefaultsTest, ASuiteThisProcessMayNotWriteIsStillRead) {
    {
        UserDefaults defaults(kSuite);
        ASSERT_TRUE(defaults.set("kept", "token"));
    }
    const auto file = *UserDefaults::fileURL(kSuite);
    // Closed by its last connection, the suite is a WAL-mode file without "-wal" and "-shm".
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-shm"));
    const struct {
        const char* name;
        std::filesystem::perms folders, files;
    } cases[] = {
        {"the file is read-only", std::filesystem::perms(0777), std::filesystem::perms(0444)},
        {"the folders are read-only", std::filesystem::perms(0555), std::filesystem::perms(0666)},
        {"everything is read-only", std::filesystem::perms(0555), std::filesystem::perms(0444)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            std::filesystem::permissions(e.path(), e.is_directory() ? c.folders : c.files);
        std::filesystem::permissions(dir.path(), c.folders);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
            UserDefaults defaults(kSuite);
            if (defaults.string("token") != "kept") _exit(1);
            if (defaults.set("changed", "token")) _exit(2);
            _exit(defaults.string("token") == "kept" ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
}

TEST_F(UserDefaultsTest, DataOverACallersLimitReadsAsNoValue) {
    UserDefaults defaults(kSuite);
    const Data bytes(1000, 7);
    ASSERT_TRUE(defaults.set(bytes, "blob"));
    EXPECT_EQ(defaults.data("blob", 1000), bytes);
    EXPECT_FALSE(defaults.data("blob", 999));
    EXPECT_EQ(defaults.data("blob"), bytes);
    ASSERT_TRUE(defaults.set(Data{}, "empty"));
    EXPECT_EQ(defaults.data("empty", 0), Data{});
    ASSERT_TRUE(defaults.set("text", "string"));
    EXPECT_FALSE(defaults.data("string", 100)) << "only data is data";
    EXPECT_EQ(defaults.string("string"), "text");
}
