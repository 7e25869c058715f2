#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/extension/views/ViewTestSupport.h"
#include "tests/foundation/LocalHttpServer.h"

namespace wotd {
namespace {

using foundation::testing::LocalHttpServer;
using testing::pngBytes;

std::string text(const foundation::Data& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

WidgetWord wordWithImage(std::optional<std::string> imagePath) {
    WidgetWord word;
    word.lemma = "halcyon";
    word.imagePath = std::move(imagePath);
    return word;
}

class CardImageSource : public testing::ContainerTest {};

TEST_F(CardImageSource, FetchesTheAddressWhenThereIsNoWidgetFile) {
    LocalHttpServer server({{"/img/42-7/widget", {.body = text(pngBytes(300, 200, 0xff2266aa))}}});
    const auto image = loadCardImage(wordWithImage(server.url("/img/42-7/widget")), std::pair{60, 60});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->origin, CardImageOrigin::fetched);
    EXPECT_EQ(image->image->width, 60);  // scaled down while decoding
    EXPECT_EQ(image->image->height, 40);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(CardImageSource, TheWidgetFileWinsAndNothingIsFetched) {
    LocalHttpServer server({{"/img/42-7/widget", {.body = text(pngBytes(8, 8, 0xff000000))}}});
    writeFile(imageContainer() / "42_7_widget.png", pngBytes(12, 6, 0xffffffff));
    const auto image = loadCardImage(wordWithImage(server.url("/img/42-7/widget")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->origin, CardImageOrigin::file);
    EXPECT_EQ(image->image->width, 12);
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(CardImageSource, NoImageFromEitherSourceGivesNothing) {
    LocalHttpServer server({
        {"/img/a/junk", {.body = "<html>not an image</html>"}},
        {"/img/a/gone", {.status = 404, .body = ""}},
        {"/img/a/error", {.status = 500, .body = text(pngBytes(4, 4, 0xff000000))}},
    });
    struct Case {
        std::optional<std::string> imagePath;
        int requests;  // reads of the server expected
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0},
        {"", 0},
        {"not an address", 0},
        {"ftp://127.0.0.1/img/a/widget", 0},
        {"file:///etc/img/passwd", 0},
        {server.url("/img/a/junk"), 1},
        {server.url("/img/a/gone"), 1},
        {server.url("/img/a/error"), 1},
    };
    for (const auto& c : cases) {
        const int before = server.requests();
        EXPECT_FALSE(loadCardImage(wordWithImage(c.imagePath))) << c.imagePath.value_or("<absent>");
        EXPECT_EQ(server.requests() - before, c.requests) << c.imagePath.value_or("<absent>");
    }
}

TEST(CardDecodeBox, CoversTheDrawnSizeAfterAFill) {
    // A 80 x 123.2 card at 3x: the longer side 369.6 px, stretched by the aspect 1.54.
    EXPECT_EQ(coveringDecodeBox({80, 123.2}, 3), (std::pair{570, 570}));
    EXPECT_EQ(coveringDecodeBox({100, 100}, 2), (std::pair{200, 200}));
    EXPECT_EQ(coveringDecodeBox({3000, 100}, 3), (std::pair{4096, 4096}));
    EXPECT_EQ(coveringDecodeBox({0, 100}, 3), std::nullopt);
    EXPECT_EQ(coveringDecodeBox({ui::infinity, 100}, 3), std::nullopt);
}

}  // namespace
}  // namespace wotd
