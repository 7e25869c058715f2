#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/objectstore/Database.h"
#include "tests/objectstore/TestClasses.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

using objectstore::Configuration;
using objectstore::Database;

class ConcurrencyTest : public ::testing::Test {
  protected:
    Configuration config(const std::filesystem::path& f) const {
        Configuration c;
        c.fileURL = f;
        c.schemaVersion = 1;
        c.schema = objectstore::schemaOf<Person, Pet, Note>();
        return c;
    }
    std::filesystem::path file() const { return dir / "default.sqlite"; }
    static Pet pet(int i) {
        Pet p;
        p.name = "pet" + std::to_string(i);
        return p;
    }
    TempDir dir;
};

TEST_F(ConcurrencyTest, ReadersSeeTheLastCommitWhileAnotherConnectionWrites) {
    auto writer = Database::open(config(file()));
    auto reader = Database::open(config(file()));
    writer.beginWrite();
    auto p = pet(1);
    writer.add(p);
    EXPECT_EQ(reader.objects<Pet>().count(), 0u);  // no waiting, no error: the uncommitted write is invisible
    EXPECT_EQ(writer.objects<Pet>().count(), 1u);
    writer.commitWrite();
    EXPECT_EQ(reader.objects<Pet>().count(), 1u);
}

TEST_F(ConcurrencyTest, OpeningAndVerifyingWhileAnotherProgramHoldsTheWriteLock) {
    { auto db = Database::open(config(file())); }
    // A schema this process has not verified the file against yet (it differs in an initial value only,
    // which is not stored): the full check runs.
    Configuration c = config(file());
    c.schema.classes[1].properties[1].initialValue = objectstore::Value("dog");
    RawDb other(file());
    other.exec("BEGIN IMMEDIATE; INSERT INTO Pet (name) VALUES ('held')");
    auto db = Database::open(c);
    EXPECT_EQ(db.objects<Pet>().count(), 0u);
    other.exec("COMMIT");
    EXPECT_EQ(db.objects<Pet>().count(), 1u);
}

TEST_F(ConcurrencyTest, AThreadWritesWhileAnotherOpensPerCallAndReads) {
    { auto db = Database::open(config(file())); }
    std::atomic<bool> done = false;
    std::atomic<int> written = 0;
    std::string writerError;
    std::thread writer([&] {
        try {
            auto db = Database::open(config(file()));  // its own handle, confined to this thread
            for (int i = 0; i < 150; ++i) {
                db.write([&] {
                    auto p = pet(i);
                    db.add(p);
                    if (i % 10 == 0) db.remove(db.objects<Pet>().first().value());
                });
                ++written;
            }
        } catch (const std::exception& e) {
            writerError = e.what();
        }
        done = true;
    });
    int reads = 0;
    std::size_t last = 0;
    while (!done || reads < 20) {
        auto db = Database::open(config(file()));
        const auto pets = db.objects<Pet>();
        const std::size_t n = pets.count();
        EXPECT_GE(n + 15, last);  // commits only add (one removal per ten)
        last = n;
        for (const Pet& p : pets.prefix(3)) EXPECT_FALSE(p.name.empty());
        ++reads;
    }
    writer.join();
    EXPECT_EQ(writerError, "");
    EXPECT_EQ(written, 150);
    EXPECT_EQ(Database::open(config(file())).objects<Pet>().count(), 150u - 15u);
}

}  // namespace
}  // namespace objectstore_test
