/*
 * Tests of the host program's app and timeline commands, run as the built executable in a shell.
 * Each run gets a fresh temporary directory for its home, data home, TMPDIR and container root,
 * and stdout and stderr are captured in files. The tests check JSON round trips of put, get and
 * delete across the stored classes, updates and link handling, and exit statuses: 0 on success, 2
 * for a refused command and 1 for an unusable database. They also check one-line error messages
 * and that refused commands leave the database file byte for byte as it was. Some tests change the
 * database directly through SQLite, and the seed test checks that seeded data reach every widget
 * timeline and that nothing is written outside the container root.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/AppCommands.h"
#include "tests/host/ShellTestSupport.h"
#include "tests/support/TemporaryWorld.h"

namespace {

using host_test::Outcome;
using host_test::quote;
using host_test::slurp;

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Joins the arguments with a space after each one, for failure messages only.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& a : arguments) text += a + " ";
    return text;
}

// Runs the real executable with a temporary container root and a temporary home, so a test can also
// see whether anything was written outside the containers.
class AppCommands : public ::testing::Test {
  protected:
    // The containers directory is not created here, so the first command in a test meets a root
    // without a database.
    void SetUp() override {
        dir = temporary_.path();
        containers = dir / "containers";
        home = dir / "home";
        temporary = dir / "tmp";
        fs::create_directories(home);
        fs::create_directories(temporary);
    }

    // Every argument is shell-quoted, and the environment variables point the program's home, data
    // and temporary locations into the test directory. Output goes to the files out and err, which
    // each run overwrites. A child that did not exit normally, for example on a signal, gives
    // status -1.
    Outcome run(const std::vector<std::string>& arguments) {
        std::string command = "HOME=" + quote(home.string()) +
                              " XDG_DATA_HOME=" + quote((home / "data").string()) +
                              " TMPDIR=" + quote(temporary.string()) + " " +
                              quote(WIDGET_HOST_PATH) + " --containers " + quote(containers.string());
        for (const auto& a : arguments) command += " " + quote(a);
        command += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    }
    // Parses without exceptions, so output that is not JSON gives a discarded value and a failed
    // comparison instead of aborting the test.
    Json runJSON(const std::vector<std::string>& arguments) {
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 0) << joined(arguments) << ": " << result.err;
        return Json::parse(result.out, nullptr, false);
    }
    Json put(const std::string& className, const Json& object) {
        return runJSON({"app", "put", className, object.dump()});
    }

    // The file the program keeps its objects in under the container root. Tests read it to compare
    // bytes and open it with SQLite to damage it.
    fs::path database() const { return containers / "group.com.quenlo.en.v2" / "default.sqlite"; }

    const testsupport::TemporaryDirectory temporary_{"app-commands"};

    fs::path dir, containers, home, temporary;
};

// Every member of `given` reads back equal from `stored`.
void expectStored(const Json& given, const Json& stored, const std::string& what) {
    for (const auto& [name, value] : given.items())
        EXPECT_EQ(stored.value(name, Json("<missing>")), value)
            << what << "." << name << " in " << stored.dump();
}

TEST_F(AppCommands, PutAndGetRoundTripEveryKindOfProperty) {
    const Json word = {
        {"lemma", "quell"},  {"audioFile", "quell.mp3"}, {"difficulty", 0.75},          {"likes", 3},
        {"origin", nullptr}, {"transcription", "kwel"},  {"definitions", Json::array()}};
    // The returned object carries the store's integer _key, which later objects use as a link to
    // this word.
    const Json storedWord = put("WordObject", word);
    expectStored(word, storedWord, "WordObject");
    ASSERT_TRUE(storedWord["_key"].is_number_integer());

    const struct {
        std::string className;
        Json object;
        std::string key;
    } cases[] = {
        // text primary key, enumeration raw values, an optional left empty, booleans
        {"WordOfTheDay",
         {{"lemma", "quell"},
          {"shortDate", "20260301"},
          {"definition", "to put an end to"},
          {"partOfSpeech", 3},
          {"likeState", 1},
          {"illustrationPath", nullptr},
          {"isOpened", true},
          {"wotDQuiz", nullptr}},
         "20260301"},
        // UUID primary key, a date given as seconds, an optional date
        {"SparkObject",
         {{"id", "0A1B2C3D-0000-4000-8000-00000000000A"},
          {"shortDate", "20260228"},
          {"type", "daily"},
          {"spendDate", 1772000000.5},
          {"convertedToPoints", false}},
         "0A1B2C3D-0000-4000-8000-00000000000A"},
        // lists of text and of integers, optional integers
        {"QuizIntObject",
         {{"id", "7_20260301"}, {"questions", {3, 1, 4, 1}}, {"seconds", 45}, {"maxLives", nullptr}},
         "7_20260301"},
        {"WordTwixObject",
         {{"id", 12}, {"words", {"stone", "tones", "notes"}}, {"hints", Json::array()}},
         "12"},
        // data as base64, a required date
        {"IdentityUser",
         {{"uuid", "11111111-2222-4333-8444-555555555555"},
          {"email", "kim@example.com"},
          {"identityToken", "aGVsbG8="},
          {"authorizationCode", nullptr},
          {"role", "dev"},
          {"updateProfileDate", 1772100000.0}},
         "11111111-2222-4333-8444-555555555555"},
        // a link to the word stored above
        {"DiscoveryWordObject",
         {{"lemma", "quell"}, {"checked", true}, {"word", storedWord["_key"]}},
         "quell"},
    };
    // Checks both the object put echoes back and a separate get by the key string, which for
    // WordTwixObject is the integer id 12 written as text.
    for (const auto& c : cases) {
        const Json stored = put(c.className, c.object);
        expectStored(c.object, stored, c.className + " (put)");
        expectStored(c.object, runJSON({"app", "get", c.className, c.key}), c.className + " (get)");
    }

    // A date may also be written as ISO 8601 text; it reads back as seconds.
    const Json spark = put("SparkObject", {{"id", "0A1B2C3D-0000-4000-8000-00000000000B"},
                                           {"spendDate", "2026-03-01T10:00:00+01:00"}});
    // 10:00 at +01:00 is 09:00 UTC.
    EXPECT_EQ(spark["spendDate"], 1772355600.0);
    // Lower-case UUID text names the same object.
    EXPECT_EQ(runJSON({"app", "get", "SparkObject", "0a1b2c3d-0000-4000-8000-00000000000b"})["_key"],
              spark["_key"]);

    // A whole class comes as an array in stored order.
    const Json sparks = runJSON({"app", "get", "SparkObject"});
    ASSERT_TRUE(sparks.is_array());
    ASSERT_EQ(sparks.size(), 2u);
    EXPECT_EQ(sparks[1]["_key"], spark["_key"]);
    // A class with nothing stored gives an empty array rather than an error.
    EXPECT_EQ(runJSON({"app", "get", "HangmanWordObject"}), Json::array());
}

TEST_F(AppCommands, UpdateChangesOnlyTheGivenPropertiesAndDeleteFollowsLinks) {
    const Json word = put("WordObject", {{"lemma", "quell"}, {"likes", 3}});
    put("DiscoveryWordObject", {{"lemma", "quell"}, {"word", word["_key"]}});

    // The lemma names the stored word, so the object keeps its _key and only likes changes.
    const Json updated = runJSON({"app", "put", "WordObject", R"({"lemma":"quell","likes":4})", "--update"});
    EXPECT_EQ(updated["_key"], word["_key"]);
    EXPECT_EQ(updated["likes"], 4);
    // --update on a key not stored yet adds the object.
    EXPECT_EQ(runJSON({"app", "put", "--update", "WordObject", R"({"lemma":"calm"})"})["lemma"], "calm");

    // A class without a primary key: every put adds an object; KEY and --update use its _key.
    const Json first = put("ProgressStreakObject", {{"type", "second"}, {"updateShortDates", {"20260301"}}});
    const Json second = put("ProgressStreakObject", {{"type", "second"}});
    EXPECT_NE(first["_key"], second["_key"]);
    // For a class without a primary key, the decimal text of _key is the KEY argument of get and
    // delete.
    const std::string key = std::to_string(first["_key"].get<long long>());
    const Json patch = {{"_key", first["_key"]}, {"isActive", true}};
    // The patch names only isActive, so updateShortDates from the first put must survive.
    const Json patched = runJSON({"app", "put", "ProgressStreakObject", patch.dump(), "--update"});
    EXPECT_EQ(patched["isActive"], true);
    EXPECT_EQ(patched["updateShortDates"], Json({"20260301"}));
    EXPECT_EQ(runJSON({"app", "get", "ProgressStreakObject", key})["isActive"], true);

    // Deleting the word clears the link in DiscoveryWordObject to null instead of deleting that
    // object, and a get of the deleted word is a refusal with status 2.
    ASSERT_EQ(run({"app", "delete", "WordObject", "quell"}).status, 0);
    EXPECT_EQ(runJSON({"app", "get", "DiscoveryWordObject", "quell"})["word"], nullptr);
    EXPECT_EQ(run({"app", "get", "WordObject", "quell"}).status, 2);
    ASSERT_EQ(run({"app", "delete", "ProgressStreakObject", key}).status, 0);
    EXPECT_EQ(runJSON({"app", "get", "ProgressStreakObject"}).size(), 1u);
}

// A database the program cannot use is not a bad command line: exit status 1, one line naming the file,
// and the file as it was, for reading and writing commands alike.
TEST_F(AppCommands, ADatabaseThatCannotBeUsedFailsWithOneAndStaysAsItWas) {
    // This first put creates the database file, so each kind of damage has a file to damage.
    ASSERT_EQ(run({"app", "put", "WordObject", R"({"lemma":"calm"})"}).status, 0);
    // Sets user_version far above anything the program writes, so it meets a file marked as newer
    // than itself.
    const auto newerVersion = [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 9999", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Overwrites the whole file with 4096 'x' bytes, so it no longer starts as a SQLite database.
    const auto notADatabase = [&] { std::ofstream(database(), std::ios::trunc) << std::string(4096, 'x'); };
    const struct {
        const char* damage;
        std::function<void()> apply;
        const char* mention;
    } damages[] = {{"newer version", newerVersion, "newer"}, {"not a database", notADatabase, "not a database"}};
    // The snapshot is taken after the damage, so every command, including the writing ones and a
    // forced seed, must leave the damaged bytes as they are.
    for (const auto& damage : damages) {
        damage.apply();
        const std::string before = slurp(database());
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"app", "get", "WordObject"},
              {"app", "put", "WordObject", R"({"lemma":"quell"})"},
              {"app", "delete", "WordObject", "calm"},
              {"app", "seed", "--force"}}) {
            const std::string what = std::string(damage.damage) + ": " + joined(arguments);
            const Outcome result = run(arguments);
            EXPECT_EQ(result.status, 1) << what << ": " << result.err;
            EXPECT_NE(result.err.find(database().string()), std::string::npos) << what << ": " << result.err;
            EXPECT_NE(result.err.find(damage.mention), std::string::npos) << what << ": " << result.err;
            // Exactly one newline means the whole error is one line.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << ": " << result.err;
            EXPECT_EQ(slurp(database()), before) << what;
        }
    }
}

TEST_F(AppCommands, RejectionsNameTheProblemAndLeaveTheFileUnchanged) {
    // A failed put on a root without a database leaves no database behind.
    const Outcome early = run({"app", "put", "WordObject", R"({"lemma":"quell","definitions":[99]})"});
    EXPECT_EQ(early.status, 2) << early.err;
    EXPECT_FALSE(fs::exists(database()));
    EXPECT_EQ(run({"app", "get", "WordObject", "quell"}).status, 2);
    EXPECT_FALSE(fs::exists(database()));

    const Json word = put("WordObject", {{"lemma", "quell"}});
    put("SparkObject", {{"id", "0A1B2C3D-0000-4000-8000-00000000000A"}});
    put("ProgressStreakObject", {{"type", "second"}});
    // The snapshot is taken after three valid puts, so every rejection below is compared against a
    // file that holds data.
    const std::string before = slurp(database());
    ASSERT_FALSE(before.empty());

    const struct {
        std::vector<std::string> arguments;
        std::string mention;
    } rejections[] = {
        {{"app", "put", "Robot", "{}"}, "unknown class: Robot"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","colour":1})"}, "WordObject.colour"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","likes":"many"})"}, "WordObject.likes"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","likes":1.5})"}, "WordObject.likes"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","difficulty":null})"}, "WordObject.difficulty"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","collections":[]})"}, "inverse relation"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","definitions":[0]})"}, "WordObject.definitions"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","definitions":[99]})"}, "no DefinitionObject"},
        {{"app", "put", "WordObject", R"({"likes":1})"}, "missing primary key WordObject.lemma"},
        {{"app", "put", "WordObject", R"({"lemma":"quell"})"}, "already exists"},
        {{"app", "put", "WordObject", R"({"lemma":"calm",)"}, "not valid JSON"},
        {{"app", "put", "WordObject", R"(["lemma"])"}, "object"},
        {{"app", "put", "WordObject", R"({"lemma":"calm","_key":1})"}, "_key"},
        {{"app", "put", "WordObject", R"({"lemma":"calm"})", "--force"}, "--force"},
        {{"app", "put", "WordObject"}, "JSON is required"},
        {{"app", "put", "WordOfTheDay", R"({"shortDate":"1","likeState":40000})"}, "WordOfTheDay.likeState"},
        {{"app", "put", "WordOfTheDay", R"({"shortDate":"1","isOpened":1})"}, "WordOfTheDay.isOpened"},
        {{"app", "put", "WordOfTheDay", R"({"shortDate":"1","wotDQuiz":5})"}, "no WordOfTheDayQuizObject"},
        {{"app", "put", "SparkObject", R"({"id":"not-a-uuid"})"}, "SparkObject.id"},
        {{"app", "put", "SparkObject", R"({"id":"0A1B2C3D-0000-4000-8000-00000000000C","spendDate":"soon"})"},
         "SparkObject.spendDate"},
        {{"app", "put", "IdentityUser",
          R"({"uuid":"11111111-2222-4333-8444-555555555555","identityToken":"!!"})"},
         "IdentityUser.identityToken"},
        {{"app", "put", "QuizObject", R"({"id":"q","questions":["a",null]})"}, "QuizObject.questions"},
        {{"app", "put", "QuizObject", R"({"id":"q","questions":"a"})"}, "QuizObject.questions"},
        {{"app", "put", "ProgressStreakObject", R"({"type":"third"})", "--update"}, "_key"},
        {{"app", "put", "ProgressStreakObject", R"({"_key":999,"type":"third"})", "--update"}, "999"},
        {{"app", "put", "WordObject", R"({"_key":)" + word["_key"].dump() + R"(,"lemma":"calm"})",
          "--update"},
         "primary key"},
        {{"app", "delete", "WordObject", "calm"}, "no WordObject with lemma calm"},
        {{"app", "delete", "SparkObject", "nonsense"}, "SparkObject.id"},
        {{"app", "delete", "WordTwixObject", "12x"}, "WordTwixObject.id"},
        {{"app", "delete", "ProgressStreakObject", "999"}, "no ProgressStreakObject with _key 999"},
        {{"app", "delete", "Robot", "1"}, "unknown class: Robot"},
        {{"app", "delete", "WordObject"}, "KEY is required"},
        {{"app", "get", "WordObject", "calm"}, "no WordObject with lemma calm"},
    };
    // Each rejection must exit with 2, print nothing on stdout, print one line on stderr naming
    // the problem and leave the file bytes unchanged.
    for (const auto& rejection : rejections) {
        const std::string what = joined(rejection.arguments);
        const Outcome result = run(rejection.arguments);
        EXPECT_EQ(result.status, 2) << what;
        EXPECT_TRUE(result.out.empty()) << what << ": " << result.out;
        EXPECT_NE(result.err.find(rejection.mention), std::string::npos) << what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what << ": " << result.err;
        EXPECT_EQ(slurp(database()), before) << what;
    }
    // Only the word put before the snapshot is stored; none of the "calm" rejections added one.
    EXPECT_EQ(runJSON({"app", "get", "WordObject"}).size(), 1u);
}

// A put is checked before the database is opened for writing, because that open creates a missing file
// and migrates an older one: a refused put leaves an older file exactly as it was.
TEST_F(AppCommands, ARefusedPutDoesNotMigrateAnOlderFile) {
    put("WordObject", {{"lemma", "quell"}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
    // The checkpoint moves all data into the main file and empties the WAL, so the main file's
    // bytes alone show any change; user_version 30 then marks the file as an older one.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA user_version = 30", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = slurp(database());

    // A missing link, a duplicate key and an update of an absent _key: each is refused only after
    // it is checked against the stored data.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"app", "put", "WordObject", R"({"lemma":"calm","definitions":[99]})"},
          std::vector<std::string>{"app", "put", "WordObject", R"({"lemma":"quell"})"},
          std::vector<std::string>{"app", "put", "ProgressStreakObject", R"({"_key":7,"type":"third"})",
                                   "--update"}}) {
        const Outcome result = run(refused);
        EXPECT_EQ(result.status, 2) << joined(refused) << result.err;
        EXPECT_EQ(slurp(database()), before) << joined(refused);
        // No WAL file appears, which shows the database was never opened for writing.
        EXPECT_FALSE(fs::exists(database().string() + "-wal")) << joined(refused);
    }
    // The migrated copy the checks ran on is gone again.
    EXPECT_TRUE(fs::is_empty(temporary));

    // A valid put migrates the older file and then writes, so both words are stored.
    const Json added = put("WordObject", {{"lemma", "calm"}});
    EXPECT_EQ(added["lemma"], "calm");
    EXPECT_EQ(runJSON({"app", "get", "WordObject"}).size(), 2u) << "migrated, then written";
}

// The lemmas of every entry's words in a timeline answer, wherever the entry keeps them.
void collectLemmas(const Json& json, std::set<std::string>& lemmas) {
    // Recurses through objects and arrays and collects every string-valued "lemma" member at any
    // depth.
    if (json.is_object()) {
        for (const auto& [name, value] : json.items()) {
            if (name == "lemma" && value.is_string()) lemmas.insert(value.get<std::string>());
            collectLemmas(value, lemmas);
        }
    } else if (json.is_array()) {
        for (const auto& value : json) collectLemmas(value, lemmas);
    }
}

TEST_F(AppCommands, SeededContainerFeedsEveryWidgetAndIsNotSeededTwice) {
    // A fixed instant and zone make "today" 2026-03-02 in Berlin for every timeline and seed run.
    const std::vector<std::string> clock = {"--now", "2026-03-02T09:00:00+01:00", "--tz", "Europe/Berlin"};
    // Prepends the clock options to a copy of the arguments, leaving the caller's list as it was.
    auto with = [&clock](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), clock.begin(), clock.end());
        return arguments;
    };
    // A widget that read the root first left an empty database behind; that is not seeded data.
    ASSERT_EQ(run(with({"timeline", "WordOfTheDayWidget", "--family", "systemSmall"})).status, 0);
    ASSERT_EQ(run(with({"app", "seed"})).status, 0);

    const auto& samples = host::sampleWords();
    // The last sample word is expected for the --now date, 20260302.
    const std::string today = samples.back().lemma;
    const Json words = runJSON({"app", "get", "WordOfTheDay"});
    ASSERT_EQ(words.size(), samples.size());
    EXPECT_EQ(runJSON({"app", "get", "WordOfTheDay", "20260302"})["lemma"], today);
    EXPECT_EQ(runJSON({"app", "get", "WordOfTheDay", "20260122"})["lemma"], samples.front().lemma);
    EXPECT_EQ(runJSON({"app", "get", "IdentityUser"}).size(), 1u);
    const Json collections = runJSON({"app", "get", "CollectionObject"});
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0]["words"].size(), 12u);
    const Json streaks = runJSON({"app", "get", "StreakObject"});
    EXPECT_TRUE(
        std::any_of(streaks.begin(), streaks.end(), [](const Json& s) { return s["isRestored"] == true; }));
    // A refusal with status 2 shows that no StreakObject is stored for this date.
    EXPECT_EQ(run({"app", "get", "StreakObject", "20260223"}).status, 2);  // the gap a week ago

    std::set<std::string> collected;
    // Lemmas of the words in the seeded collection, used to check what DiscoverWidget shows.
    for (const auto& membership : runJSON({"app", "get", "WordInCollectionObject"}))
        collected.insert(membership["wordLemma"].get<std::string>());
    ASSERT_EQ(collected.size(), 12u);

    const struct {
        std::string kind;
        std::vector<std::string> expected;  // lemmas every family's answer shows
        bool fromCollection;                // shows words drawn from the discovered collection
    } kinds[] = {
        {"WordOfTheDayWidget", {today, samples[samples.size() - 5].lemma}, false},
        {"ClassicWordOfTheDay", {today}, false},
        {"LockscreenWidget", {today}, false},
        {"LockscreenRandomWidget", {"meander"}, false},
        {"DiscoverWidget", {}, true},
    };
    // Each kind answers with an array of one answer per family. Every answer must show the
    // expected lemmas, and DiscoverWidget answers must show at least one lemma, all of them from
    // the collection.
    for (const auto& k : kinds) {
        const Json answers = runJSON(with({"timeline", k.kind}));
        ASSERT_TRUE(answers.is_array()) << k.kind;
        ASSERT_FALSE(answers.empty()) << k.kind;
        for (const Json& answer : answers) {
            std::set<std::string> lemmas;
            collectLemmas(answer["entries"], lemmas);
            for (const auto& lemma : k.expected)
                EXPECT_TRUE(lemmas.count(lemma)) << k.kind << " " << answer["family"] << " lacks " << lemma;
            if (k.fromCollection) {
                EXPECT_FALSE(lemmas.empty()) << k.kind << " " << answer["family"];
                for (const auto& lemma : lemmas)
                    EXPECT_TRUE(collected.count(lemma)) << k.kind << " shows " << lemma;
            }
        }
    }
    // The word-of-the-day entry counts the week-long run (a restored day in it) and offers the gap before it.
    const Json large = runJSON(with({"timeline", "WordOfTheDayWidget", "--family", "systemLarge"}));
    const std::string text = large.dump();
    // Searched in the dumped text so the count is found wherever the entry places it.
    EXPECT_NE(text.find("\"userStreakCount\":7"), std::string::npos) << text.substr(0, 2000);
    // Restoring that gap would join the last inactive session to the active one: 13 days reach `spark`.
    EXPECT_EQ(large["entries"][0]["hint"], Json({{"current", "third"}, {"restorable", "spark"}}))
        << text.substr(0, 2000);

    // A second seed without --force is refused with 2 and names the option. With --force it
    // reseeds, and the counts stay those of one seed rather than doubling.
    const Outcome again = run(with({"app", "seed"}));
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    ASSERT_EQ(run(with({"app", "seed", "--force"})).status, 0);
    EXPECT_EQ(runJSON({"app", "get", "WordOfTheDay"}).size(), samples.size());
    EXPECT_EQ(runJSON({"app", "get", "CollectionObject"}).size(), 1u);

    // Nothing of all this was written outside the container root (caches of the font library aside).
    for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == home / ".cache") {
            it.disable_recursion_pending();
            continue;
        }
        ADD_FAILURE() << "written outside the containers: " << it->path();
    }
}

}  // namespace
