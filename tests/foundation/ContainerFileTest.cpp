#include "platform/foundation/ContainerFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/RegularFile.h"
#include "tests/foundation/FoundationTestSupport.h"

using foundation::ContainerFile;
using foundation::RegularFile;
using foundation::testing::TempDir;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A container with one of everything a name in it can be, and a folder beside it.
class ContainerFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        write(container / "file.sqlite", "inside");
        write(outside / "secret.sqlite", "outside");
        fs::create_directories(container / "Library" / "Preferences");
        ASSERT_EQ(::mkfifo((container / "fifo").c_str(), 0600), 0);
        fs::create_symlink("file.sqlite", container / "link-inside");
        fs::create_symlink(outside / "secret.sqlite", container / "link-outside");
        fs::create_symlink(outside / "made-through-link.sqlite", container / "link-to-nothing");
        fs::create_symlink(outside, container / "folder-outside");
        fs::create_symlink(outside / "no-folder", container / "folder-to-nothing");
    }

    TempDir dir;
    const fs::path container = dir.path() / "group";
    const fs::path outside = dir.path() / "elsewhere";
};

}  // namespace

TEST_F(ContainerFileTest, NamesResolveToRegularFilesOnlyInsideTheContainer) {
    using Kind = ContainerFile::Kind;
    const fs::path real = fs::canonical(container);
    const struct {
        std::string relative;
        Kind kind;
        fs::path realPath;
    } cases[] = {
        {"file.sqlite", Kind::regular, real / "file.sqlite"},
        {"link-inside", Kind::regular, real / "file.sqlite"},
        {"Library/../file.sqlite", Kind::regular, real / "file.sqlite"},
        {"new.sqlite", Kind::missing, real / "new.sqlite"},
        {"Library/Preferences/new.sqlite", Kind::missing, real / "Library/Preferences/new.sqlite"},
        {"Library/Caches/deeper/new.sqlite", Kind::missing, real / "Library/Caches/deeper/new.sqlite"},
        {"fifo", Kind::notRegular, {}},
        {"Library", Kind::notRegular, {}},
        {"file.sqlite/below", Kind::notRegular, {}},
        {"link-outside", Kind::outside, {}},
        {"folder-outside/secret.sqlite", Kind::outside, {}},
        {"folder-outside/new.sqlite", Kind::outside, {}},
        {"../elsewhere/secret.sqlite", Kind::outside, {}},
        {"/etc/passwd", Kind::outside, {}},
        {"", Kind::outside, {}},
        {".", Kind::outside, {}},
        {"link-to-nothing", Kind::danglingLink, {}},
        {"folder-to-nothing/new.sqlite", Kind::danglingLink, {}},
    };
    for (const auto& c : cases) {
        const ContainerFile file = ContainerFile::resolve(container, c.relative);
        EXPECT_EQ(file.kind, c.kind) << c.relative << ": " << ContainerFile::describe(file.kind);
        EXPECT_EQ(file.realPath, c.realPath) << c.relative;
    }
    EXPECT_EQ(ContainerFile::resolve(dir.path() / "no-such-container", "file.sqlite").kind, Kind::outside);
    EXPECT_FALSE(fs::exists(outside / "made-through-link.sqlite"));
}

TEST_F(ContainerFileTest, RegularFilesAreReadAndNothingElseIsWaitedFor) {
    EXPECT_EQ(RegularFile::contents(container / "link-inside", 100),
              foundation::Data({'i', 'n', 's', 'i', 'd', 'e'}));
    EXPECT_EQ(RegularFile::contents(container / "file.sqlite", 6)->size(), 6u);
    EXPECT_FALSE(RegularFile::contents(container / "file.sqlite", 5)) << "larger than the limit";
    // A FIFO without a writer would block a plain open for ever.
    EXPECT_FALSE(RegularFile::open(container / "fifo"));
    EXPECT_FALSE(RegularFile::contents(container / "fifo", 100));
    EXPECT_FALSE(RegularFile::open(container / "Library"));
    EXPECT_FALSE(RegularFile::open(container / "link-to-nothing"));
    EXPECT_FALSE(RegularFile::open(container / "missing"));

    const auto opened = RegularFile::open(container / "file.sqlite");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size(), 6u);
    EXPECT_EQ(opened->read(2), foundation::Data({'i', 'n'}));
    EXPECT_EQ(opened->read(100)->size(), 6u) << "a shorter file gives what it has";
}
