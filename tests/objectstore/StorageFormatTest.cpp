// The worked example of docs/storage-format.md, run as written: a file made with plain SQL opens and reads
// through the typed classes below.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/objectstore/Database.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

enum class DocMood { calm, busy };
std::string rawValue(DocMood m) {
    return m == DocMood::calm ? "calm" : "busy";
}
std::optional<DocMood> fromRawValue(std::type_identity<DocMood>, const std::string& raw) {
    if (raw == "calm") return DocMood::calm;
    if (raw == "busy") return DocMood::busy;
    return std::nullopt;
}

struct DocPet {
    objectstore::ObjectKey _key;
    std::string name;
    std::string species = "cat";
    std::optional<foundation::Date> born;
    static const objectstore::ClassDef<DocPet>& schema() {
        static const objectstore::ClassDef<DocPet> def{"Pet", [](auto& c) {
                                                           c.property("name", &DocPet::name,
                                                                      objectstore::Indexed);
                                                           c.property("species", &DocPet::species);
                                                           c.property("born", &DocPet::born);
                                                       }};
        return def;
    }
};

struct DocPerson {
    objectstore::ObjectKey _key;
    std::string name;
    std::int64_t age = 0;
    bool active = false;
    foundation::UUID token;
    objectstore::RawEnum<DocMood> mood{DocMood::calm};
    objectstore::Link<DocPerson> bestFriend;
    std::vector<std::string> tags;
    std::vector<objectstore::Ref<DocPet>> pets;
    static const objectstore::ClassDef<DocPerson>& schema() {
        static const objectstore::ClassDef<DocPerson> def{
            "Person", [](auto& c) {
                c.property("name", &DocPerson::name, objectstore::PrimaryKey);
                c.property("age", &DocPerson::age);
                c.property("active", &DocPerson::active);
                c.property("token", &DocPerson::token);
                c.property("mood", &DocPerson::mood);
                c.property("bestFriend", &DocPerson::bestFriend);
                c.property("tags", &DocPerson::tags);
                c.property("pets", &DocPerson::pets);
            }};
        return def;
    }
};

// The SQL of the worked example: the lines between "sqlite3 default.sqlite <<'SQL'" and "SQL".
std::string workedExampleSql() {
    // The data folder need not exist: resolve the path lexically.
    const auto doc =
        (std::filesystem::path(WOTD_TEST_DATA_DIR) / "../../docs/storage-format.md").lexically_normal();
    std::ifstream in(doc);
    std::string line, sql;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "sqlite3 default.sqlite <<'SQL'") {
            inside = true;
        } else if (inside && line == "SQL") {
            return sql;
        } else if (inside) {
            sql += line + "\n";
        }
    }
    return "";
}

TEST(StorageFormat, TheWorkedExampleOpensAndReadsThroughTypedClasses) {
    const std::string sql = workedExampleSql();
    ASSERT_FALSE(sql.empty()) << "worked example not found in docs/storage-format.md";
    TempDir dir;
    {
        RawDb raw(dir / "default.sqlite");
        raw.exec(sql);
    }
    objectstore::Configuration c;
    c.fileURL = dir / "default.sqlite";
    c.schemaVersion = 1;
    c.schema = objectstore::schemaOf<DocPet, DocPerson>();
    auto db = objectstore::Database::open(c);

    const auto ada = db.object<DocPerson>("Ada");
    ASSERT_TRUE(ada);
    EXPECT_EQ(ada->age, 36);
    EXPECT_TRUE(ada->active);
    EXPECT_EQ(ada->token.uuidString(), "12345678-9ABC-DEF0-1234-56789ABCDEF0");
    EXPECT_TRUE(ada->mood == DocMood::busy);
    EXPECT_EQ(ada->tags, (std::vector<std::string>{"math", "engines"}));
    const auto pets = db.resolve(ada->pets);
    ASSERT_EQ(pets.size(), 1u);  // Rex was deleted
    EXPECT_EQ(pets[0].name, "Tom");
    EXPECT_EQ(pets[0].species, "cat");
    EXPECT_EQ(pets[0].born, foundation::Date{1700000000.5});

    const auto bob = db.object<DocPerson>("Bob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->age, 0);
    EXPECT_TRUE(bob->mood == DocMood::calm);
    EXPECT_TRUE(bob->pets.empty());
    EXPECT_EQ(db.resolve(bob->bestFriend)->name, "Ada");
    EXPECT_EQ(db.objects<DocPet>().count(), 1u);
}

}  // namespace
}  // namespace objectstore_test
