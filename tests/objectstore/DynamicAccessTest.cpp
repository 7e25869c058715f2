#include <gtest/gtest.h>

#include "platform/objectstore/Database.h"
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

class DynamicAccessTest : public ::testing::Test {
  protected:
    Database open() const {
        Configuration c;
        c.fileURL = dir / "default.sqlite";
        c.schemaVersion = 1;
        c.schema = objectstore::schemaOf<Person, Pet, Note>();
        return Database::open(c);
    }
    TempDir dir;
};

TEST_F(DynamicAccessTest, CreatedObjectsReadBackTypedWithInitialValuesForWhatWasNotGiven) {
    auto db = open();
    const foundation::Date born{1700000000.5};
    db.write([&] {
        const auto rex = db.createObject("Pet", {{"name", Value("Rex")}});
        db.createObject("Person", {{"name", Value("Ada")},
                                   {"born", Value(born)},
                                   {"nickname", Value("A")},
                                   {"tags", Value(ValueList{Value("math"), Value("engines")})},
                                   {"pets", Value(ValueList{Value(rex.key())})}});
    });
    const auto ada = db.object<Person>(std::string("Ada"));
    ASSERT_TRUE(ada);
    EXPECT_EQ(ada->age, 18);  // declared initial value
    EXPECT_TRUE(ada->active);
    EXPECT_EQ(ada->born, born);
    EXPECT_EQ(ada->nickname, "A");
    EXPECT_EQ(ada->tags, (std::vector<std::string>{"math", "engines"}));
    ASSERT_EQ(ada->pets.size(), 1u);
    EXPECT_EQ(db.resolve(ada->pets.front()).name, "Rex");
    EXPECT_EQ(db.resolve(ada->pets.front()).species, "cat");

    const auto found = db.dynamicObject("Person", Value("Ada"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key(), ada->_key);
    EXPECT_FALSE(db.dynamicObject("Person", Value("Bob")));
    EXPECT_FALSE(db.dynamicObject("Note", Value("anything")));  // no primary key
    EXPECT_TRUE(db.dynamicObject("Person", ada->_key));
    EXPECT_FALSE(db.dynamicObject("Person", ObjectKey{ada->_key.value + 100}));
}

TEST_F(DynamicAccessTest, RejectedCreationsStoreNothing) {
    auto db = open();
    db.write([&] { db.createObject("Person", {{"name", Value("Ada")}}); });
    const struct {
        const char* what;
        const char* className;
        std::vector<std::pair<std::string, Value>> values;
    } cases[] = {
        {"unknown class", "Robot", {}},
        {"unknown property", "Person", {{"name", Value("Bob")}, {"height", Value(2)}}},
        {"inverse relation", "Pet", {{"owners", Value(ValueList{})}}},
        {"wrong type", "Person", {{"name", Value("Bob")}, {"age", Value("old")}}},
        {"null for a required property", "Person", {{"name", Value("Bob")}, {"born", Value()}}},
        {"duplicate primary key", "Person", {{"name", Value("Ada")}}},
        {"link to nothing", "Note", {{"about", Value(ObjectKey{42})}}},
        {"list element of a wrong kind",
         "Person",
         {{"name", Value("Bob")}, {"tags", Value(ValueList{Value(1)})}}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(db.write([&] { db.createObject(c.className, c.values); }), Error) << c.what;
    }
    EXPECT_EQ(db.objects<Person>().count(), 1u);
    EXPECT_EQ(db.objects<Note>().count(), 0u);
    EXPECT_EQ(db.objects<Pet>().count(), 0u);
    EXPECT_THROW(db.createObject("Person", {{"name", Value("Bob")}}), Error);  // outside a transaction
}

TEST_F(DynamicAccessTest, RemovingADynamicObjectClearsLinksToIt) {
    auto db = open();
    db.write([&] {
        const auto rex = db.createObject("Pet", {{"name", Value("Rex")}});
        db.createObject("Note", {{"text", Value("walk")}, {"about", Value(rex.key())}});
    });
    const auto rex = db.dynamicObjects("Pet").first();
    ASSERT_TRUE(rex);
    EXPECT_THROW(db.remove(*rex), Error);  // outside a transaction
    db.write([&] { db.remove(*rex); });
    EXPECT_EQ(db.objects<Pet>().count(), 0u);
    const auto note = db.objects<Note>().first();
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->about.key);
}

}  // namespace
}  // namespace objectstore_test
