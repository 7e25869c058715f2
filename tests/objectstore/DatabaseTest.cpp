#include "platform/objectstore/Database.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/objectstore/TestClasses.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

using objectstore::Configuration;
using objectstore::Database;
using objectstore::Error;
using objectstore::ObjectKey;
using objectstore::Value;
using objectstore::ValueList;

class DatabaseTest : public ::testing::Test {
  protected:
    Configuration config(std::uint64_t version = 1) const {
        Configuration c;
        c.fileURL = dir / "default.sqlite";
        c.schemaVersion = version;
        c.schema = objectstore::schemaOf<Person, Pet, Note>();
        return c;
    }
    Database open() const { return Database::open(config()); }
    std::filesystem::path file() const { return dir / "default.sqlite"; }

    static Person person(const std::string& name, std::int64_t age = 30) {
        Person p;
        p.name = name;
        p.age = age;
        return p;
    }

    TempDir dir;
};

TEST_F(DatabaseTest, NewFileGetsEveryTableColumnTypeConstraintAndTheVersion) {
    { auto db = open(); }
    RawDb raw(file());
    EXPECT_EQ(raw.one("PRAGMA user_version"), "1");
    EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(
        raw.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
        (std::vector<std::string>{"Note", "Person", "Person.numbers", "Person.pets", "Person.tags", "Pet"}));
    // name | declared type | not null | primary key
    EXPECT_EQ(raw.rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('Person') ORDER BY cid"),
              (std::vector<std::string>{
                  "_key|INTEGER|0|1", "name|TEXT|1|0", "age|INTEGER|1|0", "level|INT16|1|0",
                  "active|BOOLEAN|1|0", "score|DOUBLE|1|0", "ratio|FLOAT|1|0", "photo|BLOB|1|0",
                  "born|TIMESTAMP|1|0", "token|UUID|1|0", "nickname|TEXT|0|0", "luckyNumber|INTEGER|0|0",
                  "lastSeen|TIMESTAMP|0|0", "session|UUID|0|0", "color|INTEGER|1|0", "mood|TEXT|1|0",
                  "size|INT16|1|0", "favouriteColor|INTEGER|0|0", "bestFriend|LINK|0|0"}));
    EXPECT_EQ(
        raw.rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('Person.pets') ORDER BY cid"),
        (std::vector<std::string>{"owner|INTEGER|1|1", "position|INTEGER|1|2", "target|LINK|1|0"}));
    EXPECT_EQ(
        raw.rows("SELECT \"table\", \"from\", on_delete FROM pragma_foreign_key_list('Person.pets') ORDER BY "
                 "\"from\""),
        (std::vector<std::string>{"Person|owner|CASCADE", "Pet|target|CASCADE"}));
    EXPECT_EQ(raw.rows("SELECT \"table\", \"from\", on_delete FROM pragma_foreign_key_list('Person')"),
              (std::vector<std::string>{"Person|bestFriend|SET NULL"}));
    EXPECT_EQ(raw.rows("SELECT name, \"unique\" FROM pragma_index_list('Person') WHERE origin = 'u'").size(),
              1u);
    EXPECT_EQ(raw.one("SELECT name FROM pragma_index_info('Person.age.index')"), "age");
    EXPECT_EQ(raw.one("SELECT name FROM pragma_index_info('Pet.name.index')"), "name");
}

TEST_F(DatabaseTest, EveryPropertyTypeRoundTripsAndIsStoredInItsDocumentedForm) {
    auto db = open();
    Pet cat;
    cat.name = "Tom";
    Person a = person("Ada", 36);
    a.level = -300;
    a.active = false;
    a.score = 2.5;
    a.ratio = 0.25f;
    a.photo = {0, 1, 2, 255};
    a.born = foundation::Date{1700000000.5};
    a.token = *foundation::UUID::parse("12345678-9abc-def0-1234-56789abcdef0");
    a.nickname = "Countess";
    a.luckyNumber = 7;
    a.lastSeen = foundation::Date{-86400};
    a.session = foundation::UUID::random();
    a.color = Color::blue;
    a.mood = Mood::busy;
    a.size = Size::large;
    a.favouriteColor = objectstore::RawEnum<Color>(Color::red);
    a.tags = {"b", "a", "b"};
    a.numbers = {3, -1};
    a.transientCounter = 99;
    db.write([&] {
        db.add(cat);
        a.pets = {cat, cat};
        db.add(a);
    });
    EXPECT_NE(a._key.value, 0);

    const auto back = db.object<Person>("Ada");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->_key, a._key);
    EXPECT_EQ(back->age, 36);
    EXPECT_EQ(back->level, -300);
    EXPECT_EQ(back->active, false);
    EXPECT_EQ(back->score, 2.5);
    EXPECT_EQ(back->ratio, 0.25f);
    EXPECT_EQ(back->photo, a.photo);
    EXPECT_EQ(back->born, a.born);
    EXPECT_EQ(back->token, a.token);
    EXPECT_EQ(back->nickname, a.nickname);
    EXPECT_EQ(back->luckyNumber, 7);
    EXPECT_EQ(back->lastSeen, a.lastSeen);
    EXPECT_EQ(back->session, a.session);
    EXPECT_TRUE(back->color == Color::blue);
    EXPECT_TRUE(back->mood == Mood::busy);
    EXPECT_TRUE(back->size == Size::large);
    EXPECT_EQ(back->favouriteColor, a.favouriteColor);
    EXPECT_EQ(back->tags, a.tags);
    EXPECT_EQ(back->numbers, a.numbers);
    EXPECT_EQ(back->pets, a.pets);
    EXPECT_EQ(back->transientCounter, 0);

    RawDb raw(file());
    EXPECT_EQ(raw.one("SELECT active, typeof(active), born, typeof(born), token, color, mood, size, "
                      "favouriteColor, hex(photo) FROM Person"),
              "0|integer|1700000000.5|real|12345678-9ABC-DEF0-1234-56789ABCDEF0|3|busy|20|1|000102FF");
    EXPECT_EQ(raw.rows("SELECT position, value FROM \"Person.tags\" ORDER BY position"),
              (std::vector<std::string>{"0|b", "1|a", "2|b"}));
}

TEST_F(DatabaseTest, OptionalValuesAreNullAndNewObjectsHoldTheirInitialValues) {
    auto db = open();
    Person p;
    p.name = "Bo";
    db.write([&] { db.add(p); });
    RawDb raw(file());
    EXPECT_EQ(
        raw.one("SELECT nickname, luckyNumber, lastSeen, session, favouriteColor, bestFriend FROM Person"),
        "NULL|NULL|NULL|NULL|NULL|NULL");
    EXPECT_EQ(raw.one("SELECT age, active, ratio, color, mood FROM Person"), "18|1|0.5|2|calm");
    const auto back = db.objects<Person>().first();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nickname, std::nullopt);
    EXPECT_FALSE(back->bestFriend);
    EXPECT_EQ(back->age, 18);
    EXPECT_TRUE(back->tags.empty());

    // A row inserted by another program that leaves out columns with a constant initial value gets it.
    raw.exec(
        "INSERT INTO Person (name, photo, born, token) VALUES ('Cy', X'', 0, "
        "'00000000-0000-0000-0000-000000000000')");
    const auto cy = db.object<Person>("Cy");
    ASSERT_TRUE(cy);
    EXPECT_EQ(cy->age, 18);
    EXPECT_TRUE(cy->mood == Mood::calm);
    EXPECT_EQ(cy->ratio, 0.5f);
}

TEST_F(DatabaseTest, WrongTypedStoredValuesReadAsZeroValuesTypedAndAsStoredDynamically) {
    { auto db = open(); }
    {
        RawDb raw(file());
        raw.exec(
            "INSERT INTO Person (name, age, active, born, token, photo, color, mood, nickname, luckyNumber) "
            "VALUES ('Odd', 'forty', 'yes', 'yesterday', 'not-a-uuid', 'text', 'blue', X'01', X'02', "
            "'seven')");
    }
    auto db = open();
    const auto p = db.object<Person>("Odd");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->age, 0);
    EXPECT_EQ(p->active, false);
    EXPECT_EQ(p->born, foundation::Date{});
    EXPECT_EQ(p->token, foundation::UUID{});
    EXPECT_TRUE(p->photo.empty());
    EXPECT_EQ(p->color.raw, 0);
    EXPECT_EQ(p->color.value(), std::nullopt);
    EXPECT_EQ(p->mood.raw, "");
    EXPECT_EQ(p->mood.value(), std::nullopt);
    EXPECT_EQ(p->nickname, std::nullopt);
    EXPECT_EQ(p->luckyNumber, std::nullopt);

    const auto o = db.dynamicObjects("Person").where("name", "Odd").first();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->get("age"), Value("forty"));
    EXPECT_EQ(o->get("token"), Value("not-a-uuid"));
    EXPECT_EQ(o->get("mood"), Value(foundation::Data{1}));
    EXPECT_EQ(o->get("luckyNumber"), Value("seven"));
}

TEST_F(DatabaseTest, LinksResolveAndDeletionClearsLinksListsAndBacklinks) {
    auto db = open();
    Pet tom, rex;
    tom.name = "Tom";
    rex.name = "Rex";
    Person a = person("Ada"), b = person("Bob");
    Note n;
    db.write([&] {
        db.add(tom);
        db.add(rex);
        a.pets = {tom, rex, tom};
        db.add(a);
        b.pets = {rex};
        b.bestFriend = a;
        db.add(b);
        n.about = tom;
        db.add(n);
    });
    EXPECT_EQ(db.resolve(db.object<Person>("Bob")->bestFriend)->name, "Ada");
    EXPECT_EQ(db.linkingObjects<Person>(tom, "pets").count(), 1u);
    EXPECT_EQ(db.linkingObjects(rex, &Pet::owners).count(), 2u);
    EXPECT_EQ(db.linkingObjects<Note>(tom, "about").count(), 1u);
    EXPECT_EQ(db.dynamicObjects("Pet").where("name", "Rex").first()->get("owners"),
              Value(ValueList{a._key, b._key}));

    db.write([&] { db.remove(tom); });
    const auto ada = db.object<Person>("Ada");
    ASSERT_EQ(ada->pets.size(), 1u);
    EXPECT_EQ(ada->pets[0].key, rex._key);
    EXPECT_FALSE(db.objects<Note>().first()->about);
    EXPECT_EQ(db.linkingObjects<Person>(tom, "pets").count(), 0u);

    db.write([&] { db.remove(*ada); });
    EXPECT_FALSE(db.object<Person>("Bob")->bestFriend);
    EXPECT_EQ(db.linkingObjects(rex, &Pet::owners).count(), 1u);
    RawDb raw(file());
    EXPECT_EQ(raw.one("SELECT COUNT(*) FROM \"Person.pets\""), "1");

    db.write([&] { db.remove(*ada); });  // already gone: nothing happens
    EXPECT_THROW(db.write([&] { db.remove(Person{}); }), Error);
}

TEST_F(DatabaseTest, ListsKeepOrderAndDuplicatesAndAreRewrittenDenselyOnUpdate) {
    auto db = open();
    Person a = person("Ada");
    a.tags = {"z", "a", "z"};
    db.write([&] { db.add(a); });
    Person stored = *db.object<Person>("Ada");
    EXPECT_EQ(stored.tags, (std::vector<std::string>{"z", "a", "z"}));
    stored.tags.erase(stored.tags.begin());
    stored.tags.push_back("q");
    stored.age = 50;
    db.write([&] { db.update(stored); });
    EXPECT_EQ(db.object<Person>("Ada")->tags, (std::vector<std::string>{"a", "z", "q"}));
    EXPECT_EQ(db.object<Person>("Ada")->age, 50);
    RawDb raw(file());
    EXPECT_EQ(raw.rows("SELECT position FROM \"Person.tags\" ORDER BY position"),
              (std::vector<std::string>{"0", "1", "2"}));
    // List equality is element-wise equality of the stored lists.
    Person other = person("Other");
    other.tags = {"a", "z", "q"};
    db.write([&] { db.add(other); });
    EXPECT_EQ(db.object<Person>("Other")->tags, db.object<Person>("Ada")->tags);
}

TEST_F(DatabaseTest, PrimaryKeyLookupUniquenessAndUpsert) {
    auto db = open();
    db.write([&] {
        auto a = person("Ada", 1);
        db.add(a);
    });
    EXPECT_EQ(db.object<Person>("Ada")->age, 1);
    EXPECT_EQ(db.object<Person>(std::string("Nobody")), std::nullopt);
    EXPECT_EQ(db.object<Note>(std::string("x")), std::nullopt);  // no primary key

    try {
        db.write([&] {
            auto dup = person("Ada", 2);
            db.add(dup);
        });
        FAIL() << "duplicate primary key accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.sqliteCode, SQLITE_CONSTRAINT_UNIQUE) << e.what();
        EXPECT_EQ(e.file, file());
    }
    EXPECT_EQ(db.objects<Person>().count(), 1u);

    auto again = person("Ada", 3);
    db.write([&] { db.add(again, objectstore::UpdatePolicy::modified); });
    EXPECT_EQ(db.objects<Person>().count(), 1u);
    EXPECT_EQ(db.object<Person>("Ada")->age, 3);
    EXPECT_EQ(again._key, db.object<Person>("Ada")->_key);
    EXPECT_THROW(db.object<Person>(5), Error);  // an integer is no text key
}

TEST_F(DatabaseTest, WriteCommitsAndRollsBackOnException) {
    auto db = open();
    EXPECT_FALSE(db.isInWriteTransaction());
    db.write([&] {
        EXPECT_TRUE(db.isInWriteTransaction());
        auto a = person("Ada");
        db.add(a);
    });
    EXPECT_FALSE(db.isInWriteTransaction());
    EXPECT_THROW(db.write([&] {
        auto b = person("Bob");
        db.add(b);
        EXPECT_EQ(db.objects<Person>().count(), 2u);  // visible inside the transaction
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(db.isInWriteTransaction());
    EXPECT_EQ(db.objects<Person>().count(), 1u);

    db.beginWrite();
    EXPECT_THROW(db.beginWrite(), Error);
    auto c = person("Cy");
    db.add(c);
    db.cancelWrite();
    EXPECT_EQ(db.objects<Person>().count(), 1u);

    auto d = person("Dee");
    EXPECT_THROW(db.add(d), Error);  // writes need a write transaction
    {
        auto other = open();
        other.beginWrite();
        auto e = person("Eve");
        other.add(e);
    }  // dropped without commit: rolled back
    EXPECT_EQ(db.objects<Person>().count(), 1u);
}

TEST_F(DatabaseTest, DynamicObjectsReadAndWriteByName) {
    auto db = open();
    auto a = person("Ada");
    db.write([&] { db.add(a); });
    auto obj = *db.dynamicObjects("Person").first();
    EXPECT_EQ(obj.get("name"), Value("Ada"));
    EXPECT_EQ(obj.get("active"), Value(true));
    EXPECT_THROW(obj.set("age", Value(3)), Error);  // outside a write transaction
    db.write([&] {
        obj.set("age", Value(3));
        obj.set("tags", Value(ValueList{Value("x"), Value("y")}));
        obj.set("nickname", Value());
        obj.set("token", Value("12345678-9abc-def0-1234-56789abcdef0"));
        EXPECT_THROW(obj.set("age", Value("three")), Error);
        EXPECT_THROW(obj.set("name", Value()), Error);
        EXPECT_THROW(obj.set("level", Value(40000)), Error);
        EXPECT_THROW(obj.set("missing", Value(1)), Error);
    });
    const auto back = db.object<Person>("Ada");
    EXPECT_EQ(back->age, 3);
    EXPECT_EQ(back->tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(back->token.uuidString(), "12345678-9ABC-DEF0-1234-56789ABCDEF0");
    EXPECT_THROW(db.dynamicObjects("Nope"), Error);
}

TEST_F(DatabaseTest, OpeningAgainVerifiesAndRejectsAStoredSchemaThatDiffers) {
    { auto db = open(); }
    { auto db = open(); }  // verified and cached
    {
        RawDb raw(file());
        raw.exec("ALTER TABLE Pet ADD COLUMN extra TEXT");
    }
    // Another schema at the same version (a different process's view) must not pass the check.
    Configuration c = config();
    c.schema.classes[1].properties[1].name = "kind";
    try {
        Database::open(c);
        FAIL() << "schema difference not detected";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Pet"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
    }
}

TEST_F(DatabaseTest, ClassesMissingFromAFileAtTheCurrentVersionAreCreated) {
    {
        Configuration c = config();
        c.schema = objectstore::schemaOf<Pet>();
        c.schema.classes[0].properties.pop_back();  // its inverse relation needs Person
        auto db = Database::open(c);
    }
    auto db = open();
    EXPECT_EQ(db.objects<Person>().count(), 0u);
    auto a = person("Ada");
    db.write([&] { db.add(a); });
    EXPECT_EQ(db.objects<Person>().count(), 1u);
}

TEST_F(DatabaseTest, ConfigurationFlags) {
    Configuration withKey = config();
    withKey.encryptionKey = foundation::Data(64, 1);
    EXPECT_THROW(Database::open(withKey), Error);
    EXPECT_FALSE(std::filesystem::exists(file()));

    Configuration readOnly = config();
    readOnly.readOnly = true;
    EXPECT_THROW(Database::open(readOnly), Error);  // nothing to read yet
    {
        auto db = open();
        auto a = person("Ada");
        db.write([&] { db.add(a); });
    }
    {
        auto db = Database::open(readOnly);
        EXPECT_EQ(db.objects<Person>().count(), 1u);
        EXPECT_THROW(db.beginWrite(), Error);
    }

    Configuration memory = config();
    memory.inMemoryIdentifier = "shared-id";
    memory.fileURL = dir / "unused.sqlite";
    auto m1 = Database::open(memory);
    auto m2 = Database::open(memory);
    auto b = person("Bob");
    m1.write([&] { m1.add(b); });
    EXPECT_EQ(m2.objects<Person>().count(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "unused.sqlite"));

    Configuration seeded = config();
    seeded.fileURL = dir / "seeded.sqlite";
    seeded.seedFilePath = file();
    EXPECT_EQ(Database::open(seeded).objects<Person>().count(), 1u);

    std::uint64_t total = 0, used = 0;
    Configuration compact = config();
    compact.shouldCompactOnLaunch = [&](std::uint64_t t, std::uint64_t u) {
        total = t;
        used = u;
        return true;
    };
    EXPECT_EQ(Database::open(compact).objects<Person>().count(), 1u);
    EXPECT_GT(total, 0u);
    EXPECT_LE(used, total);
}

TEST_F(DatabaseTest, DeleteIfMigrationNeededStartsEmptyInsteadOfMigrating) {
    {
        auto db = open();
        auto a = person("Ada");
        db.write([&] { db.add(a); });
    }
    Configuration c = config(2);
    c.deleteIfMigrationNeeded = true;
    bool called = false;
    c.migrationBlock = [&](objectstore::Migration&, std::uint64_t) { called = true; };
    auto db = Database::open(c);
    EXPECT_FALSE(called);
    EXPECT_EQ(db.objects<Person>().count(), 0u);
    RawDb raw(file());
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
}

TEST_F(DatabaseTest, TypedClassMustMatchTheDatabaseDeclaration) {
    Configuration c = config();
    c.schema.classes[1].properties.pop_back();  // Pet without its inverse relation
    auto db = Database::open(c);
    EXPECT_THROW(db.objects<Pet>(), Error);
    EXPECT_EQ(db.objects<Person>().count(), 0u);
}

TEST_F(DatabaseTest, InvalidSchemasAreRejectedBeforeTouchingTheFile) {
    struct Case {
        const char* what;
        std::function<void(objectstore::Schema&)> edit;
    };
    const Case cases[] = {
        {"link to an undeclared class", [](auto& s) { s.classes.erase(s.classes.begin() + 1); }},
        {"dot in a class name", [](auto& s) { s.classes[2].className = "No.te"; }},
        {"property named _key", [](auto& s) { s.classes[2].properties[0].name = "_key"; }},
        {"two primary keys", [](auto& s) { s.classes[0].properties[1].isPrimaryKey = true; }},
        {"property declared twice", [](auto& s) { s.classes[2].properties[1].name = "text"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Configuration conf = config();
        c.edit(conf.schema);
        EXPECT_THROW(Database::open(conf), Error);
        EXPECT_FALSE(std::filesystem::exists(file()));
    }
}

}  // namespace
}  // namespace objectstore_test
