#include "platform/objectstore/Results.h"

#include <gtest/gtest.h>

#include "platform/objectstore/Database.h"
#include "tests/objectstore/TestClasses.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

using objectstore::Comparison;
using objectstore::Database;
using objectstore::Error;
using objectstore::SortOrder;

// Typed queries take single-valued fields of the queried class and values of the field's type; anything
// else does not compile.
template <class T, class Member>
concept SortableBy = requires(const objectstore::Results<T>& r, Member member) {
    r.sorted(member);
};
template <class T, class Member, class V>
concept FilterableBy = requires(const objectstore::Results<T>& r, Member member, V value) {
    r.where(member, value);
};
static_assert(SortableBy<Person, decltype(&Person::nickname)>);
static_assert(FilterableBy<Person, decltype(&Person::favouriteColor), Color>);
static_assert(FilterableBy<Person, decltype(&Person::bestFriend), Person>);
static_assert(!SortableBy<Person, decltype(&Person::tags)>);                  // a list of values
static_assert(!FilterableBy<Person, decltype(&Person::pets), Pet>);           // a list of objects
static_assert(!SortableBy<Pet, decltype(&Pet::owners)>);                      // an inverse relation
static_assert(!SortableBy<Person, decltype(&Person::transientCounter)>);      // a type that is never stored
static_assert(!SortableBy<Person, decltype(&Pet::name)>);                     // a field of another class
static_assert(!FilterableBy<Person, decltype(&Person::age), const char*>);    // a value of another type
static_assert(!FilterableBy<Person, decltype(&Person::token), std::string>);  // UUIDs are not text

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
        {"sorted by age descending, ties by stored order", all.sorted("age", SortOrder::descending),
         "ada,dan,eve,cy,bob"},
        {"sorted by name", all.sorted("name"), "ada,bob,cy,dan,eve"},
        {"sorted by an optional: no value first", all.sorted("nickname"), "eve,cy,bob,ada,dan"},
        {"where", all.where("age", 30), "eve,cy"},
        {"where null", all.where("nickname", objectstore::Value()), "eve,cy,bob"},
        {"where twice", all.where("age", 40).where("name", "dan"), "dan"},
        {"where nothing", all.where("name", "zed"), ""},
        {"prefix", all.prefix(2), "eve,ada"},
        {"prefix longer than the results", all.prefix(9), "eve,ada,cy,bob,dan"},
        {"prefix of prefix", all.prefix(3).prefix(2), "eve,ada"},
        {"sorted then prefix", all.sorted("name", SortOrder::descending).prefix(2), "eve,dan"},
        {"where after prefix filters the prefix", all.prefix(3).where("age", 30), "eve,cy"},
        {"sort after prefix reorders the prefix", all.prefix(3).sorted("name"), "ada,cy,eve"},
        {"prefix of sorted where", all.where("age", 40).sorted("name", SortOrder::descending).prefix(1),
         "dan"},
        {"sort replaces the previous sort", all.sorted("name").sorted("age"), "bob,eve,cy,ada,dan"},
        {"less", all.where("age", Comparison::less, 30), "bob"},
        {"less or equal", all.where("age", Comparison::lessOrEqual, 30), "eve,cy,bob"},
        {"greater", all.where("age", Comparison::greater, 30), "ada,dan"},
        {"greater or equal", all.where("age", Comparison::greaterOrEqual, 30), "eve,ada,cy,dan"},
        {"equal is where", all.where("age", Comparison::equal, 40), "ada,dan"},
        {"a range of text, sorted", all.where("name", Comparison::greater, "b").where("name", Comparison::lessOrEqual, "d").sorted("name"),
         "bob,cy"},
        {"an optional compares only objects with a value", all.where("nickname", Comparison::greaterOrEqual, ""),
         "ada,dan"},
        {"typed", all.where(&Person::age, Comparison::greater, 20).where(&Person::name, Comparison::less, "d"),
         "ada,cy"},
        {"comparison after prefix filters the prefix", all.prefix(2).where("age", Comparison::less, 35), "eve"},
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
    EXPECT_THROW(all.where("tags", Comparison::less, "x"), Error);
    EXPECT_THROW(all.where("age", Comparison::less, objectstore::Value()), Error);
    EXPECT_THROW(all.where("age", Comparison::greater, "thirty"), Error);
}

TEST_F(ResultsTest, ForEachValueReadsOneColumnInOrderUntilStopped) {
    auto all = db->objects<Person>();
    const auto visit = [](const objectstore::Results<Person>& r, std::size_t stopAfter) {
        std::string out;
        std::size_t seen = 0;
        r.forEachValue(&Person::name, [&](const std::string& name) {
            out += (out.empty() ? "" : ",") + name;
            return ++seen < stopAfter;
        });
        return out;
    };
    EXPECT_EQ(visit(all, 99), "eve,ada,cy,bob,dan");
    EXPECT_EQ(visit(all.sorted(&Person::age, SortOrder::descending), 99), "ada,dan,eve,cy,bob");
    EXPECT_EQ(visit(all.sorted(&Person::name, SortOrder::descending), 2), "eve,dan");
    EXPECT_EQ(visit(all.where(&Person::age, Comparison::lessOrEqual, 30).prefix(2), 99), "eve,cy");
    EXPECT_EQ(visit(db->objects<Person>().where("name", "zed"), 99), "");
    std::vector<std::optional<std::string>> nicknames;
    all.sorted(&Person::name).forEachValue(&Person::nickname, [&](const std::optional<std::string>& n) {
        nicknames.push_back(n);
        return true;
    });
    EXPECT_EQ(nicknames, (std::vector<std::optional<std::string>>{"old", std::nullopt, std::nullopt, "old",
                                                                  std::nullopt}));
}

// The typed form names the same property as the string form, so both give the same rows; every case also
// states the rows, so a pair that agrees on nothing fails too.
TEST_F(ResultsTest, TypedQueriesMatchQueriesByName) {
    const auto uuidA = *foundation::UUID::parse("11111111-1111-1111-1111-111111111111");
    const auto uuidB = *foundation::UUID::parse("22222222-2222-2222-2222-222222222222");
    const Person ada = *db->object<Person>("ada");
    db->write([&] {
        // The five people of the fixture keep the defaults: born at the epoch, the zero token, no session,
        // never seen, green, no favourite colour, no best friend.
        Person fay;
        fay.name = "fay";
        fay.age = 50;
        fay.born = foundation::Date{12.5};
        fay.token = uuidA;
        fay.session = uuidA;
        fay.lastSeen = foundation::Date{100};
        fay.color = Color::red;
        fay.favouriteColor = Color::blue;
        fay.bestFriend = ada;
        db->add(fay);

        Person gus;
        gus.name = "gus";
        gus.age = 50;
        gus.born = foundation::Date{-3};
        gus.token = uuidB;
        gus.session = uuidB;
        gus.lastSeen = foundation::Date{50};
        gus.color = Color::blue;
        gus.bestFriend = ada;
        gus.nickname = "young";
        db->add(gus);

        Person hal;
        hal.name = "hal";
        hal.age = 60;
        hal.born = foundation::Date{12.5};
        hal.token = uuidA;
        hal.favouriteColor = Color::red;
        db->add(hal);
    });

    struct Case {
        const char* what;
        objectstore::Results<Person> typed;
        objectstore::Results<Person> byName;
        std::string expected;
    };
    auto all = db->objects<Person>();
    const Case cases[] = {
        {"integer", all.where(&Person::age, 50), all.where("age", 50), "fay,gus"},
        {"optional text without value", all.where(&Person::nickname, std::nullopt),
         all.where("nickname", objectstore::Value()), "eve,cy,bob,fay,hal"},
        {"optional text", all.where(&Person::nickname, "young"), all.where("nickname", "young"), "gus"},
        {"UUID", all.where(&Person::token, uuidA), all.where("token", uuidA), "fay,hal"},
        {"optional UUID", all.where(&Person::session, uuidB), all.where("session", uuidB), "gus"},
        {"optional UUID without value", all.where(&Person::session, std::nullopt),
         all.where("session", objectstore::Value()), "eve,ada,cy,bob,dan,hal"},
        {"date", all.where(&Person::born, foundation::Date{12.5}), all.where("born", foundation::Date{12.5}),
         "fay,hal"},
        {"optional date", all.where(&Person::lastSeen, foundation::Date{50}),
         all.where("lastSeen", foundation::Date{50}), "gus"},
        {"enumeration", all.where(&Person::color, Color::red), all.where("color", Color::red), "fay"},
        {"optional enumeration", all.where(&Person::favouriteColor, Color::red),
         all.where("favouriteColor", Color::red), "hal"},
        {"link", all.where(&Person::bestFriend, ada), all.where("bestFriend", ada._key), "fay,gus"},
        {"two conditions", all.where(&Person::age, 50).where(&Person::active, true),
         all.where("age", 50).where("active", true), "fay,gus"},
        {"sorted by date", all.sorted(&Person::born), all.sorted("born"), "gus,eve,ada,cy,bob,dan,fay,hal"},
        {"sorted by date descending", all.sorted(&Person::born, SortOrder::descending),
         all.sorted("born", SortOrder::descending), "fay,hal,eve,ada,cy,bob,dan,gus"},
        {"sorted by an optional date: no value first", all.sorted(&Person::lastSeen), all.sorted("lastSeen"),
         "eve,ada,cy,bob,dan,hal,gus,fay"},
        {"sorted by UUID", all.sorted(&Person::token), all.sorted("token"), "eve,ada,cy,bob,dan,fay,hal,gus"},
        {"sorted by an optional UUID descending", all.sorted(&Person::session, SortOrder::descending),
         all.sorted("session", SortOrder::descending), "gus,fay,eve,ada,cy,bob,dan,hal"},
        {"sorted by an enumeration's raw value", all.sorted(&Person::color), all.sorted("color"),
         "fay,eve,ada,cy,bob,dan,hal,gus"},
        {"prefix of sorted where",
         all.where(&Person::age, 50).sorted(&Person::name, SortOrder::descending).prefix(1),
         all.where("age", 50).sorted("name", SortOrder::descending).prefix(1), "gus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(c.typed), c.expected);
        EXPECT_EQ(names(c.byName), c.expected);
    }
}

TEST_F(ResultsTest, TypedQueriesRejectFieldsTheClassDoesNotDeclare) {
    auto all = db->objects<Person>();
    EXPECT_THROW(all.where(&Person::draft, "x"), Error);
    EXPECT_THROW(all.sorted(&Person::draft), Error);
    EXPECT_THROW(all.where(&Person::age, 30).sorted(&Person::draft, SortOrder::descending), Error);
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
