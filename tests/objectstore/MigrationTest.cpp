/*
 * Checks schema migration from version 1 to version 2 of a small schema, and the cases where a
 * file must not be changed. A fixture writes version-1 data to one file in a temporary directory.
 * Each test then opens that file with a version-2 configuration, whose migration block renames,
 * dedupes, converts, creates and deletes through Migration. The tests check the typed objects and
 * also the raw SQLite tables through RawDb. FileState and contents() turn the file into values
 * that can be compared, so each test can show that a failed or refused open left the bytes as they
 * were, or that two migration routes end in the same tables.
 */
#include "platform/objectstore/Migration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/objectstore/Database.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

using objectstore::Configuration;
using objectstore::Database;
using objectstore::DynamicObject;
using objectstore::Error;
using objectstore::Migration;
using objectstore::PropertyType;
using objectstore::Value;
using objectstore::ValueList;

// Version 1 of a small schema.
namespace v1 {
// Has one text property and is reused unchanged by v2, so its table and keys pass through the
// migration as they are.
struct Part {
    objectstore::ObjectKey _key;
    std::string label;
    static const objectstore::ClassDef<Part>& schema() {
        static const objectstore::ClassDef<Part> def{"Part",
                                                     [](auto& c) { c.property("label", &Part::label); }};
        return def;
    }
};
struct Item {
    objectstore::ObjectKey _key;
    std::string name;
    // Optional in version 1 but required in version 2; item b is written with no count and is
    // expected to read back as 0 after migrating.
    std::optional<std::int64_t> count;
    bool checked = false;
    // Dropped in version 2, but the migration block can still read it through the old object.
    std::optional<std::string> oldTag;
    // An integer here and text in version 2; the first test converts 7 to "k7".
    std::int64_t kind = 0;
    std::vector<std::string> tags;
    // Every item lists p0, p1, p0, so a deleted Part must leave two holes in each list.
    std::vector<objectstore::Ref<Part>> parts;
    objectstore::Link<Part> main;
    static const objectstore::ClassDef<Item>& schema() {
        static const objectstore::ClassDef<Item> def{"Item", [](auto& c) {
                                                         c.property("name", &Item::name);
                                                         c.property("count", &Item::count);
                                                         c.property("checked", &Item::checked);
                                                         c.property("oldTag", &Item::oldTag);
                                                         c.property("kind", &Item::kind);
                                                         c.property("tags", &Item::tags);
                                                         c.property("parts", &Item::parts);
                                                         c.property("main", &Item::main);
                                                     }};
        return def;
    }
};
// Exists only in version 1: during migration it appears in oldSchema, not newSchema, and is
// enumerated with no new-form object.
struct Gone {
    objectstore::ObjectKey _key;
    std::int64_t x = 0;
    static const objectstore::ClassDef<Gone>& schema() {
        static const objectstore::ClassDef<Gone> def{"Gone", [](auto& c) { c.property("x", &Gone::x); }};
        return def;
    }
};
}  // namespace v1

// Version 2: Item.name becomes the primary key, "checked" is renamed "isAvailable", "count" becomes
// required, "oldTag" goes, "kind" changes from integer to text, "fresh" and "note" are new; class Gone
// goes and class Extra comes.
namespace v2 {
using v1::Part;
struct Item {
    objectstore::ObjectKey _key;
    // Primary key in version 2, so the duplicate "a" from version 1 must be deleted before the
    // migration commits, or opening fails with "not unique".
    std::string name;
    std::int64_t count = 0;
    bool isAvailable = false;
    std::string kind;
    // A property new in version 2; the tests expect each migrated object to start with this
    // initializer's value, 5.
    std::int64_t fresh = 5;
    std::optional<std::string> note;
    std::vector<std::string> tags;
    std::vector<objectstore::Ref<Part>> parts;
    objectstore::Link<Part> main;
    static const objectstore::ClassDef<Item>& schema() {
        static const objectstore::ClassDef<Item> def{"Item", [](auto& c) {
                                                         c.property("name", &Item::name,
                                                                    objectstore::PrimaryKey);
                                                         c.property("count", &Item::count);
                                                         c.property("isAvailable", &Item::isAvailable);
                                                         c.property("kind", &Item::kind);
                                                         c.property("fresh", &Item::fresh);
                                                         c.property("note", &Item::note);
                                                         c.property("tags", &Item::tags);
                                                         c.property("parts", &Item::parts);
                                                         c.property("main", &Item::main);
                                                     }};
        return def;
    }
};
// Exists only in version 2: enumerating it during migration visits nothing, and it is filled only
// through createObject.
struct Extra {
    objectstore::ObjectKey _key;
    std::int64_t y = 0;
    static const objectstore::ClassDef<Extra>& schema() {
        static const objectstore::ClassDef<Extra> def{"Extra", [](auto& c) { c.property("y", &Extra::y); }};
        return def;
    }
};
}  // namespace v2

// Companion files count as part of the file's state: compare them too.
struct FileState {
    std::vector<char> main, wal;
    bool hasWal = false, hasShm = false;
    // Reads the main file's bytes and the -wal bytes if that file exists, but only whether -shm
    // exists, because its content may change without the data changing.
    static FileState of(const std::filesystem::path& f) {
        FileState s;
        s.main = fileBytes(f);
        const std::filesystem::path wal = f.string() + "-wal";
        s.hasWal = std::filesystem::exists(wal);
        if (s.hasWal) s.wal = fileBytes(wal);
        s.hasShm = std::filesystem::exists(f.string() + "-shm");
        return s;
    }
    // Compares all four members, so a companion file appearing or vanishing counts as a change.
    bool operator==(const FileState&) const = default;
};

class MigrationTest : public ::testing::Test {
  protected:
    // Both versions use this one path, so a version-2 open always meets the file that version 1
    // wrote.
    std::filesystem::path file() const { return dir / "default.sqlite"; }

    Configuration version1() const {
        Configuration c;
        c.fileURL = file();
        c.schemaVersion = 1;
        c.schema = objectstore::schemaOf<v1::Part, v1::Item, v1::Gone>();
        return c;
    }
    // The block defaults to empty, for opens that should fail before any migration runs.
    Configuration version2(std::function<void(Migration&, std::uint64_t)> block = {}) const {
        Configuration c;
        c.fileURL = file();
        c.schemaVersion = 2;
        c.schema = objectstore::schemaOf<v2::Part, v2::Item, v2::Extra>();
        c.migrationBlock = std::move(block);
        return c;
    }

    // Items a, b, a (a duplicate name), c with parts p0, p1; some gone objects.
    void writeVersion1() {
        // The database is local to this method, so its connection closes on return; the failure
        // tests expect no -wal file to remain after that.
        auto db = Database::open(version1());
        db.write([&] {
            v1::Part p0, p1;
            p0.label = "p0";
            p1.label = "p1";
            // Parts are added before the items so the items' list and link can refer to them.
            db.add(p0);
            db.add(p1);
            struct Row {
                const char* name;
                std::optional<std::int64_t> count;
                bool checked;
                std::int64_t kind;
            };
            // Four items in this order: a (count 1, kind 7), b (no count), a again (count 3, kind
            // 9), c (count 4, kind 10); c, the fourth item, is expected to keep key 4.
            for (const Row& r : {Row{"a", 1, true, 7}, Row{"b", std::nullopt, false, 8}, Row{"a", 3, true, 9},
                                 Row{"c", 4, false, 10}}) {
                v1::Item i;
                i.name = r.name;
                i.count = r.count;
                i.checked = r.checked;
                i.kind = r.kind;
                i.oldTag = "tag";
                i.tags = {std::string(r.name) + "1", std::string(r.name) + "2"};
                // p0 twice gives three entries per list; the deletion test expects one to remain.
                i.parts = {p0, p1, p0};
                i.main = p1;
                db.add(i);
            }
            v1::Gone g;
            // Exactly one Gone object; the first test counts one visit to it.
            db.add(g);
        });
    }

    // Keeps the first item per name, as a migration making "name" the primary key must.
    static void dedupe(Migration& m) {
        // Names already kept. Because the test expects a's count to be 1, the first "a" written is
        // the one kept.
        std::set<std::string> seen;
        m.enumerateObjects("Item", [&](const DynamicObject* old, DynamicObject* now) {
            const Value nameValue = old->get("name");
            const auto* name = nameValue.get<std::string>();
            // A name that is not text is neither kept nor deleted; the all-at-once form does the
            // same with copyFitting.
            if (!name) return;
            // insert reports false for a name already seen, so that later duplicate's new-form
            // object is deleted.
            if (!seen.insert(*name).second) {
                m.deleteObject(*now);
                return;
            }
            // Copies the old text name into the new form, which the all-at-once route matches with
            // copyFitting("Item", "name", "name").
            now->set("name", *name);
        });
    }

    TempDir dir;
};

TEST_F(MigrationTest, RenameAddDropRetypeAndDeleteInOneStep) {
    writeVersion1();
    std::uint64_t seenVersion = 0;
    int calls = 0;
    // The block receives the file's old schema version, expected to be 1, and is expected to run
    // exactly once.
    auto db = Database::open(version2([&](Migration& m, std::uint64_t old) {
        ++calls;
        seenVersion = old;
        const auto* oldItem = m.oldSchema().objectSchema("Item");
        ASSERT_NE(oldItem, nullptr);
        EXPECT_EQ(oldItem->property("checked")->type, PropertyType::Bool);
        EXPECT_EQ(oldItem->property("parts")->objectClassName, "Part");
        EXPECT_NE(m.oldSchema().objectSchema("Gone"), nullptr);
        EXPECT_EQ(m.newSchema().objectSchema("Gone"), nullptr);

        // Keeps each object's "checked" value under the new name, so the expected summary has a
        // available=1 and c available=0.
        m.renameProperty("Item", "checked", "isAvailable");
        dedupe(m);
        m.enumerateObjects("Item", [&](const DynamicObject* old, DynamicObject* now) {
            // After dedupe the deleted duplicate still comes up here, with no new-form object.
            if (!now) return;
            // Old values read with the old types; the new form already holds what was kept.
            const Value kindValue = old->get("kind");
            const auto* kind = kindValue.get<std::int64_t>();
            ASSERT_NE(kind, nullptr);
            // The new-form "kind" is text and starts empty, because the old integer is not carried
            // over; the block writes "k" + old value, e.g. 7 gives "k7".
            EXPECT_EQ(now->get("kind"), Value(""));
            now->set("kind", "k" + std::to_string(*kind));
            EXPECT_EQ(now->get("fresh"), Value(5));
            EXPECT_TRUE(now->get("note").isNull());
            EXPECT_EQ(old->get("oldTag"), Value("tag"));
            // The old object is read-only, so setting a value on it must throw.
            EXPECT_THROW(const_cast<DynamicObject*>(old)->set("kind", 1), Error);
        });
        int goneVisits = 0;
        m.enumerateObjects("Gone", [&](const DynamicObject* old, DynamicObject* now) {
            ++goneVisits;
            EXPECT_NE(old, nullptr);
            EXPECT_EQ(now, nullptr);
        });
        EXPECT_EQ(goneVisits, 1);
        // Extra has no old rows, so this callback must never run.
        m.enumerateObjects(
            "Extra", [&](const DynamicObject*, DynamicObject*) { ADD_FAILURE() << "not in the old file"; });
        // Objects created in the migration are committed with it; Extra's y of 42 is read back
        // after the open.
        auto extra = m.createObject("Extra", {{"y", 42}});
        EXPECT_EQ(extra.get("y"), Value(42));
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenVersion, 1u);

    std::vector<std::string> summary;
    for (const v2::Item& i : db.objects<v2::Item>()) {
        summary.push_back(i.name + " count=" + std::to_string(i.count) +
                          " available=" + std::to_string(i.isAvailable) + " kind=" + i.kind +
                          " fresh=" + std::to_string(i.fresh) + " tags=" + i.tags[0] + "," + i.tags[1] +
                          " parts=" + std::to_string(i.parts.size()) + " main=" + db.resolve(i.main)->label);
    }
    // Three items remain. b's missing count became 0 and every "fresh" is 5. Lists, tags and links
    // survived the rewrite of the Item table.
    EXPECT_EQ(summary, (std::vector<std::string>{
                           "a count=1 available=1 kind=k7 fresh=5 tags=a1,a2 parts=3 main=p1",
                           "b count=0 available=0 kind=k8 fresh=5 tags=b1,b2 parts=3 main=p1",
                           "c count=4 available=0 kind=k10 fresh=5 tags=c1,c2 parts=3 main=p1",
                       }));
    EXPECT_EQ(db.objects<v2::Extra>().first()->y, 42);
    // c was the fourth item written and keeps key 4, though the duplicate before it was deleted.
    EXPECT_EQ(db.object<v2::Item>("c")->_key.value, 4);  // keys survive

    RawDb raw(file());
    // The schema version is stored in SQLite's user_version.
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
    EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
    // "<no row>" means no row of any table refers to a missing key.
    EXPECT_EQ(raw.one("PRAGMA foreign_key_check"), "<no row>");
    EXPECT_EQ(raw.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"Extra", "Item", "Item.parts", "Item.tags", "Part"}));
    EXPECT_EQ(raw.one("SELECT group_concat(name) FROM pragma_table_info('Item')"),
              "_key,name,count,isAvailable,kind,fresh,note,main");
    // Three items with two tags each; the deleted duplicate's two tags are gone too.
    EXPECT_EQ(raw.one("SELECT COUNT(*) FROM \"Item.tags\""), "6");  // the deleted item's list went with it
    // The unique index on name is expected to come from a UNIQUE constraint (origin 'u'), with
    // _key staying the table's integer key.
    EXPECT_EQ(raw.one("SELECT name FROM pragma_index_list('Item') WHERE origin = 'u'"),
              "sqlite_autoindex_Item_1");

    // Opening again runs nothing.
    auto again = Database::open(version2([&](Migration&, std::uint64_t) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(MigrationTest, DeletedObjectsLeaveListsAndLinksAndPositionsStayDense) {
    writeVersion1();
    auto db = Database::open(version2([&](Migration& m, std::uint64_t) {
        dedupe(m);
        m.enumerateObjects("Part", [&](const DynamicObject* old, DynamicObject* now) {
            // p0 is referenced twice by every item's list and by no link.
            if (old->get("label") == Value("p0")) m.deleteObject(*now);
        });
        m.enumerateObjects("Part", [&](const DynamicObject* old, DynamicObject* now) {
            if (old->get("label") == Value("p0")) {
                // A second pass still visits p0's old object but gets no new-form object.
                EXPECT_EQ(now, nullptr);  // already deleted
            }
        });
    }));
    EXPECT_EQ(db.objects<v2::Part>().count(), 1u);
    for (const v2::Item& i : db.objects<v2::Item>()) {
        ASSERT_EQ(i.parts.size(), 1u) << i.name;
        // The one entry left in each list is p1; main pointed at p1 all along and still resolves.
        EXPECT_EQ(db.resolve(i.parts[0]).label, "p1");
        EXPECT_EQ(db.resolve(i.main)->label, "p1");
    }
    RawDb raw(file());
    // p1 was at position 1 in every list; after the holes close it is at 0, so no other position
    // is left.
    EXPECT_EQ(raw.one("SELECT group_concat(DISTINCT position) FROM \"Item.parts\""), "0");
}

// Every table of the file, row by row with SQL's own quoting (so 1, 1.0, '1' and X'31' differ).
std::vector<std::string> contents(const std::filesystem::path& f) {
    // Dumps every table in name order with its rows, so two files can be compared.
    RawDb raw(f);
    std::vector<std::string> out;
    for (const std::string& table :
         raw.rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        std::string select;
        for (const std::string& column : raw.rows("SELECT name FROM pragma_table_info('" + table + "')"))
            select += (select.empty() ? "" : " || '|' || ") + std::string("quote(\"") + column + "\")";
        out.push_back("table " + table);
        // ORDER BY 1 sorts by that text, so row order in the file does not affect the result.
        for (std::string& row : raw.rows("SELECT " + select + " FROM \"" + table + "\" ORDER BY 1"))
            out.push_back(std::move(row));
    }
    return out;
}

// Each case pairs a bulk Migration call with a loop over every object that should do the same
// thing. Both run on fresh copies of the same file, and the table contents must match.
TEST_F(MigrationTest, EachStepOnAllObjectsAtOnceEndsAsTheVisitToEveryObjectDoes) {
    using Block = std::function<void(Migration&)>;
    // Each step changes only what the old file held and the migration kept: the created item must not
    // change, the deleted duplicate must not come back. Old values of the wrong kind are left alone.
    const auto visit = [](Migration& m, const std::function<void(const DynamicObject&, DynamicObject&)>& f) {
        // Objects deleted earlier arrive with no new form and are skipped. Objects created in the
        // migration have no old form and are not visited.
        m.enumerateObjects("Item", [&](const DynamicObject* old, DynamicObject* now) {
            if (now) f(*old, *now);
        });
    };
    // Copies only when the old value is text, as copyFitting is expected to do.
    const auto copyWhereString = [](std::string from, std::string to) {
        return [from, to](const DynamicObject& old, DynamicObject& now) {
            const Value v = old.get(from);
            if (v.get<std::string>()) now.set(to, v);
        };
    };
    // Takes old kind and old oldTag. It gives no value, leaving the new one unchanged, when kind
    // is not an integer or is 9. For example, kind 7 with oldTag "tag" gives "k7+tag".
    const auto kindText = [](const std::vector<Value>& old) -> std::optional<Value> {
        const auto* kind = old[0].get<std::int64_t>();
        if (!kind || *kind == 9) return std::nullopt;
        return Value("k" + std::to_string(*kind) + (old[1].get<std::string>() ? "+tag" : ""));
    };
    struct Case {
        const char* what;
        Block allAtOnce;
        Block eachObject;
    };
    const Case cases[] = {
        {"a value for everything", [](Migration& m) { m.setAll("Item", "count", std::int64_t{42}); },
         [&](Migration& m) {
             visit(m, [](const DynamicObject&, DynamicObject& now) { now.set("count", std::int64_t{42}); });
         }},
        {"no value", [](Migration& m) { m.setAll("Item", "note", Value()); },
         [&](Migration& m) { visit(m, [](const DynamicObject&, DynamicObject& now) { now.set("note", Value()); }); }},
        {"a list for everything", [](Migration& m) { m.setAll("Item", "tags", ValueList{"t", "u"}); },
         [&](Migration& m) {
             visit(m, [](const DynamicObject&, DynamicObject& now) { now.set("tags", ValueList{"t", "u"}); });
         }},
        {"copy text where it is text", [](Migration& m) { m.copyFitting("Item", "oldTag", "note"); },
         [&](Migration& m) { visit(m, copyWhereString("oldTag", "note")); }},
        {"copy integers where they are integers", [](Migration& m) { m.copyFitting("Item", "count", "fresh"); },
         [&](Migration& m) {
             visit(m, [](const DynamicObject& old, DynamicObject& now) {
                 const Value v = old.get("count");
                 if (v.get<std::int64_t>()) now.set("fresh", v);
             });
         }},
        {"copy from a property the old form lacks", [](Migration& m) { m.copyFitting("Item", "missing", "note"); },
         [](Migration&) {}},
        {"number in stored order", [](Migration& m) { m.numberInStoredOrder("Item", "fresh"); },
         [&](Migration& m) {
             std::int64_t n = 0;
             visit(m, [&](const DynamicObject&, DynamicObject& now) { now.set("fresh", n++); });
         }},
        {"convert each from two old values",
         [&](Migration& m) { m.convertEach("Item", {"kind", "oldTag"}, "kind", kindText); },
         [&](Migration& m) {
             visit(m, [&](const DynamicObject& old, DynamicObject& now) {
                 if (auto v = kindText({old.get("kind"), old.get("oldTag")})) now.set("kind", *v);
             });
         }},
        {"a class the new form lacks", [](Migration& m) { m.setAll("Gone", "x", std::int64_t{1}); },
         [](Migration&) {}},
    };
    const auto migrate = [&](const Block& dedupeStep, const Block& step) {
        // Each run writes a fresh version-1 file; the file is removed at the end so the next run
        // starts again.
        writeVersion1();
        // Old values of kinds the schema does not declare, as another program may leave them.
        RawDb(file()).exec(
            "INSERT INTO Item (name, count, checked, oldTag, kind) VALUES ('d', 'many', 0, X'35', 11);"
            "INSERT INTO Item (name, count, checked, oldTag, kind) VALUES (X'45', 2, 1, NULL, 12);");
        Database::open(version2([&](Migration& m, std::uint64_t) {
            dedupeStep(m);
            // Created before the step, so the step must leave it as created.
            m.createObject("Item", {{"name", "created"}, {"count", std::int64_t{5}}});
            step(m);
        }));
        std::vector<std::string> out = contents(file());
        std::filesystem::remove(file());
        return out;
    };
    // The bulk form of dedupe: delete later text duplicates, then copy only names that are text.
    const Block dedupeAtOnce = [](Migration& m) {
        m.deleteTextDuplicates("Item", "name");
        m.copyFitting("Item", "name", "name");
    };
    {
        SCOPED_TRACE("dedupe");
        // The two dedupe routes are compared first, with no further step.
        EXPECT_EQ(migrate(dedupeAtOnce, [](Migration&) {}), migrate(dedupe, [](Migration&) {}));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides use the same dedupe, so any difference comes from the case's step.
        EXPECT_EQ(migrate(dedupe, c.allAtOnce), migrate(dedupe, c.eachObject));
    }
}

TEST_F(MigrationTest, FailuresLeaveTheFileByteForByteAsItWas) {
    writeVersion1();
    const FileState before = FileState::of(file());
    // writeVersion1 closed its connection, so all data is in the main file.
    ASSERT_FALSE(before.hasWal);  // the last connection checkpointed and removed its log

    struct Case {
        const char* what;
        std::function<void(Migration&, std::uint64_t)> block;
        const char* messagePart;
    };
    const Case cases[] = {
        {"duplicate primary key (no dedupe)",
         [](Migration& m, std::uint64_t) { m.renameProperty("Item", "checked", "isAvailable"); },
         "not unique"},
        {"block throws after writing",
         [](Migration& m, std::uint64_t) {
             dedupe(m);
             m.createObject("Extra", {{"y", 1}});
             // The block's own exception is expected to surface as an Error carrying its message.
             throw std::runtime_error("step 3 failed");
         },
         "step 3 failed"},
        {"null written into a required property",
         [](Migration& m, std::uint64_t) {
             dedupe(m);
             m.enumerateObjects("Item", [](const DynamicObject*, DynamicObject* now) {
                 if (now) now->set("note", Value());
             });
             m.enumerateObjects("Item", [](const DynamicObject*, DynamicObject* now) {
                 if (now) now->set("count", Value());
             });
         },
         "count"},
        {"a value that does not fit, for all objects at once",
         [](Migration& m, std::uint64_t) {
             dedupe(m);
             m.setAll("Item", "count", Value("many"));
         },
         "count"},
        {"rename with a type change",
         [](Migration& m, std::uint64_t) { m.renameProperty("Item", "kind", "note"); }, "different types"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Database::open(version2(c.block));
            ADD_FAILURE() << "migration succeeded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
            // The error must name the file both in its text and in its file field.
            EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
            EXPECT_EQ(e.file, file());
        }
        const FileState after = FileState::of(file());
        // Only the main file is compared byte for byte; a -wal file may remain.
        EXPECT_EQ(after.main, before.main);
        // A log left behind may only hold the rolled-back (uncommitted) pages: version 1 is still what opens.
        RawDb raw(file());
        EXPECT_EQ(raw.one("PRAGMA user_version"), "1");
        EXPECT_EQ(raw.one("SELECT COUNT(*) FROM Item"), "4");
    }
    // The file still opens at version 1 with its data.
    EXPECT_EQ(Database::open(version1()).objects<v1::Item>().count(), 4u);
}

TEST_F(MigrationTest, AFailedMigrationIsNotTriedAgainWhileTheFileIsUnchanged) {
    writeVersion1();
    int tries = 0;
    // The block dedupes and then always throws, counting how often it ran.
    const auto failing = version2([&](Migration& m, std::uint64_t) {
        ++tries;
        dedupe(m);
        throw std::runtime_error("cannot convert");
    });
    const auto failure = [&] {
        try {
            Database::open(failing);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("opened");
    };
    const std::string first = failure();
    EXPECT_NE(first.find("cannot convert"), std::string::npos) << first;
    // Repeated opens of the unchanged file give the same message without running the block again.
    EXPECT_EQ(failure(), first);
    EXPECT_EQ(failure(), first);
    EXPECT_EQ(tries, 1) << "the unchanged file was migrated again";

    // A change to the file makes the migration worth another try.
    RawDb(file()).exec("UPDATE Item SET count = 5 WHERE name = 'c'");
    EXPECT_EQ(failure(), first);
    EXPECT_EQ(tries, 2);

    // Another migration of the same unchanged file is its own attempt.
    EXPECT_EQ(
        Database::open(version2([](Migration& m, std::uint64_t) { dedupe(m); })).objects<v2::Item>().count(),
        3u);
}

TEST_F(MigrationTest, NewerFileIsNeverModified) {
    {
        Configuration c = version2();
        // Writes the file at version 3, newer than what version2() asks for.
        c.schemaVersion = 3;
        auto db = Database::open(c);
        v2::Extra e;
        db.write([&] { db.add(e); });
    }
    const FileState before = FileState::of(file());
    ASSERT_FALSE(before.hasWal);
    // Two attempts, so the second cannot be helped by anything the first left behind.
    for (int i = 0; i < 2; ++i) {
        try {
            Database::open(version2());
            ADD_FAILURE() << "opened a newer file";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
            EXPECT_EQ(e.file, file());
        }
        // Equal states include the same -wal and -shm presence, so not even companion files may
        // appear.
        EXPECT_EQ(FileState::of(file()), before);
    }

    // Also while another program holds committed pages in the write-ahead log.
    RawDb holder(file());
    // With automatic checkpoints off, the committed insert stays in the -wal file while holder is
    // open.
    holder.exec("PRAGMA wal_autocheckpoint = 0; INSERT INTO Extra (y) VALUES (9)");
    const FileState withLog = FileState::of(file());
    ASSERT_TRUE(withLog.hasWal);
    EXPECT_THROW(Database::open(version2()), Error);
    EXPECT_EQ(FileState::of(file()).main, withLog.main);
    // Neither the main file nor the committed log may change.
    EXPECT_EQ(FileState::of(file()).wal, withLog.wal);
}

TEST_F(MigrationTest, NonDatabaseFilesAreNeverModified) {
    struct Case {
        const char* what;
        std::string content;
    };
    // Giving the length 16 keeps the literal's trailing NUL in the string; 200 bytes of 0x7f
    // follow.
    std::string fakeHeader("SQLite format 3\0", 16);
    fakeHeader += std::string(200, '\x7f');
    const Case cases[] = {
        {"text", "these are not the pages you are looking for\n"},
        {"short zeros", std::string(50, '\0')},
        {"right magic, garbage header", fakeHeader},
        {"long zeros", std::string(8192, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its own content to a fresh file.
        std::filesystem::remove(file());
        {
            std::ofstream out(file(), std::ios::binary);
            out << c.content;
        }
        const FileState before = FileState::of(file());
        try {
            Database::open(version2());
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.file, file()) << e.what();
            EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(FileState::of(file()), before);
        // No rollback journal may be created either.
        EXPECT_FALSE(std::filesystem::exists(file().string() + "-journal"));
    }
}

TEST_F(MigrationTest, WhatIsNotARegularFileIsNeverOpenedAndNothingIsCreatedThroughALink) {
    const std::filesystem::path target = dir / "target.sqlite";
    const struct {
        const char* what;
        // Creates the thing under test at the database path, given the path a link may point to.
        void (*place)(const std::filesystem::path& file, const std::filesystem::path& target);
        const char* mention;
    } cases[] = {
        // Reading a FIFO's header would wait for a writer for ever.
        {"a FIFO", [](const auto& file, const auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "not a regular file"},
        {"a directory", [](const auto& file, const auto&) { std::filesystem::create_directory(file); },
         "not a regular file"},
        // SQLite would create the link's target, wherever it points.
        {"a link to nothing", [](const auto& file, const auto& target) { std::filesystem::create_symlink(target, file); },
         "symbolic link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all, because the previous case may have left a directory.
        std::filesystem::remove_all(file());
        c.place(file(), target);
        // Both read-write and read-only opens must refuse.
        for (const bool readOnly : {false, true}) {
            Configuration config = version2();
            config.readOnly = readOnly;
            try {
                Database::open(config);
                ADD_FAILURE() << "opened";
            } catch (const Error& e) {
                EXPECT_EQ(e.file, file()) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
            }
        }
        // Nothing may be created at the link's target.
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(std::filesystem::exists(file().string() + "-wal"));
    }
    // A link to a database is followed, as SQLite follows it.
    std::filesystem::remove_all(file());
    writeVersion1();
    std::filesystem::rename(file(), target);
    std::filesystem::create_symlink(target, file());
    // The link is followed and the real file's four items are read.
    EXPECT_EQ(Database::open(version1()).dynamicObjects("Item").count(), 4u);
}

TEST_F(MigrationTest, AFileFromAnotherProgramAtAnOlderVersionIsMigrated) {
    // A version-1 file written with plain SQL, as the storage format document describes it.
    {
        RawDb raw(file());
        // This file has no oldTag column and no "Item.parts" table; count is NULL and main links
        // to Part key 5.
        raw.exec(R"(
            PRAGMA journal_mode = WAL;
            CREATE TABLE "Part" ("_key" INTEGER PRIMARY KEY, "label" TEXT NOT NULL);
            CREATE TABLE "Item" ("_key" INTEGER PRIMARY KEY, "name" TEXT NOT NULL, "count" INTEGER,
                "checked" BOOLEAN NOT NULL, "kind" INTEGER NOT NULL,
                "main" LINK REFERENCES "Part"("_key") ON DELETE SET NULL);
            CREATE TABLE "Item.tags" ("owner" INTEGER NOT NULL REFERENCES "Item"("_key") ON DELETE CASCADE,
                "position" INTEGER NOT NULL, "value" TEXT NOT NULL, PRIMARY KEY ("owner", "position"));
            INSERT INTO "Part" VALUES (5, 'five');
            INSERT INTO "Item" VALUES (1, 'x', NULL, 1, 3, 5);
            INSERT INTO "Item.tags" VALUES (1, 0, 'first'), (1, 1, 'second');
            PRAGMA user_version = 1;
        )");
    }
    auto db = Database::open(version2([](Migration& m, std::uint64_t old) {
        EXPECT_EQ(old, 1u);
        m.renameProperty("Item", "checked", "isAvailable");
    }));
    const auto x = db.object<v2::Item>("x");
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->isAvailable);
    // The NULL count of this file becomes 0 after migrating.
    EXPECT_EQ(x->count, 0);
    EXPECT_EQ(x->tags, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(x->parts.empty());  // the list table did not exist: a new, empty list
    EXPECT_EQ(db.resolve(x->main)->label, "five");
}

}  // namespace
}  // namespace objectstore_test
