/*
 * Checks read transactions. Database::read runs its block against one snapshot, even while another
 * connection commits. A ReadScope makes databases opened inside it read one state, and keeps
 * writes out, until it ends. A read inside read reuses the outer snapshot. A read inside a write
 * sees the write's uncommitted objects. Each test opens connections to one file in a temporary
 * directory and counts Pet objects.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "platform/objectstore/Database.h"
#include "platform/objectstore/Error.h"
#include "platform/objectstore/ReadScope.h"
#include "tests/objectstore/TestClasses.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

using objectstore::Configuration;
using objectstore::Database;

class ReadTransactionTest : public ::testing::Test {
  protected:
    Configuration config() const {
        Configuration c;
        // Every connection a test opens uses this path, so they all share one file.
        c.fileURL = dir / "default.sqlite";
        c.schemaVersion = 1;
        c.schema = objectstore::schemaOf<Person, Pet, Note>();
        return c;
    }
    static void addPet(Database& db, const std::string& name) {
        Pet p;
        p.name = name;
        db.write([&] { db.add(p); });
    }
    TempDir dir;
};

TEST_F(ReadTransactionTest, ReadsInsideOneBlockSeeOneStateWhileAnotherConnectionCommits) {
    auto reader = Database::open(config());
    auto writer = Database::open(config());
    addPet(writer, "before");
    const auto seen = reader.read([&](const Database& db) {
        const std::size_t first = db.objects<Pet>().count();
        addPet(writer, "during");  // commits while the reader holds its snapshot
        // A nested read reuses the outer snapshot and still counts 1.
        const std::size_t nested = db.read([&] { return db.objects<Pet>().count(); });
        return std::tuple(first, db.objects<Pet>().count(), nested,
                          db.objects<Pet>().where("name", "during").empty());
    });
    EXPECT_EQ(seen, std::tuple(std::size_t{1}, std::size_t{1}, std::size_t{1}, true));
    // After the block the reader sees the commit made during it.
    EXPECT_EQ(reader.objects<Pet>().count(), 2u);  // the block's end released the snapshot
}

TEST_F(ReadTransactionTest, OpensInsideAReadScopeReadOneStateUntilTheScopeEnds) {
    auto writer = Database::open(config());
    addPet(writer, "before");
    {
        objectstore::ReadScope scope;
        const auto first = Database::open(config());
        EXPECT_EQ(first.objects<Pet>().count(), 1u);
        addPet(writer, "during");  // another connection commits between two reads of the scope
        {
            objectstore::ReadScope inner;
            // A scope opened inside another still reads the outer scope's state.
            EXPECT_EQ(Database::open(config()).objects<Pet>().count(), 1u);
        }
        // The inner scope's end leaves the outer one's transaction open.
        auto later = Database::open(config());
        EXPECT_TRUE(later.objects<Pet>().where("name", "during").empty());
        // Writing through a connection opened inside the scope must fail.
        EXPECT_THROW(addPet(later, "inside"), objectstore::Error);
    }
    EXPECT_EQ(Database::open(config()).objects<Pet>().count(), 2u);
    auto after = Database::open(config());
    addPet(after, "after");  // no transaction of the scope is left open
    // The writer sees before, during and after.
    EXPECT_EQ(writer.objects<Pet>().count(), 3u);
}

TEST_F(ReadTransactionTest, NoWriteBeginsInsideAndTheBlockEndsTheTransactionWhenItThrows) {
    auto db = Database::open(config());
    // beginWrite inside a read throws, and no write transaction is left open.
    EXPECT_THROW(db.read([&] { db.beginWrite(); }), objectstore::Error);
    EXPECT_FALSE(db.isInWriteTransaction());
    // The exception passes through read unchanged, and the read transaction still ends.
    EXPECT_THROW(db.read([] { throw std::runtime_error("reader failed"); }), std::runtime_error);
    addPet(db, "after");  // would fail if a read transaction were still open
    EXPECT_EQ(db.objects<Pet>().count(), 1u);
}

TEST_F(ReadTransactionTest, InsideAWriteTheBlockSeesTheUncommittedWrite) {
    auto db = Database::open(config());
    db.write([&] {
        Pet p;
        p.name = "pending";
        db.add(p);
        // The read runs inside the write and counts the uncommitted pet.
        EXPECT_EQ(db.read([&] { return db.objects<Pet>().count(); }), 1u);
        Pet q;
        q.name = "still writable";
        db.add(q);
    });
    EXPECT_EQ(db.objects<Pet>().count(), 2u);
}

}  // namespace
}  // namespace objectstore_test
