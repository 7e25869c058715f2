#include "platform/ui/PangoText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/ui/Assets.h"

namespace ui {
namespace {

const PangoText& text() {
    static const PangoText instance(std::string(WOTD_ASSET_DIR) + "/fonts");
    return instance;
}

TextParagraph paragraph(std::string s, Font font = Font::system(15)) {
    TextParagraph p;
    p.runs.push_back(ResolvedTextRun{.text = std::move(s), .font = font, .color = {0, 0, 0, 1}});
    return p;
}

const std::string longText =
    "The quick brown fox jumps over the lazy dog while the cat watches from the warm windowsill.";

TEST(PangoText, FontsResolveToTheShippedFaces) {
    struct Case {
        Font font;
        bool italic;
        std::string family;
    };
    const Case cases[] = {
        {Font::system(15), false, "Inter"},
        {Font::system(15, FontWeight::semibold), false, "Inter"},
        {Font::system(15, FontWeight::bold), true, "Inter"},
        {Font::system(13, FontWeight::bold, FontDesign::rounded), false, "Quicksand"},
        {Font::custom("Charter-Bold", 28), false, "Charter"},
        {Font::custom("Charter-Roman", 17), false, "Charter"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text().resolvedFamily(c.font, c.italic), c.family)
            << (c.font.name ? *c.font.name : "system") << " " << c.font.size;
    }
}

TEST(PangoText, WrapsAtTheProposedWidth) {
    const TextMeasurement ideal = text().measure(paragraph(longText), {});
    EXPECT_EQ(ideal.lineCount, 1);
    EXPECT_GT(ideal.size.width, 300);

    const TextMeasurement wrapped = text().measure(paragraph(longText), {150, std::nullopt});
    EXPECT_GT(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.size.width, 150);
    EXPECT_FALSE(wrapped.truncated);
    EXPECT_NEAR(wrapped.size.height, wrapped.lineCount * ideal.size.height, 1);
}

TEST(PangoText, LineLimitCutsTheText) {
    TextParagraph p = paragraph(longText);
    p.lineLimit = 2;
    const TextMeasurement m = text().measure(p, {150, std::nullopt});
    EXPECT_TRUE(m.truncated);
    EXPECT_EQ(m.lineCount, 2);
    EXPECT_EQ(m.maxLines, 2);
    EXPECT_LE(m.size.width, 150);
}

TEST(PangoText, TheEllipsisNeverFollowsASpace) {
    // Every width cuts somewhere else; some cuts fall right after a space between words.
    int cutAfterWords = 0;
    for (const int lines : {1, 2}) {
        for (double width = 40; width <= 220; width += 0.5) {
            TextParagraph p = paragraph("support for every word  and then  some more  words");
            p.lineLimit = lines;
            const TextMeasurement m = text().measure(p, {width, std::nullopt});
            if (!m.truncated) continue;
            const std::string shown = text().shownText(p, m);
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << width << ": " << shown;
            const std::string before = shown.substr(0, shown.size() - 3);
            EXPECT_TRUE(before.empty() || !std::isspace(static_cast<unsigned char>(before.back())))
                << lines << " lines at " << width << " points: \"" << shown << "\"";
            EXPECT_LE(m.size.width, width + 0.01);
            EXPECT_EQ(m.lineCount, lines) << width;
            cutAfterWords += shown.find(' ') != std::string::npos;
        }
    }
    EXPECT_GT(cutAfterWords, 0) << "no width kept a whole word before the cut";
}

TEST(PangoText, ShrinksBeforeTruncating) {
    TextParagraph p = paragraph("halcyon", Font::custom("Charter-Bold", 28));
    const double natural = text().measure(p, {}).size.width;
    p.lineLimit = 1;
    p.minimumScaleFactor = 0.5;

    // Room for 70% of the natural width: shrinks to about 0.7 and is not cut.
    const TextMeasurement shrunk = text().measure(p, {natural * 0.7, std::nullopt});
    EXPECT_FALSE(shrunk.truncated);
    EXPECT_NEAR(shrunk.scale, 0.7, 0.02);
    EXPECT_LE(shrunk.size.width, natural * 0.7);

    // Room for 30%: shrinks to the minimum, then is cut.
    const TextMeasurement cut = text().measure(p, {natural * 0.3, std::nullopt});
    EXPECT_TRUE(cut.truncated);
    EXPECT_DOUBLE_EQ(cut.scale, 0.5);

    // Without a minimum scale factor the same text is cut at full size.
    p.minimumScaleFactor = 1;
    const TextMeasurement plain = text().measure(p, {natural * 0.7, std::nullopt});
    EXPECT_TRUE(plain.truncated);
    EXPECT_DOUBLE_EQ(plain.scale, 1);
}

TEST(PangoText, AProposedHeightKeepsTheLinesThatFit) {
    const TextMeasurement one = text().measure(paragraph("x"), {});
    const TextMeasurement m = text().measure(paragraph(longText), {150, one.size.height * 2.5});
    EXPECT_EQ(m.lineCount, 2);
    EXPECT_TRUE(m.truncated);
}

TEST(PangoText, TrackingAndLineSpacingChangeTheSize) {
    TextParagraph plain = paragraph("tracking");
    TextParagraph tight = plain;
    tight.runs[0].tracking = -0.5;
    TextParagraph loose = plain;
    loose.runs[0].tracking = 2;
    const double w = text().measure(plain, {}).size.width;
    EXPECT_LT(text().measure(tight, {}).size.width, w);
    EXPECT_NEAR(text().measure(loose, {}).size.width, w + 2 * 8, 2.5);

    TextParagraph spaced = paragraph(longText);
    spaced.lineSpacing = 10;
    const TextMeasurement a = text().measure(paragraph(longText), {150, std::nullopt});
    const TextMeasurement b = text().measure(spaced, {150, std::nullopt});
    ASSERT_EQ(a.lineCount, b.lineCount);
    EXPECT_NEAR(b.size.height - a.size.height, 10.0 * (a.lineCount - 1), 0.5);
}

TEST(PangoText, EmptyTextTakesNoSpace) {
    const TextMeasurement m = text().measure(paragraph(""), {100, 100});
    EXPECT_EQ(m.size, (Size{0, 0}));
    EXPECT_EQ(m.lineCount, 0);
}

TEST(PangoText, RunsKeepTheirOwnFonts) {
    TextParagraph mixed = paragraph("Bold ", Font::custom("Charter-Bold", 20));
    mixed.runs.push_back(ResolvedTextRun{.text = "regular", .font = Font::system(10), .color = {0, 0, 0, 1}});
    const double boldAlone =
        text().measure(paragraph("Bold ", Font::custom("Charter-Bold", 20)), {}).size.width;
    const double regularAlone = text().measure(paragraph("regular", Font::system(10)), {}).size.width;
    EXPECT_NEAR(text().measure(mixed, {}).size.width, boldAlone + regularAlone, 1);
}

}  // namespace
}  // namespace ui
