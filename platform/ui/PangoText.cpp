/*
 * Lays out, measures and draws styled text paragraphs with Pango, over a fontconfig configuration
 * that starts empty and gets only the font files found in one directory. makeLayout is the shared
 * step: it joins the runs into one string with per-run font, colour and tracking attributes, then
 * applies alignment, spacing, a wrap width and an optional line limit ending in an ellipsis.
 * measure picks the scale and line limit and records them with the wrap width in a
 * TextMeasurement. shownText and draw rebuild the same layout from those recorded values, so they
 * need the measurement of the same paragraph. Each of these methods and resolvedFamily holds
 * mutex_ around its Pango calls.
 */
#include "platform/ui/PangoText.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Assets.h"
#include "platform/ui/FontCatalog.h"

namespace ui {

namespace {

// Slack for floating-point widths: a line that measured W points must fit when re-broken at W.
constexpr double widthSlack = 0.01;

// Owns a Pango description of the catalog face for a font, freed on destruction; copying is
// deleted so it is freed exactly once. The size is absolute, font.size × scale in Pango units.
struct FontDescription {
    PangoFontDescription* description;
    explicit FontDescription(const Font& font, bool italic, double scale)
        : description(pango_font_description_new()) {
        const FontFace face = FontCatalog::face(font);
        pango_font_description_set_family(description, face.family.c_str());
        pango_font_description_set_weight(description, static_cast<PangoWeight>(face.weight));
        pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(description, font.size * scale * PANGO_SCALE);
    }
    ~FontDescription() { pango_font_description_free(description); }
    FontDescription(const FontDescription&) = delete;
    FontDescription& operator=(const FontDescription&) = delete;
};

// Maps a 0–1 channel to Pango's 16-bit range, clamping input outside it; for example 0.5 gives
// lround(32767.5) = 32768.
guint16 channel16(double value) {
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// Also true for a paragraph with no runs, so callers return before touching Pango or the mutex.
bool isEmpty(const TextParagraph& paragraph) {
    return std::all_of(paragraph.runs.begin(), paragraph.runs.end(),
                       [](const ResolvedTextRun& r) { return r.text.empty(); });
}

// An infinite or NaN dimension means unconstrained; a negative one is treated as zero, so -3 gives
// 0.
std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value)) return std::max(0.0, *value);
    return std::nullopt;
}

// The byte offset in the layout's text where its ellipsis stands in for the cut text, if it has one.
std::optional<std::size_t> ellipsisOffset(PangoLayout* layout) {
    if (!pango_layout_is_ellipsized(layout)) return std::nullopt;
    for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next) {
            const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
            // Pango flags the run it inserts as an ellipsis, and that item's offset is where the
            // kept text ends.
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                return static_cast<std::size_t>(item->offset);
        }
    }
    return std::nullopt;
}

// The runs cut to their first `length` bytes with "…" after them, in the style of the run it follows.
TextParagraph cutWithEllipsis(const TextParagraph& paragraph, std::size_t length) {
    TextParagraph cut = paragraph;
    cut.runs.clear();
    std::size_t at = 0;
    for (const auto& run : paragraph.runs) {
        // Stops once `length` bytes are kept, but always keeps the first run so the ellipsis has a
        // style. For runs "ab" and "cd" with length 3: "ab" is kept whole (at = 2), then "c", so
        // the result is "ab", "c…". With length 0 the result is the first run emptied and followed
        // by "…".
        if (at >= length && !cut.runs.empty()) break;
        ResolvedTextRun kept = run;
        kept.text = run.text.substr(0, std::min(run.text.size(), length - std::min(length, at)));
        at += run.text.size();
        cut.runs.push_back(std::move(kept));
    }
    if (!cut.runs.empty()) cut.runs.back().text += "\u2026";
    return cut;
}

PangoRectangle logicalExtents(PangoLayout* layout) {
    // The logical rectangle, in Pango units; its x and y need not be zero.
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical;
}

// How many of the layout's lines fit in `height` points (at least one).
int linesFitting(PangoLayout* layout, double height) {
    int count = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical{};
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // A line counts only if its bottom edge, converted to points, is within `height` plus the
        // slack.
        if (static_cast<double>(logical.y + logical.height) / PANGO_SCALE > height + widthSlack) break;
        ++count;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // A height too small for any line still allows one, so the text is truncated rather than
    // vanishing.
    return std::max(1, count);
}

}  // namespace

void PangoText::LayoutDeleter::operator()(PangoLayout* layout) const {
    if (layout) g_object_unref(layout);
}

PangoText::PangoText(const std::filesystem::path& fontsDirectory) {
    config_ = FcConfigCreate();
    // File by file rather than FcConfigAppFontAddDir: the directory call also tries to write a
    // fontconfig cache, which fails (noisily) in a configuration without cache directories.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A missing or unreadable directory sets `error` and yields no entries, leaving a
    // configuration with no faces. The extension match is case-sensitive, so ".TTF" is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(fontsDirectory, error)) {
        const auto extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".otf" || extension == ".ttf" || extension == ".ttc")) {
            files.push_back(entry.path());
        }
    }
    // Sorting fixes the order in which faces are added, independent of the directory iteration
    // order.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    // What fontconfig really took: a file it cannot read adds no face.
    if (FcFontSet* faces = FcConfigGetFonts(config_, FcSetApplication)) {
        for (int i = 0; i < faces->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                loadedFiles_.insert(
                    std::filesystem::path(reinterpret_cast<const char*>(file)).filename().string());
        }
    }
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
    context_ = pango_font_map_create_context(fontMap_);
    // At 72 dpi one point is one Cairo user unit. Unrounded glyph positions, no hinting and
    // unhinted metrics keep widths proportional to the scale, so a layout measured at one scale
    // draws at the same size.
    pango_cairo_context_set_resolution(context_, 72);
    pango_context_set_round_glyph_positions(context_, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

PangoText::~PangoText() {
    if (context_) g_object_unref(context_);
    // Fonts and fontsets cached by the map hold references to it; shutting it down drops them, so
    // the map and its fontconfig configuration are really released.
    if (fontMap_) {
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_));
        g_object_unref(fontMap_);
    }
    if (config_) FcConfigDestroy(config_);
}

const PangoText& PangoText::shared() {
    // Built on first use from the asset fonts directory; the initialisation of a function-local
    // static is thread-safe, and the object lives until exit.
    static const PangoText text(Assets::shared().fontsDirectory());
    return text;
}

PangoText::LayoutPtr PangoText::makeLayout(const TextParagraph& paragraph, double scale,
                                           std::optional<double> wrapWidth, std::optional<int> maxLines,
                                           bool wordWrapOnly) const {
    LayoutPtr layout(pango_layout_new(context_));
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& run : paragraph.runs) {
        const auto start = static_cast<guint>(text.size());
        text += run.text;
        const auto end = static_cast<guint>(text.size());
        // An empty run adds no attributes; its style matters only when cutWithEllipsis keeps it as
        // the run holding the ellipsis.
        if (start == end) continue;
        auto add = [&](PangoAttribute* attribute) {
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attributes, attribute);
        };
        FontDescription font(run.font, run.italic, scale);
        add(pango_attr_font_desc_new(font.description));
        add(pango_attr_foreground_new(channel16(run.color.red), channel16(run.color.green),
                                      channel16(run.color.blue)));
        // Alpha never drops below 1 of 65535, even for a fully transparent colour.
        add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(run.color.alpha))));
        if (run.tracking != 0) {
            // Tracking scales with the text: 0.5 pt at scale 2 gives 1 pt, that is 1024 Pango
            // units.
            add(pango_attr_letter_spacing_new(
                static_cast<int>(std::lround(run.tracking * scale * PANGO_SCALE))));
        }
    }
    if (!paragraph.runs.empty()) {
        // Sets the line height of an empty text and of trailing empty lines.
        FontDescription font(paragraph.runs.front().font, paragraph.runs.front().italic, scale);
        pango_layout_set_font_description(layout.get(), font.description);
    }
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);

    switch (paragraph.alignment) {
        case TextAlignment::leading:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
            break;
        case TextAlignment::center:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::trailing:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
            break;
    }
    // Line spacing is in points and, unlike font size and tracking, is not multiplied by `scale`.
    pango_layout_set_spacing(layout.get(),
                             static_cast<int>(std::lround(paragraph.lineSpacing * PANGO_SCALE)));
    if (wrapWidth) {
        // The width is widened by the slack and rounded up, so 100 pt becomes ceil(100.01 × 1024)
        // = 102411 units, and a line measured at exactly 100 pt still fits.
        pango_layout_set_width(layout.get(),
                               static_cast<int>(std::ceil((*wrapWidth + widthSlack) * PANGO_SCALE)));
        // Probes break only between words, so a word wider than the width widens the layout and
        // reads as not fitting. The final layout may also break inside a word.
        pango_layout_set_wrap(layout.get(), wordWrapOnly ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
    }
    if (maxLines) {
        // A negative height is a line count for Pango: -3 means at most three lines, the last
        // ending in the ellipsis.
        pango_layout_set_height(layout.get(), -std::max(1, *maxLines));
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        // The ellipsis follows the last kept character, never a space: when the cut falls after spaces,
        // the text is laid out again without them, which is narrower and so keeps the same lines.
        if (const auto cut = ellipsisOffset(layout.get())) {
            std::size_t keep = std::min(*cut, text.size());
            // Walks back over whitespace before the cut. For "Hello  world" cut at byte 7, keep
            // becomes 5 and the paragraph is laid out again as "Hello…".
            while (keep > 0) {
                const char* previous = g_utf8_find_prev_char(text.data(), text.data() + keep);
                if (!previous || !g_unichar_isspace(g_utf8_get_char(previous))) break;
                keep = static_cast<std::size_t>(previous - text.data());
            }
            if (keep != *cut)
                return makeLayout(cutWithEllipsis(paragraph, keep), scale, wrapWidth, maxLines, wordWrapOnly);
        }
    }
    return layout;
}

TextMeasurement PangoText::measure(const TextParagraph& paragraph, ProposedSize proposal) const {
    if (isEmpty(paragraph)) return TextMeasurement{};
    std::lock_guard lock(mutex_);
    const std::optional<double> width = finite(proposal.width);
    const std::optional<double> height = finite(proposal.height);
    // Clamped to 0.01–1, so a factor of 1 or more disables shrinking and 0 becomes 0.01.
    const double minimumScale = std::clamp(paragraph.minimumScaleFactor, 0.01, 1.0);

    // The number of lines allowed at a scale, and whether the text fits in them unbroken.
    struct Fit {
        bool fits;
        std::optional<int> allowed;
    };
    // Probes without a line limit to learn how many lines the text needs. The allowed count is the
    // smaller of lineLimit and the lines that fit in the proposed height, and stays empty when
    // neither is given.
    auto fitAt = [&](double scale) {
        auto probe = makeLayout(paragraph, scale, width, std::nullopt, /*wordWrapOnly=*/true);
        std::optional<int> allowed = paragraph.lineLimit;
        if (height) {
            const int fitting = linesFitting(probe.get(), *height);
            allowed = allowed ? std::min(*allowed, fitting) : fitting;
        }
        const int lines = pango_layout_get_line_count(probe.get());
        const double probeWidth = static_cast<double>(logicalExtents(probe.get()).width) / PANGO_SCALE;
        const bool fits = (!allowed || lines <= *allowed) && (!width || probeWidth <= *width + widthSlack);
        return Fit{fits, allowed};
    };

    double scale = 1;
    Fit fit = fitAt(1);
    // If even the minimum scale does not fit, the text is drawn at the minimum and truncated.
    // Otherwise eight halvings of [minimum, 1] keep `low` at a scale known to fit. With minimum
    // 0.5 the interval ends 0.5 / 256 ≈ 0.002 wide.
    if (!fit.fits && minimumScale < 1) {
        Fit atMinimum = fitAt(minimumScale);
        if (!atMinimum.fits) {
            scale = minimumScale;
            fit = atMinimum;
        } else {
            double low = minimumScale, high = 1;
            Fit lowFit = atMinimum;
            for (int i = 0; i < 8; ++i) {
                const double middle = (low + high) / 2;
                Fit middleFit = fitAt(middle);
                if (middleFit.fits) {
                    low = middle;
                    lowFit = middleFit;
                } else {
                    high = middle;
                }
            }
            scale = low;
            fit = lowFit;
        }
    }

    const bool truncated = !fit.fits;
    // The line limit is applied only to truncated text. When nothing limits the lines and the text
    // is only too wide, maxLines stays empty and the final word-and-character wrapping breaks the
    // wide word instead of adding an ellipsis.
    const std::optional<int> maxLines = truncated ? fit.allowed : std::nullopt;
    auto layout = makeLayout(paragraph, scale, width, maxLines, /*wordWrapOnly=*/false);
    const PangoRectangle logical = logicalExtents(layout.get());
    TextMeasurement result;
    result.size = {static_cast<double>(logical.width) / PANGO_SCALE,
                   static_cast<double>(logical.height) / PANGO_SCALE};
    // Lines are broken with a little slack; the answer stays within the proposal.
    if (width) result.size.width = std::min(result.size.width, *width);
    result.scale = scale;
    // The wrap width, scale and line limit are kept so shownText and draw rebuild exactly this
    // layout.
    result.wrapWidth = width;
    result.maxLines = maxLines;
    result.lineCount = pango_layout_get_line_count(layout.get());
    result.truncated = truncated;
    return result;
}

// Rebuilds the measured layout and reads back its lines, joined by newlines. Each run is copied
// from the layout's own text, which after an ellipsis move is the cut paragraph rather than the
// original; the ellipsis run becomes "…".
std::string PangoText::shownText(const TextParagraph& paragraph, const TextMeasurement& measurement) const {
    if (isEmpty(paragraph)) return {};
    std::lock_guard lock(mutex_);
    auto layout =
        makeLayout(paragraph, measurement.scale, measurement.wrapWidth, measurement.maxLines, false);
    const std::string_view text = pango_layout_get_text(layout.get());
    std::string shown;
    for (GSList* line = pango_layout_get_lines_readonly(layout.get()); line; line = line->next) {
        // A newline goes before every line except the first.
        if (line != pango_layout_get_lines_readonly(layout.get())) shown += '\n';
        for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next) {
            const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                shown += "\u2026";
            else
                shown += text.substr(static_cast<std::size_t>(item->offset),
                                     static_cast<std::size_t>(item->length));
        }
    }
    return shown;
}

void PangoText::draw(cairo_t* cr, const TextParagraph& paragraph, const TextMeasurement& measurement,
                     Point origin) const {
    if (isEmpty(paragraph)) return;
    std::lock_guard lock(mutex_);
    auto layout =
        makeLayout(paragraph, measurement.scale, measurement.wrapWidth, measurement.maxLines, false);
    const PangoRectangle logical = logicalExtents(layout.get());
    cairo_save(cr);
    // Offsets the logical origin so the top-left of the logical box lands on `origin`; the save
    // and restore keep the caller's current point and state.
    cairo_move_to(cr, origin.x - static_cast<double>(logical.x) / PANGO_SCALE,
                  origin.y - static_cast<double>(logical.y) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

// Reports the family of the face fontconfig would actually load for `font`. This can differ from
// the requested family when no loaded file provides it, and is empty when nothing loads.
std::string PangoText::resolvedFamily(const Font& font, bool italic) const {
    std::lock_guard lock(mutex_);
    FontDescription description(font, italic, 1);
    PangoFont* loaded = pango_font_map_load_font(fontMap_, context_, description.description);
    if (!loaded) return {};
    PangoFontDescription* actual = pango_font_describe(loaded);
    std::string family =
        pango_font_description_get_family(actual) ? pango_font_description_get_family(actual) : "";
    pango_font_description_free(actual);
    g_object_unref(loaded);
    return family;
}

}  // namespace ui
