#include "platform/objectstore/Results.h"

#include <gtest/gtest.h>

#include "platform/objectstore/Database.h"
#include "tests/objectstore/TestClasses.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

using objectstore::Database;
using objectstore::Error;

// Five people stored in this order: names and ages chosen so that sorting by age has ties.
class ResultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        objectstore::Configuration c;
        c.fileURL = dir / "results.sqlite";
        c.schemaVersion = 1;
        c.schema = objectstore::schemaOf<Person, Pet, Note>();
        db.emplace(Database::open(c));
        db->write([&] {
            for (auto [name, age] : std::vector<std::pair<std::string, int>>{
                     {"eve", 30}, {"ada", 40}, {"cy", 30}, {"bob", 20}, {"dan", 40}}) {
                Person p;
                p.name = name;
                p.age = age;
                p.nickname = age == 40 ? std::optional<std::string>("old") : std::nullopt;
                db->add(p);
            }
        });
    }
    static std::string names(const objectstore::Results<Person>& r) {
        std::string out;
        for (const Person& p : r) out += (out.empty() ? "" : ",") + p.name;
        return out;
    }

    TempDir dir;
    std::optional<Database> db;
};

TEST_F(ResultsTest, StoredOrderCountIndexFirstLast) {
    auto all = db->objects<Person>();
    EXPECT_EQ(all.count(), 5u);
    EXPECT_FALSE(all.empty());
    EXPECT_EQ(names(all), "eve,ada,cy,bob,dan");
    EXPECT_EQ(all[2].name, "cy");
    EXPECT_EQ(all.first()->name, "eve");
    EXPECT_EQ(all.last()->name, "dan");
    EXPECT_THROW(all[5], Error);
    EXPECT_TRUE(db->objects<Note>().empty());
    EXPECT_EQ(db->objects<Note>().first(), std::nullopt);
    EXPECT_EQ(db->objects<Note>().last(), std::nullopt);
}

TEST_F(ResultsTest, ComposedQueries) {
    struct Case {
        const char* what;
        objectstore::Results<Person> results;
        std::string expected;
    };
    auto all = db->objects<Person>();
    const Case cases[] = {
        {"sorted by age, ties by stored order", all.sorted("age"), "bob,eve,cy,ada,dan"},
        {"sorted by age descending, ties by stored order", all.sorted("age", false), "ada,dan,eve,cy,bob"},
        {"sorted by name", all.sorted("name"), "ada,bob,cy,dan,eve"},
        {"sorted by an optional: no value first", all.sorted("nickname"), "eve,cy,bob,ada,dan"},
        {"where", all.where("age", 30), "eve,cy"},
        {"where null", all.where("nickname", objectstore::Value()), "eve,cy,bob"},
        {"where twice", all.where("age", 40).where("name", "dan"), "dan"},
        {"where nothing", all.where("name", "zed"), ""},
        {"prefix", all.prefix(2), "eve,ada"},
        {"prefix longer than the results", all.prefix(9), "eve,ada,cy,bob,dan"},
        {"prefix of prefix", all.prefix(3).prefix(2), "eve,ada"},
        {"sorted then prefix", all.sorted("name", false).prefix(2), "eve,dan"},
        {"where after prefix filters the prefix", all.prefix(3).where("age", 30), "eve,cy"},
        {"sort after prefix reorders the prefix", all.prefix(3).sorted("name"), "ada,cy,eve"},
        {"prefix of sorted where", all.where("age", 40).sorted("name", false).prefix(1), "dan"},
        {"sort replaces the previous sort", all.sorted("name").sorted("age"), "bob,eve,cy,ada,dan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(c.results), c.expected);
        EXPECT_EQ(c.results.count(),
                  c.expected.empty() ? 0u : std::count(c.expected.begin(), c.expected.end(), ',') + 1u);
        if (!c.expected.empty()) {
            EXPECT_EQ(c.results.first()->name, c.expected.substr(0, c.expected.find(',')));
            EXPECT_EQ(c.results.last()->name, c.expected.substr(c.expected.rfind(',') + 1));
        }
    }
}

TEST_F(ResultsTest, ResultsAreLiveQueries) {
    auto thirty = db->objects<Person>().where("age", 30);
    EXPECT_EQ(thirty.count(), 2u);
    db->write([&] {
        Person p;
        p.name = "fay";
        p.age = 30;
        db->add(p);
    });
    EXPECT_EQ(thirty.count(), 3u);
    EXPECT_EQ(thirty.last()->name, "fay");
}

TEST_F(ResultsTest, IterationSkipsObjectsDeletedMeanwhileAndAllowsNestedQueries) {
    auto all = db->objects<Person>();
    std::vector<std::string> seen;
    db->write([&] {
        for (const Person& p : all) {
            seen.push_back(p.name);
            EXPECT_EQ(all.count(), all.count());  // a nested query while the iteration runs
            if (p.name == "ada") db->remove(*db->object<Person>("cy"));
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"eve", "ada", "bob", "dan"}));
}

TEST_F(ResultsTest, BadQueriesThrow) {
    auto all = db->objects<Person>();
    EXPECT_THROW(all.sorted("missing"), Error);
    EXPECT_THROW(all.sorted("tags"), Error);
    EXPECT_THROW(all.where("tags", "x"), Error);
    EXPECT_THROW(all.where("age", "thirty"), Error);
    EXPECT_THROW(all.where("missing", 1), Error);
}

TEST_F(ResultsTest, WhereConvertsValuesToTheStoredForm) {
    Person p;
    p.name = "typed";
    p.active = false;
    p.ratio = 0.1f;
    p.born = foundation::Date{12.5};
    p.token = *foundation::UUID::parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    p.color = Color::red;
    db->write([&] { db->add(p); });
    auto all = db->objects<Person>();
    EXPECT_EQ(all.where("active", false).count(), 1u);
    EXPECT_EQ(all.where("mood", objectstore::RawEnum<Mood>(Mood::calm)).count(), 6u);
    EXPECT_EQ(all.where("ratio", 0.1f).count(), 1u);
    EXPECT_EQ(all.where("born", foundation::Date{12.5}).count(), 1u);
    EXPECT_EQ(all.where("token", *foundation::UUID::parse("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE")).count(),
              1u);
    EXPECT_EQ(all.where("color", Color::red).count(), 1u);

    auto dyn = db->dynamicObjects("Person").where("name", "typed").sorted("age");
    EXPECT_EQ(dyn.count(), 1u);
    EXPECT_EQ(dyn.first()->get("color"), objectstore::Value(1));
}

}  // namespace
}  // namespace objectstore_test
