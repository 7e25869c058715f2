/*
 * Tests how a card image is found for a widget word. A file in the image container is used first;
 * otherwise the word's image address is fetched over HTTP, and the bytes are decoded toward a
 * target size. A local server's request count shows when the network was used, and files written
 * into the ContainerTest container make the file path win. The tests also cover prefetching for a
 * list of words, refusing a file whose declared size would cost too much to decode, and computing
 * a covering decode target from a drawn size and a scale.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/extension/views/ViewTestSupport.h"
#include "tests/foundation/LocalHttpServer.h"
#include "tests/ui/HostileImages.h"

namespace wotd {
namespace {

using foundation::testing::LocalHttpServer;
using testing::pngBytes;

std::string text(const foundation::Data& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Builds a word that carries only a lemma and the given image address, which may be absent.
WidgetWord wordWithImage(std::optional<std::string> imagePath) {
    WidgetWord word;
    word.lemma = "halcyon";
    word.imagePath = std::move(imagePath);
    return word;
}

class CardImageSource : public testing::ContainerTest {};

TEST_F(CardImageSource, FetchesTheAddressWhenThereIsNoWidgetFile) {
    LocalHttpServer server({{"/img/42-7/widget", {.body = text(pngBytes(300, 200, 0xff2266aa))}}});
    // The 60 x 60 target keeps the picture's shape. A 300 x 200 source is 3:2, so a width of 60
    // gives a height of 40.
    const auto image = loadCardImage(wordWithImage(server.url("/img/42-7/widget")), ui::DecodeTarget{60, 60});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->origin, CardImageOrigin::fetched);
    EXPECT_EQ(image->image->width, 60);  // scaled down while decoding
    EXPECT_EQ(image->image->height, 40);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(CardImageSource, TheWidgetFileWinsAndNothingIsFetched) {
    LocalHttpServer server({{"/img/42-7/widget", {.body = text(pngBytes(8, 8, 0xff000000))}}});
    // Here the file name comes from the address path after /img/, with slashes and dashes turned
    // into underscores: /img/42-7/widget gives 42_7_widget.png.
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
    // The first five addresses are refused before any request: absent, empty, unparsable, or with
    // the ftp or file scheme. The last three reach the server and still fail. One body is not an
    // image, one status is 404, and one status is 500 even though its body is a valid PNG.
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

TEST_F(CardImageSource, PrefetchReadsOnlyTheAddressesWithoutAUsableFile) {
    LocalHttpServer server({{"/img/filed/widget", {.body = text(pngBytes(8, 8, 0xff000000))}},
                            {"/img/bare/widget", {.body = text(pngBytes(30, 20, 0xff2266aa))}},
                            {"/img/hostile-header/widget", {.body = text(pngBytes(30, 20, 0xffaa6622))}}});
    // "filed" has a usable file, so its address is skipped. "hostile-header" has a file that will
    // be refused, so its address is still fetched. Only "bare" and "hostile-header" reach the
    // server, which is two requests.
    writeFile(imageContainer() / "filed_widget.png", pngBytes(12, 6, 0xffffffff));
    // A few hundred bytes that declare a progressive 8192 x 4882 picture: some 230 MB to decode.
    writeFile(imageContainer() / "hostile_header_widget.png", ui::testing::progressiveJpegHeader(8192, 4882));
    const std::vector<WidgetWord> words = {wordWithImage(server.url("/img/filed/widget")),
                                           wordWithImage(server.url("/img/bare/widget")),
                                           wordWithImage(server.url("/img/hostile-header/widget"))};
    prefetchCardImages(words);
    EXPECT_EQ(server.requests(), 2);

    ::testing::internal::CaptureStderr();
    std::vector<CardImageOrigin> origins;
    // Drawing twice shows that the refusal is reported only once and that no draw after the
    // prefetch reaches the server. Only the first round's origins are recorded.
    for (int round = 0; round < 2; ++round)
        for (const WidgetWord& word : words) {
            const auto image = loadCardImage(word, ui::DecodeTarget{10, 10});
            ASSERT_TRUE(image) << *word.imagePath;
            if (round == 0) origins.push_back(image->origin);
        }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(origins,
              (std::vector{CardImageOrigin::file, CardImageOrigin::fetched, CardImageOrigin::fetched}));
    EXPECT_EQ(server.requests(), 2) << "the prefetched bodies were used";
    // The refused file is reported once, however often it is drawn.
    EXPECT_EQ(
        log,
        "[warning] hostile_header_widget.png: 8192 x 4882 image needs about 229 MB to decode, over the 12 MB "
        "budget; drawn without it\n");
}

TEST(CardDecodeTarget, CoversTheDrawnPixels) {
    using ui::DecodeFit;
    using ui::DecodeTarget;
    const auto cover = [](int w, int h) { return DecodeTarget{w, h, DecodeFit::cover}; };
    // The target is the drawn size times the scale, rounded up. 80 x 3 = 240, and 123.2 x 3 =
    // 369.6 becomes 370. For the next case, 101.92 x 2 = 203.84 becomes 204.
    EXPECT_EQ(coveringDecodeTarget({80, 123.2}, 3), std::optional(cover(240, 370)));
    EXPECT_EQ(coveringDecodeTarget({101.92, 186}, 2), std::optional(cover(204, 372)));
    EXPECT_EQ(coveringDecodeTarget({100, 100}, 2), std::optional(cover(200, 200)));
    // 3000 x 3 = 9000 is capped at 4096 on that side, while the other side stays at 100 x 3 = 300.
    EXPECT_EQ(coveringDecodeTarget({3000, 100}, 3), std::optional(cover(4096, 300)));
    // 0.1 x 1 rounds up to one pixel rather than to zero.
    EXPECT_EQ(coveringDecodeTarget({0.1, 0.1}, 1), std::optional(cover(1, 1)));
    // A zero or infinite side, or a zero scale, gives no target at all.
    EXPECT_EQ(coveringDecodeTarget({0, 100}, 3), std::nullopt);
    EXPECT_EQ(coveringDecodeTarget({ui::infinity, 100}, 3), std::nullopt);
    EXPECT_EQ(coveringDecodeTarget({100, 100}, 0), std::nullopt);
}

}  // namespace
}  // namespace wotd
