#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Element.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

// A run with everything resolved: final text (localised, upper-cased), font, colour, italic, tracking.
struct ResolvedTextRun {
    std::string text;
    Font font;
    bool italic = false;
    double tracking = 0;                    // extra points between characters
    Rgba color;                             // resolved for the colour scheme, opacity applied
    std::optional<std::string> colorToken;  // the catalogue token, when the colour came from one
    bool operator==(const ResolvedTextRun&) const = default;
};

// One text element ready to measure or draw.
struct TextParagraph {
    std::vector<ResolvedTextRun> runs;
    std::optional<int> lineLimit;   // absent: as many lines as needed
    double minimumScaleFactor = 1;  // 0 < factor <= 1; below 1 the text shrinks before it is cut
    double lineSpacing = 0;         // extra points between lines
    TextAlignment alignment = TextAlignment::leading;
    bool operator==(const TextParagraph&) const = default;
};

// The answer of a measurement, and the parameters painting needs to draw the same lines.
struct TextMeasurement {
    Size size;                        // what the text takes, in points
    double scale = 1;                 // applied to font sizes and tracking (minimumScaleFactor)
    std::optional<double> wrapWidth;  // the width lines were broken at; absent = unwrapped
    std::optional<int> maxLines;      // lines kept; the last one ends in "…" when truncated
    int lineCount = 0;
    bool truncated = false;
    bool operator==(const TextMeasurement&) const = default;
};

// Text measurement, the one place layout asks how big a text is. A proposed width breaks lines at
// that width; a proposed height keeps only the lines that fit (at least one). When the text does not
// fit (more lines than allowed, or a word wider than the width), it shrinks down to its minimum
// scale factor first and is then cut with "…". The answer's width never exceeds a finite proposed
// width.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual TextMeasurement measure(const TextParagraph& paragraph, ProposedSize proposal) const = 0;
};

}  // namespace ui
