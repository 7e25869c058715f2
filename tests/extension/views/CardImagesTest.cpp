/*
 * Tests the widget's card image views, along with the install-version parsing that decides whether
 * a user counts as a new install. The card views draw a widget file or a fetched image. Until the
 * image is revealed, they hide it behind the card face as an overlay and fade it through an
 * opacity node. The background view shows a blurred image only for an opened word. Each view test
 * lays the element out as the large family at 100 x 150 points and scale 2, then inspects the node
 * tree for opacity, overlays, clips, fills, blurs, padding and raster counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/views/InstallVersion.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkBackgroundImage.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkCardImage.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkStateCardImage.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RasterImage.h"
#include "tests/extension/views/ViewStorage.h"
#include "tests/foundation/LocalHttpServer.h"

namespace wotd {
namespace {

using foundation::testing::LocalHttpServer;
using testing::findAll;
using testing::imageNames;
using testing::pngBytes;
using testing::rasterImageCount;

TEST(VersionCode, ThreeDecimalPartsOrNothing) {
    // A version becomes major * 1,000,000 + minor * 1,000 + patch, so 9.10.5 gives 9,010,005.
    // Exactly three parts of plain digits are needed. Leading zeros are accepted. Signs, spaces,
    // empty parts, letters, a missing or extra part, and a major as large as 9999999999 all give
    // nothing.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"9.10.5", 9'010'005},
        {"9.9.0", 9'009'000},
        {"9.11.0", 9'011'000},
        {"10.0.0", 10'000'000},
        {"0.0.0", 0},
        {"9.10.05", 9'010'005},
        {"9.10", std::nullopt},
        {"9.10.5.1", std::nullopt},
        {"", std::nullopt},
        {"..", std::nullopt},
        {"9..5", std::nullopt},
        {"9.x.5", std::nullopt},
        {"-9.10.5", std::nullopt},
        {" 9.10.5", std::nullopt},
        {"9.10.5 ", std::nullopt},
        {"9.10.+5", std::nullopt},
        {"9999999999.0.0", std::nullopt},
    };
    for (const auto& [version, code] : cases) EXPECT_EQ(versionCode(version), code) << '"' << version << '"';
}

// Fixture that lays elements out as the large family at 100 x 150 points and scale 2.
class CardImages : public testing::ContainerTest {
  protected:
    ui::Environment environment() const {
        ui::Environment env;
        env.family = "systemLarge";
        env.size = {100, 150};
        env.scale = 2;
        return env;
    }
    ui::LayoutNode draw(const ui::Element& element) const {
        return ui::layout(element, {0, 0, 100, 150}, environment());
    }
    // The default address maps to 42_7_widget.png, the file that addWidgetFile writes.
    WidgetWord word(bool opened, std::string imagePath = "https://cdn.example.com/img/42-7/widget") const {
        WidgetWord w;
        w.lemma = "halcyon";
        w.meaning = "calm and peaceful";
        w.imagePath = std::move(imagePath);
        w.isOpened = opened;
        return w;
    }
    void addWidgetFile() const {
        writeFile(imageContainer() / "42_7_widget.png", pngBytes(20, 30, 0xff3a7bd5));
    }
};

// The opacity of the image card and whether the card face covers it.
struct Shown {
    std::optional<double> opacity;
    bool cover = false;
    // Count of raster images anywhere in the drawn tree.
    int rasters = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Keeps the opacity of the last Opacity node found. cover is set when any overlay node draws
// exactly one named image, cardFace, and nothing else.
Shown shown(const ui::LayoutNode& root) {
    Shown s;
    for (const auto* n : findAll(root, [](const auto& n) { return n.type == "Opacity"; }))
        s.opacity = n->opacity;
    for (const auto* n : findAll(root, [](const auto& n) { return n.role == "overlay"; }))
        s.cover = s.cover || imageNames(*n) == std::vector<std::string>{"cardFace"};
    s.rasters = rasterImageCount(root);
    return s;
}

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{opacity " << (s.opacity ? std::to_string(*s.opacity) : "none") << ", cover " << s.cover
               << ", rasters " << s.rasters << "}";
}

TEST_F(CardImages, CoverFollowsOpenedAnimationInstallAndPosition) {
    struct User {
        const char* name;
        std::optional<std::string> installVersion;  // nullopt: no IdentityUser
        bool newInstall;
    };
    // The users span the new-install cutoff. No user record counts as new, as do 9.11.0 and
    // 10.0.0. 9.9.0 and 9.10.5 do not, and neither does the unparsable 9.10.
    const std::vector<User> users = {
        {"no user", std::nullopt, true}, {"9.9.0", "9.9.0", false},  {"9.10.5", "9.10.5", false},
        {"9.11.0", "9.11.0", true},      {"10.0.0", "10.0.0", true}, {"9.10", "9.10", false},
    };
    // Only the exact value "none" matters below. "None" and a missing value behave like the other
    // animations.
    const std::vector<std::optional<std::string>> animations = {std::nullopt,    "none", "scratch_confetti",
                                                                "auto_confetti", "quiz", "None"};
    for (const auto& user : users) {
        // Each user needs a fresh container, so the fixture is torn down and set up by hand and
        // the widget file is written again.
        TearDown();
        SetUp();
        addWidgetFile();
        if (user.installVersion) testing::addUser(*user.installVersion);
        EXPECT_EQ(isNewInstall(), user.newInstall) << user.name;
        for (const auto& animation : animations) {
            testing::setTodayAnimation(animation);
            for (const bool opened : {false, true}) {
                for (const bool firstWord : {true, false}) {
                    const std::string label =
                        std::string(user.name) + ", animation " + animation.value_or("<missing>") +
                        (opened ? ", opened" : ", unopened") + (firstWord ? ", first" : ", not first");
                    // An opened word is always revealed. An unopened one is revealed only on the
                    // first card of a row, when today's animation is "none" and the user is not a
                    // new install.
                    const bool revealed = opened || (firstWord && animation == "none" && !user.newInstall);
                    // A hidden image is drawn at opacity 0.001 rather than 0, under the card face.
                    // Exactly one raster is drawn either way.
                    const Shown expected{revealed ? 1.0 : 0.001, !revealed, 1};
                    EXPECT_EQ(shown(draw(NetworkStateCardImage{word(opened), 8, false, firstWord}.body(
                                  environment()))),
                              expected)
                        << label;
                    if (firstWord) {  // the plain card behaves like the first card of a row
                        EXPECT_EQ(shown(draw(NetworkCardImage{word(opened), 8}.body(environment()))),
                                  expected)
                            << label;
                    }
                }
            }
        }
    }
}

TEST_F(CardImages, CardFillsTheOfferedSizeClippedToItsCorners) {
    addWidgetFile();
    // The one clip covers the whole 100 x 150 frame with radius 6 and continuous corners. The
    // single raster is the 20-pixel-wide widget file.
    const auto root = draw(NetworkCardImage{word(true), 6}.body(environment()));
    const auto clips = findAll(root, [](const auto& n) { return n.type == "ClipShape"; });
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->frame, (ui::Rect{0, 0, 100, 150}));
    EXPECT_EQ(clips[0]->clipShape, ui::RoundedRectangle(6, ui::CornerStyle::continuous));
    const auto images = findAll(root, [](const auto& n) { return n.image && n.image->raster; });
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->image->raster->width, 20);
}

TEST_F(CardImages, WithoutAnImageTheCardFaceIsDrawnAlone) {
    testing::setTodayAnimation("none");
    testing::addUser("9.9.0");
    for (const bool opened : {false, true}) {
        // In both cases no image is found, so both card views draw only the card face: no raster,
        // no fading opacity and no cover overlay.
        for (const std::string path : {"", "https://cdn.example.com/img/none/widget"}) {
            SCOPED_TRACE(path + (opened ? " opened" : " unopened"));
            for (const auto& root :
                 {draw(NetworkCardImage{word(opened, path), 6}.body(environment())),
                  draw(NetworkStateCardImage{word(opened, path), 6, false, true}.body(environment()))}) {
                EXPECT_EQ(imageNames(root), std::vector<std::string>{"cardFace"});
                EXPECT_EQ(rasterImageCount(root), 0);
                EXPECT_TRUE(findAll(root, [](const auto& n) {
                                return n.type == "Opacity" || n.role == "overlay";
                            }).empty());
            }
        }
    }
}

TEST_F(CardImages, FetchedImageIsDrawnWhenThereIsNoWidgetFile) {
    LocalHttpServer server({{"/img/9-9/widget", {.body = [] {
                                 const auto png = pngBytes(400, 600, 0xffcc5500);
                                 return std::string(png.begin(), png.end());
                             }()}}});
    // No widget file is written here, so the local server is the only source of the image.
    const auto root =
        draw(NetworkCardImage{word(true, server.url("/img/9-9/widget")), 6}.body(environment()));
    const auto images = findAll(root, [](const auto& n) { return n.image && n.image->raster; });
    ASSERT_EQ(images.size(), 1u);
    // Decoded no larger than needed to cover 100 x 150 points at 2x after an aspect fill.
    EXPECT_LE(images[0]->image->raster->height, 450);
    // The 400 x 600 picture has the same 2:3 shape as the 200 x 300 pixel card, so covering it
    // needs a width of at least 200.
    EXPECT_GE(images[0]->image->raster->width, 200);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(CardImages, BackgroundShowsTheBlurredImageOnlyOnceOpened) {
    LocalHttpServer server({{"/img/5-5/widget", {.body = [] {
                                 const auto png = pngBytes(64, 64, 0xff00aa55);
                                 return std::string(png.begin(), png.end());
                             }()}}});
    addWidgetFile();
    const std::string filePath = "https://cdn.example.com/img/42-7/widget";
    const std::string fetchedPath = server.url("/img/5-5/widget");

    // color means the plain WidgetBackground fill is drawn instead of an image. The other fields
    // are the expected blur radius, padding, and whether a darkening overlay is drawn.
    struct Expected {
        bool color;  // "WidgetBackground" only
        std::optional<double> blur;
        std::optional<ui::EdgeInsets> padding;
        bool overlay;
    };
    struct Case {
        const char* name;
        WidgetWord word;
        Expected expected;
    };
    const ui::EdgeInsets outset{-40, -40, -40, -40};
    // Unopened words and an opened word without an image get the plain fill. An opened word with a
    // widget file is blurred at radius 40, with no padding or overlay. A fetched image is blurred
    // at 50, padded by -40 on every side so that it spills 40 points past the frame, and darkened
    // by black at 0.3 alpha in overlay blend mode.
    const std::vector<Case> cases = {
        {"unopened with a file", word(false, filePath), {true, std::nullopt, std::nullopt, false}},
        {"unopened with a fetched image",
         word(false, fetchedPath),
         {true, std::nullopt, std::nullopt, false}},
        {"opened with a file", word(true, filePath), {false, 40, std::nullopt, false}},
        {"opened with a fetched image", word(true, fetchedPath), {false, 50, outset, true}},
        {"opened without an image", word(true, ""), {true, std::nullopt, std::nullopt, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = draw(NetworkBackgroundImage{c.word}.body(environment()));
        const auto schemes = findAll(root, [](const auto& n) { return n.colorScheme.has_value(); });
        ASSERT_FALSE(schemes.empty());
        // Every case forces the light color scheme at its first scheme node.
        EXPECT_EQ(schemes.front()->colorScheme, ui::ColorScheme::light);
        const auto fills = findAll(root, [](const auto& n) { return n.fill && n.fill->token; });
        EXPECT_EQ(!fills.empty() && fills.front()->fill->token == "WidgetBackground", c.expected.color);
        // The plain fill and a raster exclude each other. There is one raster exactly when no
        // WidgetBackground fill is expected.
        EXPECT_EQ(rasterImageCount(root), c.expected.color ? 0 : 1);
        const auto blurs = findAll(root, [](const auto& n) { return n.blurRadius.has_value(); });
        if (c.expected.blur) {
            ASSERT_EQ(blurs.size(), 1u);
            EXPECT_EQ(blurs[0]->blurRadius, c.expected.blur);
            EXPECT_TRUE(blurs[0]->blurOpaque);
        } else {
            EXPECT_TRUE(blurs.empty());
        }
        const auto paddings = findAll(root, [](const auto& n) { return n.padding.has_value(); });
        if (c.expected.padding) {
            ASSERT_EQ(paddings.size(), 1u);
            EXPECT_EQ(paddings[0]->padding, c.expected.padding);
            // The image reaches 40 points past the padded frame on every side.
            const ui::Rect outer = paddings[0]->frame;
            const ui::Rect image = paddings[0]->children.at(0).frame;
            EXPECT_GE(outer.width, 100);
            EXPECT_GE(outer.height, 150);
            EXPECT_LE(image.minX(), outer.minX() - 40);
            EXPECT_LE(image.minY(), outer.minY() - 40);
            EXPECT_GE(image.maxX(), outer.maxX() + 40);
            EXPECT_GE(image.maxY(), outer.maxY() + 40);
        } else {
            EXPECT_TRUE(paddings.empty());
        }
        const auto overlays = findAll(root, [](const auto& n) { return n.role == "overlay"; });
        EXPECT_EQ(overlays.size(), c.expected.overlay ? 1u : 0u);
        if (c.expected.overlay) {
            const auto blends = findAll(*overlays[0], [](const auto& n) { return n.blendMode.has_value(); });
            ASSERT_EQ(blends.size(), 1u);
            EXPECT_EQ(blends[0]->blendMode, ui::BlendMode::overlay);
            const auto shapes = findAll(*overlays[0], [](const auto& n) { return n.shape.has_value(); });
            ASSERT_EQ(shapes.size(), 1u);
            EXPECT_EQ(shapes[0]->shape->color.rgba, (ui::Rgba{0, 0, 0, 0.3}));
        }
    }
}

}  // namespace
}  // namespace wotd
