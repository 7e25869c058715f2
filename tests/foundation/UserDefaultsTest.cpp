#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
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
