// A file opened again in the same process is read through a connection kept from the previous open. Whatever
// happened to the file in between, the next open must see the file as it is now, exactly as a fresh
// connection would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/objectstore/Database.h"
#include "tests/objectstore/TestClasses.h"
#include "tests/objectstore/TestSupport.h"

namespace objectstore_test {
namespace {

namespace fs = std::filesystem;
using objectstore::Configuration;
using objectstore::Database;
using objectstore::Error;

class KeptConnectionTest : public ::testing::Test {
  public:  // the cases below change the file through these
    Configuration config(const fs::path& file) const {
        Configuration c;
        c.fileURL = file;
        c.schemaVersion = 1;
        c.schema = objectstore::schemaOf<Person, Pet, Note>();
        return c;
    }
    fs::path file() const { return dir / "default.sqlite"; }

    // A file at version 1 holding `count` pets named prefix0, prefix1, ...
    void writePets(const fs::path& file, int count, const std::string& prefix) const {
        auto db = Database::open(config(file));
        db.write([&] {
            for (int i = 0; i < count; ++i) {
                Pet p;
                p.name = prefix + std::to_string(i);
                db.add(p);
            }
        });
    }

    // The names of the pets as the object store reads them now, or "error: ..." when opening fails.
    std::string petsNow() const {
        try {
            auto db = Database::open(config(file()));
            std::string names;
            for (const auto& p : db.objects<Pet>()) names += p.name + " ";
            return names;
        } catch (const Error& e) {
            return std::string("error: ") + e.what();
        }
    }

    TempDir dir;
};

TEST_F(KeptConnectionTest, TheNextOpenSeesTheFileAsItIsNow) {
    struct Case {
        const char* what;
        std::function<void(KeptConnectionTest&)> change;
        std::string expected;  // the pets read afterwards, or the start of an error's message part
    };
    const Case cases[] = {
        {"another program adds a row", [](KeptConnectionTest& t) {
             RawDb(t.file()).exec("INSERT INTO Pet (name) VALUES ('c')");
         },
         "a0 a1 c "},
        {"the file is replaced by another database (renamed over it)",
         [](KeptConnectionTest& t) {
             t.writePets(t.dir / "other.sqlite", 3, "b");
             fs::rename(t.dir / "other.sqlite", t.file());
         },
         "b0 b1 b2 "},
        {"the file and its companions are deleted", [](KeptConnectionTest& t) {
             for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(t.file().string() + suffix);
         },
         ""},
        {"the file is overwritten in place with bytes that are no database",
         [](KeptConnectionTest& t) {
             std::ofstream out(t.file(), std::ios::binary | std::ios::trunc);
             out << std::string(8192, 'x');
         },
         "error: "},
        {"another program stores a newer version", [](KeptConnectionTest& t) {
             RawDb(t.file()).exec("PRAGMA user_version = 2");
         },
         "error: "},
        {"another program changes a class at the same version", [](KeptConnectionTest& t) {
             RawDb(t.file()).exec("ALTER TABLE Pet ADD COLUMN extra TEXT");
         },
         "error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file().string() + suffix);
        writePets(file(), 2, "a");
        ASSERT_EQ(petsNow(), "a0 a1 ");  // a read leaves its connection kept
        c.change(*this);
        const std::string now = petsNow();
        if (c.expected == "error: ") {
            EXPECT_EQ(now.rfind(c.expected, 0), 0u) << now;
            EXPECT_NE(now.find(file().string()), std::string::npos) << now;
        } else {
            EXPECT_EQ(now, c.expected);
        }
    }
}

TEST_F(KeptConnectionTest, ANewerFileSeenThroughAKeptConnectionIsLeftAsItIs) {
    writePets(file(), 2, "a");
    ASSERT_EQ(petsNow(), "a0 a1 ");
    RawDb other(file());
    other.exec("PRAGMA wal_autocheckpoint = 0; INSERT INTO Pet (name) VALUES ('n'); PRAGMA user_version = 2");
    const auto main = fileBytes(file());
    const auto log = fileBytes(file().string() + "-wal");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(petsNow().find("newer"), std::string::npos);
    EXPECT_EQ(fileBytes(file()), main);
    EXPECT_EQ(fileBytes(file().string() + "-wal"), log);
}

TEST_F(KeptConnectionTest, AWriteLeavesNoLogBehindOnceEveryHandleIsClosed) {
    writePets(file(), 1, "a");
    {
        // A reader and a writer at once: the reader's connection is kept when it closes first.
        auto reader = Database::open(config(file()));
        auto writer = Database::open(config(file()));
        EXPECT_EQ(reader.objects<Pet>().count(), 1u);
        Pet p;
        p.name = "b";
        writer.write([&] { writer.add(p); });
    }
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    EXPECT_FALSE(fs::exists(file().string() + "-shm"));
    EXPECT_EQ(petsNow(), "a0 b ");
}

}  // namespace
}  // namespace objectstore_test
