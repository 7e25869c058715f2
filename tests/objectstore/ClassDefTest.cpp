#include "platform/objectstore/ClassDef.h"

#include <gtest/gtest.h>

#include "tests/objectstore/TestClasses.h"

namespace objectstore_test {
namespace {

using objectstore::PropertyType;
using objectstore::Value;
using objectstore::ValueList;

TEST(ClassDef, DescribesPropertiesInDeclarationOrderWithTypesAndFlags) {
    const auto& s = Person::schema().objectSchema();
    EXPECT_EQ(s.className, "Person");
    ASSERT_EQ(s.properties.size(), 21u);
    EXPECT_EQ(s.properties[0].name, "name");
    EXPECT_TRUE(s.properties[0].isPrimaryKey);
    EXPECT_EQ(s.primaryKey(), &s.properties[0]);
    EXPECT_TRUE(s.property("age")->isIndexed);

    struct Case {
        const char* name;
        PropertyType type;
        bool optional, list;
        const char* target;
    };
    const Case cases[] = {
        {"level", PropertyType::Int16, false, false, ""},
        {"active", PropertyType::Bool, false, false, ""},
        {"score", PropertyType::Double, false, false, ""},
        {"ratio", PropertyType::Float, false, false, ""},
        {"photo", PropertyType::Data, false, false, ""},
        {"born", PropertyType::Date, false, false, ""},
        {"token", PropertyType::UUID, false, false, ""},
        {"nickname", PropertyType::String, true, false, ""},
        {"color", PropertyType::Int, false, false, ""},
        {"mood", PropertyType::String, false, false, ""},
        {"size", PropertyType::Int16, false, false, ""},
        {"favouriteColor", PropertyType::Int, true, false, ""},
        {"tags", PropertyType::String, false, true, ""},
        {"numbers", PropertyType::Int, false, true, ""},
        {"bestFriend", PropertyType::Object, true, false, "Person"},
        {"pets", PropertyType::Object, false, true, "Pet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* p = s.property(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, c.type);
        EXPECT_EQ(p->isOptional, c.optional);
        EXPECT_EQ(p->isList, c.list);
        EXPECT_EQ(p->objectClassName, c.target);
    }
    const auto& pet = Pet::schema().objectSchema();
    const auto* owners = pet.property("owners");
    ASSERT_NE(owners, nullptr);
    EXPECT_EQ(owners->type, PropertyType::LinkingObjects);
    EXPECT_EQ(owners->objectClassName, "Person");
    EXPECT_EQ(owners->linkOriginPropertyName, "pets");
    EXPECT_EQ(s.property("transientCounter"), nullptr);
}

TEST(ClassDef, InitialValuesComeFromMemberInitializers) {
    const auto& s = Person::schema().objectSchema();
    EXPECT_EQ(s.property("age")->initialValue, Value(18));
    EXPECT_EQ(s.property("active")->initialValue, Value(true));
    EXPECT_EQ(s.property("ratio")->initialValue, Value(0.5));
    EXPECT_EQ(s.property("color")->initialValue, Value(2));
    EXPECT_EQ(s.property("mood")->initialValue, Value("calm"));
    EXPECT_TRUE(s.property("nickname")->initialValue.isNull());
    EXPECT_EQ(s.property("tags")->initialValue, Value(ValueList{}));
    EXPECT_EQ(Pet::schema().objectSchema().property("species")->initialValue, Value("cat"));
}

TEST(ClassDef, RowRoundTripKeepsEveryField) {
    Person p;
    p.name = "Ada";
    p.age = 36;
    p.level = -7;
    p.nickname = "A";
    p.color = Color::blue;
    p.favouriteColor = objectstore::RawEnum<Color>(Color::red);
    p.tags = {"x", "y"};
    p.bestFriend = objectstore::ObjectKey{4};
    p.pets = {objectstore::ObjectKey{1}, objectstore::ObjectKey{2}};
    const auto row = Person::schema().toRow(p);
    const Person back = Person::schema().fromRow(row, objectstore::ObjectKey{9});
    EXPECT_EQ(back._key.value, 9);
    EXPECT_EQ(back.name, "Ada");
    EXPECT_EQ(back.level, -7);
    EXPECT_EQ(back.nickname, "A");
    EXPECT_TRUE(back.color == Color::blue);
    EXPECT_EQ(back.favouriteColor, p.favouriteColor);
    EXPECT_EQ(back.tags, p.tags);
    EXPECT_EQ(back.bestFriend, p.bestFriend);
    EXPECT_EQ(back.pets, p.pets);
}

// Values of the wrong kind (written by another program) read as zero values, never crash.
TEST(ClassDef, WrongKindsReadAsZeroValues) {
    const auto& s = Person::schema().objectSchema();
    std::vector<Value> row(s.properties.size(), Value("not the right kind"));
    row[0] = Value(42);  // text property holding an integer
    const Person p = Person::schema().fromRow(row, objectstore::ObjectKey{1});
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.active, false);
    EXPECT_EQ(p.born, foundation::Date{});
    EXPECT_EQ(p.token, foundation::UUID{});
    EXPECT_EQ(p.nickname, "not the right kind");
    EXPECT_EQ(p.luckyNumber, std::nullopt);
    EXPECT_EQ(p.color.raw, 0);
    EXPECT_TRUE(p.color.storedValueUnreadable);
    EXPECT_EQ(p.color.value(), std::nullopt);
    EXPECT_EQ(p.mood.raw, "not the right kind");
    EXPECT_EQ(p.mood.value(), std::nullopt);
    EXPECT_FALSE(p.bestFriend);
    EXPECT_TRUE(p.tags.empty());

    row[s.property("size") - s.properties.data()] = Value(70000);  // out of the Int16 range
    EXPECT_TRUE(Person::schema().fromRow(row, {}).size.storedValueUnreadable);
    row[s.property("tags") - s.properties.data()] = Value(ValueList{Value("a"), Value(3)});
    EXPECT_EQ(Person::schema().fromRow(row, {}).tags, (std::vector<std::string>{"a", ""}));
}

}  // namespace
}  // namespace objectstore_test
