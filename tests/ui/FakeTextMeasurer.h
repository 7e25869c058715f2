#pragma once

// A text measurer with simple metrics, so layout tables can be computed by hand: every character is
// 0.5 × font size wide (plus tracking), a line is 1.2 × font size high, lines break at spaces.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/TextMeasurer.h"

namespace ui::testing {

class FakeTextMeasurer final : public TextMeasurer {
  public:
    TextMeasurement measure(const TextParagraph& paragraph, ProposedSize proposal) const override {
        std::string text;
        for (const auto& r : paragraph.runs) text += r.text;
        if (text.empty()) return {};
        const double fontSize = paragraph.runs.front().font.size;
        const double tracking = paragraph.runs.front().tracking;
        const std::optional<double> width =
            proposal.width && std::isfinite(*proposal.width) ? proposal.width : std::nullopt;
        const std::optional<double> height =
            proposal.height && std::isfinite(*proposal.height) ? proposal.height : std::nullopt;

        auto linesAt = [&](double scale) {
            const double advance = fontSize * scale * 0.5 + tracking * scale;
            std::vector<double> lines;
            std::vector<std::string> words;
            std::string word;
            for (char c : text + " ") {
                if (c == ' ') {
                    words.push_back(word);
                    word.clear();
                } else {
                    word += c;
                }
            }
            double current = -1;
            for (const auto& w : words) {
                const double ww = static_cast<double>(w.size()) * advance;
                if (current < 0) {
                    current = ww;
                } else if (!width || current + advance + ww <= *width + 1e-9) {
                    current += advance + ww;
                } else {
                    lines.push_back(current);
                    current = ww;
                }
            }
            lines.push_back(current);
            return lines;
        };
        auto lineHeight = [&](double scale) { return fontSize * scale * 1.2; };
        auto allowedAt = [&](double scale) {
            int allowed = paragraph.lineLimit.value_or(1 << 20);
            if (height) {
                const double lh = lineHeight(scale);
                const int fitting = static_cast<int>(
                    std::floor((*height + paragraph.lineSpacing) / (lh + paragraph.lineSpacing) + 1e-9));
                allowed = std::min(allowed, std::max(1, fitting));
            }
            return allowed;
        };
        auto fits = [&](double scale) {
            const auto lines = linesAt(scale);
            const double widest = *std::max_element(lines.begin(), lines.end());
            return static_cast<int>(lines.size()) <= allowedAt(scale) && (!width || widest <= *width + 1e-9);
        };

        double scale = 1;
        const double minimum = paragraph.minimumScaleFactor;
        if (!fits(1) && minimum < 1) {
            if (!fits(minimum)) {
                scale = minimum;
            } else {
                double low = minimum, high = 1;
                for (int i = 0; i < 30; ++i) {
                    const double mid = (low + high) / 2;
                    (fits(mid) ? low : high) = mid;
                }
                scale = low;
            }
        }
        auto lines = linesAt(scale);
        const int allowed = allowedAt(scale);
        TextMeasurement m;
        m.truncated = !fits(scale);
        if (static_cast<int>(lines.size()) > allowed) lines.resize(static_cast<std::size_t>(allowed));
        double widest = *std::max_element(lines.begin(), lines.end());
        if (width) widest = std::min(widest, *width);
        const auto n = static_cast<double>(lines.size());
        m.size = {widest, n * lineHeight(scale) + (n - 1) * paragraph.lineSpacing};
        m.scale = scale;
        m.wrapWidth = width;
        m.maxLines = m.truncated ? std::optional<int>(allowed) : std::nullopt;
        m.lineCount = static_cast<int>(lines.size());
        return m;
    }
};

}  // namespace ui::testing
