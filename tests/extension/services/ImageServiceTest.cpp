/*
 * Tests how the image service turns a remote image URL into a local PNG file name and reads that
 * file from the image container. It also covers the shared instance and its avatar subject,
 * CurrentValueSubject delivery, the loader cancelling on destruction, and AvatarFormat equality.
 * Name derivation is tested as a pure function. File reading uses the ContainerTest fixture, which
 * writes real files before widgetImage is asked for them. A URL whose derived name is absent, or
 * whose file is missing, undecodable or a directory, is expected to give a null image.
 */
#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/AsyncImageLoader.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/AvatarFormat.h"
#include "tests/extension/views/ViewTestSupport.h"

namespace wotd {
namespace {

using testing::pngBytes;

// Throws instead of returning an optional, so a mistyped address in a case table fails the test
// loudly.
foundation::URL url(const std::string& text) {
    auto parsed = foundation::URL::parse(text);
    if (!parsed) throw std::runtime_error("bad test URL " + text);
    return *parsed;
}

// Per these cases, only the component before the last is used: '-' becomes '_', percent escapes
// are decoded, and "_widget.png" is always appended. The last component is ignored and so is a
// trailing slash. For example, /a/b-c/widget takes "b-c", makes "b_c" and gives "b_c_widget.png".
TEST(ImageService, FileNameIsTheComponentBeforeTheLast) {
    struct Case {
        std::string address;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases = {
        {"https://cdn.example.com/a/b-c/widget", "b_c_widget.png"},
        {"https://cdn.example.com/a/b/c/d-e", "c_widget.png"},
        {"https://cdn.example.com/images/3f2a-11b0/widget", "3f2a_11b0_widget.png"},
        {"https://cdn.example.com/images/--x--/widget/", "__x___widget.png"},
        {"https://cdn.example.com/a/b%20c/widget", "b c_widget.png"},
        {"https://cdn.example.com/a/...-/widget", "...__widget.png"},
        // Fewer than two components after the root.
        {"https://cdn.example.com/widget", std::nullopt},
        {"https://cdn.example.com/", std::nullopt},
        {"https://cdn.example.com", std::nullopt},
        // Components that would leave the container or cut the name short.
        {"https://cdn.example.com/a/../widget", std::nullopt},
        {"https://cdn.example.com/a/%2E%2E/widget", std::nullopt},
        {"https://cdn.example.com/a/./widget", std::nullopt},
        {"https://cdn.example.com/a/..%2Fsecret/widget", std::nullopt},
        {"https://cdn.example.com/a/x%2Fy/widget", std::nullopt},
        {"https://cdn.example.com/a/x%00y/widget", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageService::widgetImageFileName(url(c.address)), c.name) << c.address;
}

class ImageServiceFiles : public testing::ContainerTest {};

TEST_F(ImageServiceFiles, ReadsTheNamedFileFromTheImageContainer) {
    // The name matches the one derived from the URL below. The 40x20 image's first ARGB pixel is
    // read back below.
    writeFile(imageContainer() / "b_c_widget.png", pngBytes(40, 20, 0xff336699));
    const auto image = ImageService::shared().widgetImage(url("https://cdn.example.com/a/b-c/widget"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 20);
    EXPECT_EQ(image->argb.front(), 0xff336699u);

    // Scaled down to fit the box while decoding.
    const auto small = ImageService::shared().widgetImage(url("https://cdn.example.com/a/b-c/widget"),
                                                          ui::DecodeTarget{10, 10});
    // A 10x10 box keeps the 2:1 ratio: 40x20 scaled by 10/40 gives 10x5, so the width limits the
    // size and the height follows.
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 10);
    EXPECT_EQ(small->height, 5);
}

TEST_F(ImageServiceFiles, AnythingElseGivesNoImage) {
    writeFile(imageContainer() / "junk_widget.png",
              {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // A directory carrying the derived name also counts as no image.
    std::filesystem::create_directories(imageContainer() / "dir_widget.png");
    // A decodable file one level above the container, where "../secret" would lead.
    writeFile(root() / "secret_widget.png", pngBytes(4, 4, 0xff000000));
    // Both files decode, so the nulls below for the %2F addresses come from the name being
    // refused, which widgetImageFileName does, and not from a decode failure.
    writeFile(root() / "other" / "x_widget.png", pngBytes(4, 4, 0xff000000));

    const std::vector<std::string> addresses = {
        "https://cdn.example.com/a/missing/widget",
        "https://cdn.example.com/a/junk/widget",
        "https://cdn.example.com/a/dir/widget",
        "https://cdn.example.com/a/..%2Fsecret/widget",
        "https://cdn.example.com/a/..%2Fother%2Fx/widget",
    };
    for (const auto& address : addresses)
        EXPECT_EQ(ImageService::shared().widgetImage(url(address)), nullptr) << address;
    EXPECT_EQ(ImageService::shared().widgetImage(std::nullopt), nullptr);
}

// shared() returns the same object each time. Subscribing delivers the current avatar list at
// once, so seen holds one entry of size 0.
TEST(ImageService, IsOneInstanceWithAnEmptyAvatarList) {
    EXPECT_EQ(&ImageService::shared(), &ImageService::shared());
    std::vector<std::size_t> seen;
    auto subscription = ImageService::shared().avatarsSubject.subscribe(
        [&](const auto& avatars) { seen.push_back(avatars.size()); });
    EXPECT_EQ(seen, std::vector<std::size_t>{0});
    EXPECT_TRUE(ImageService::shared().avatars.empty());
}

TEST(CurrentValueSubject, DeliversTheCurrentValueThenEveryNewOneUntilCancelled) {
    CurrentValueSubject<int> subject(1);
    std::vector<int> seen;
    {
        auto subscription = subject.subscribe([&](int v) { seen.push_back(v); });
        subject.send(2);
        subject.send(3);
    }
    // The subscription was destroyed above, so 4 never reaches seen, yet it still becomes the
    // current value.
    subject.send(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(subject.value(), 4);
}

// Destroying the loader runs the cancel handler once. A later cancel() does not run it again, and
// a loader with no operation is destroyed without effect.
TEST(AsyncImageLoader, CancelsItsOperationWhenDestroyed) {
    int cancels = 0;
    auto operation = std::make_shared<DownloadOperation>([&] { ++cancels; });
    {
        AsyncImageLoader loader;
        loader.operation = operation;
        loader.url = foundation::URL::parse("https://cdn.example.com/a/b/c");
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(operation->isCancelled());
    operation->cancel();
    EXPECT_EQ(cancels, 1);
    { AsyncImageLoader idle; }  // nothing to cancel
}

// Formats compare by kind and, for JPEG, by quality, so jpeg(1) still differs from png().
TEST(AvatarFormat, CarriesTheJpegQuality) {
    EXPECT_EQ(AvatarFormat::jpeg(0.8), AvatarFormat::jpeg(0.8));
    EXPECT_NE(AvatarFormat::jpeg(0.8), AvatarFormat::jpeg(0.5));
    EXPECT_NE(AvatarFormat::jpeg(1), AvatarFormat::png());
    EXPECT_EQ(std::get<AvatarFormat::Jpeg>(AvatarFormat::jpeg(0.7).value).quality, 0.7);
}

}  // namespace
}  // namespace wotd
