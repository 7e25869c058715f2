#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/ui/TextMeasurer.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;
typedef struct _FcConfig FcConfig;

namespace ui {

// Text through Pango over a private fontconfig configuration that holds only the fonts of one
// directory (application fonts), so measurements and renders do not depend on installed fonts.
// Metrics are unhinted, so a text measures the same at every output scale. All Pango work of one
// PangoText is serialised by an internal mutex; instances are thread-safe.
class PangoText final : public TextMeasurer {
  public:
    // Loads every font file in `fontsDirectory`. A missing directory gives a configuration with no
    // fonts: texts still measure and draw, with Pango's fallback glyph boxes.
    explicit PangoText(const std::filesystem::path& fontsDirectory);
    ~PangoText() override;
    PangoText(const PangoText&) = delete;
    PangoText& operator=(const PangoText&) = delete;

    // The process-wide instance over Assets::shared().fontsDirectory().
    static const PangoText& shared();

    TextMeasurement measure(const TextParagraph& paragraph, ProposedSize proposal) const override;

    // Draws the lines that `measurement` describes, their block's top-left corner at `origin`.
    // Draws; decides nothing about sizes.
    void draw(cairo_t* cr, const TextParagraph& paragraph, const TextMeasurement& measurement,
              Point origin) const;

    // The text of the lines `measurement` describes as they are drawn: lines joined by "\n", an ellipsis
    // where text was cut.
    std::string shownText(const TextParagraph& paragraph, const TextMeasurement& measurement) const;

    // The family fontconfig actually chose for a font (for checks that the shipped faces load).
    std::string resolvedFamily(const Font& font, bool italic = false) const;

    // Whether a font file of that name (no folder) was loaded: present and readable by fontconfig.
    bool hasFontFile(const std::string& name) const { return loadedFiles_.count(name) > 0; }

  private:
    struct LayoutDeleter {
        void operator()(PangoLayout* layout) const;
    };
    using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;
    LayoutPtr makeLayout(const TextParagraph& paragraph, double scale, std::optional<double> wrapWidth,
                         std::optional<int> maxLines, bool wordWrapOnly) const;

    std::set<std::string> loadedFiles_;
    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace ui
