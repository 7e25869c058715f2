#include "platform/ui/Element.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace ui {

namespace {

std::shared_ptr<const node::Node> makeNode(node::Payload payload, std::vector<Element> children = {}) {
    return std::make_shared<const node::Node>(node::Node{std::move(payload), std::move(children)});
}

}  // namespace

TextStyle inheritStyle(TextStyle inner, const TextStyle& outer) {
    auto fill = [](auto& field, const auto& value) {
        if (!field && value) field = value;
    };
    fill(inner.font, outer.font);
    fill(inner.weight, outer.weight);
    fill(inner.color, outer.color);
    fill(inner.italic, outer.italic);
    fill(inner.tracking, outer.tracking);
    fill(inner.lineLimit, outer.lineLimit);
    fill(inner.minimumScaleFactor, outer.minimumScaleFactor);
    fill(inner.lineSpacing, outer.lineSpacing);
    fill(inner.alignment, outer.alignment);
    fill(inner.textCase, outer.textCase);
    return inner;
}

// ---- Shapes ----------------------------------------------------------------------------------

Shape Rectangle() {
    return Shape{ShapeKind::rectangle, 0, CornerStyle::circular};
}
Shape Circle() {
    return Shape{ShapeKind::circle, 0, CornerStyle::circular};
}
Shape Capsule(CornerStyle style) {
    return Shape{ShapeKind::capsule, 0, style};
}
Shape RoundedRectangle(double cornerRadius, CornerStyle style) {
    return Shape{ShapeKind::roundedRectangle, cornerRadius, style};
}

Element Shape::fill(Color color) const {
    return Element(node::Node{node::ShapeFill{*this, color, {}}, {}});
}

Element Shape::stroke(Color color, StrokeStyle style) const {
    return Element(node::Node{node::ShapeFill{*this, color, std::move(style)}, {}});
}

// ---- Element ---------------------------------------------------------------------------------

Element::Element() : node_(makeNode(node::Empty{})) {}
Element::Element(Color color) : node_(makeNode(node::ColorFill{std::move(color)})) {}
Element::Element(Shape shape) : node_(makeNode(node::ShapeFill{shape, std::nullopt, std::nullopt})) {}
Element::Element(node::Node node) : node_(std::make_shared<const node::Node>(std::move(node))) {}

Element Element::wrap(node::Payload payload) const {
    return Element(node::Node{std::move(payload), {*this}});
}

Element Element::withStyle(TextStyle style) const {
    // Consecutive style modifiers collapse into one node; the one applied first (inner) wins.
    if (const auto* inner = as<node::Style>()) {
        return Element(node::Node{node::Style{inheritStyle(inner->style, style)}, node_->children});
    }
    return wrap(node::Style{std::move(style)});
}

Element Element::frame(FrameOptions options) const {
    return wrap(node::Frame{options});
}
Element Element::flexibleFrame(FlexibleFrameOptions options) const {
    return wrap(node::FlexibleFrame{options});
}
Element Element::padding(double length) const {
    return padding(Edges::all, length);
}
Element Element::padding(Edges edges, double length) const {
    EdgeInsets insets;
    if (contains(edges, Edges::top)) insets.top = length;
    if (contains(edges, Edges::leading)) insets.leading = length;
    if (contains(edges, Edges::bottom)) insets.bottom = length;
    if (contains(edges, Edges::trailing)) insets.trailing = length;
    return padding(insets);
}
Element Element::padding(EdgeInsets insets) const {
    return wrap(node::Padding{insets});
}
Element Element::aspectRatio(ContentMode mode) const {
    return wrap(node::AspectRatio{std::nullopt, mode});
}
Element Element::aspectRatio(double ratio, ContentMode mode) const {
    return wrap(node::AspectRatio{ratio, mode});
}

Element Element::opacity(double value) const {
    return wrap(node::Opacity{value});
}
Element Element::offset(double x, double y) const {
    return wrap(node::Offset{x, y});
}
Element Element::background(Element content, Alignment alignment) const {
    return background(std::move(content), BackgroundOptions{.alignment = alignment});
}
Element Element::background(Element content, BackgroundOptions options) const {
    return wrap(node::Background{std::make_shared<const Element>(std::move(content)), options});
}
Element Element::overlay(Element content, Alignment alignment) const {
    return wrap(node::Overlay{std::make_shared<const Element>(std::move(content)), alignment});
}
Element Element::clipShape(Shape shape) const {
    return wrap(node::ClipShape{shape});
}
Element Element::contentShape(Shape shape) const {
    return wrap(node::ContentShape{shape});
}
Element Element::blendMode(BlendMode mode) const {
    return wrap(node::Blend{mode});
}
Element Element::blur(double radius, BlurEdges edges) const {
    return wrap(node::Blur{radius, edges});
}
Element Element::ignoresSafeArea(Edges edges) const {
    return wrap(node::IgnoresSafeArea{edges});
}

Element Element::link(std::string url) const {
    return wrap(node::Link{std::move(url)});
}
Element Element::widgetURL(std::string url) const {
    return wrap(node::WidgetURL{std::move(url)});
}
Element Element::accessibilityLabel(std::string label) const {
    return wrap(node::AccessibilityLabel{std::move(label)});
}
Element Element::preferredColorScheme(ColorScheme scheme) const {
    return wrap(node::PreferredColorScheme{scheme});
}
Element Element::containerBackground(Element background, Alignment alignment) const {
    return wrap(node::ContainerBackground{std::make_shared<const Element>(std::move(background)), alignment});
}

Element Element::font(Font font) const {
    return withStyle(TextStyle{.font = std::move(font)});
}
Element Element::fontWeight(FontWeight weight) const {
    return withStyle(TextStyle{.weight = weight});
}
Element Element::foregroundColor(Color color) const {
    return withStyle(TextStyle{.color = std::move(color)});
}
Element Element::italic(bool on) const {
    return withStyle(TextStyle{.italic = on});
}
Element Element::tracking(double points) const {
    return withStyle(TextStyle{.tracking = points});
}
Element Element::lineLimit(int lines) const {
    return withStyle(TextStyle{.lineLimit = lines});
}
Element Element::minimumScaleFactor(double factor) const {
    return withStyle(TextStyle{.minimumScaleFactor = factor});
}
Element Element::lineSpacing(double points) const {
    return withStyle(TextStyle{.lineSpacing = points});
}
Element Element::multilineTextAlignment(TextAlignment alignment) const {
    return withStyle(TextStyle{.alignment = alignment});
}
Element Element::textCase(TextCase textCase) const {
    return withStyle(TextStyle{.textCase = textCase});
}

// ---- Text ------------------------------------------------------------------------------------

namespace {

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// `text` cut to at most `limit` bytes with a "…" at the end, when it is longer. The cut is at a grapheme
// boundary (a letter keeps its accents, a flag both halves), else at a code point boundary when one
// grapheme alone fills the room.
void cutToDraw(std::string& text, std::size_t limit) {
    static constexpr std::string_view ellipsis = "\u2026";
    if (text.size() <= limit) return;
    const std::size_t room = limit - ellipsis.size();
    // Boundaries depend only on the characters next to them, so ICU is shown no more than the start.
    const std::size_t window = std::min(text.size(), room + 64);
    std::size_t cut = 0;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UText, UTextCloser> utf8(
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(window), &status));
    const std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status)) {
        graphemes->setText(utf8.get(), status);
        const std::int32_t boundary = graphemes->preceding(static_cast<std::int32_t>(room + 1));
        if (U_SUCCESS(status) && boundary != icu::BreakIterator::DONE) cut = static_cast<std::size_t>(boundary);
    }
    if (cut == 0) {
        cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    text.resize(cut);
    text += ellipsis;
}

std::vector<TextRun> cutToDraw(std::vector<TextRun> runs) {
    for (TextRun& run : runs) {
        if (run.verbatim) cutToDraw(run.content, Text::maxDrawnBytes);
        for (TextArgument& argument : run.arguments) {
            if (auto* text = std::get_if<std::string>(&argument)) cutToDraw(*text, Text::maxDrawnBytes);
        }
    }
    return runs;
}

}  // namespace

Text::Text(std::vector<TextRun> runs) : Element(node::Node{node::Text{cutToDraw(std::move(runs))}, {}}) {}

Text Text::verbatim(std::string text) {
    return Text({TextRun{.verbatim = true, .content = std::move(text)}});
}

Text Text::localized(std::string key, std::vector<TextArgument> arguments) {
    return Text({TextRun{.verbatim = false, .content = std::move(key), .arguments = std::move(arguments)}});
}

template <typename F>
Text Text::mapRuns(F f) const {
    std::vector<TextRun> runs = this->runs();
    for (auto& run : runs) f(run);
    return Text(std::move(runs));
}

Text Text::font(Font font) const {
    return mapRuns([&](TextRun& r) {
        if (!r.font) r.font = font;
    });
}
Text Text::fontWeight(FontWeight weight) const {
    return mapRuns([&](TextRun& r) {
        if (!r.weight) r.weight = weight;
    });
}
Text Text::foregroundColor(Color color) const {
    return mapRuns([&](TextRun& r) {
        if (!r.color) r.color = color;
    });
}
Text Text::italic(bool on) const {
    return mapRuns([&](TextRun& r) {
        if (!r.italic) r.italic = on;
    });
}
Text Text::tracking(double points) const {
    return mapRuns([&](TextRun& r) {
        if (!r.tracking) r.tracking = points;
    });
}

Text operator+(const Text& a, const Text& b) {
    std::vector<TextRun> runs = a.runs();
    runs.insert(runs.end(), b.runs().begin(), b.runs().end());
    return Text(std::move(runs));
}

// ---- Image -----------------------------------------------------------------------------------

Image::Image(node::Image image) : Element(node::Node{std::move(image), {}}) {}
Image::Image(std::string name) : Image(node::Image{.name = std::move(name)}) {}
Image::Image(std::shared_ptr<const RasterImage> raster) : Image(node::Image{.raster = std::move(raster)}) {}

Image Image::resizable() const {
    node::Image copy = image();
    copy.resizable = true;
    return Image(std::move(copy));
}

Image Image::foregroundColor(Color color) const {
    node::Image copy = image();
    copy.tint = std::move(color);
    return Image(std::move(copy));
}

// ---- Builders --------------------------------------------------------------------------------

Element VStack(VStackOptions options, std::vector<Element> children) {
    node::Stack stack{
        .axis = node::Stack::Axis::vertical, .horizontal = options.alignment, .spacing = options.spacing};
    return Element(node::Node{stack, std::move(children)});
}
Element VStack(std::vector<Element> children) {
    return VStack({}, std::move(children));
}

Element HStack(HStackOptions options, std::vector<Element> children) {
    node::Stack stack{
        .axis = node::Stack::Axis::horizontal, .vertical = options.alignment, .spacing = options.spacing};
    return Element(node::Node{stack, std::move(children)});
}
Element HStack(std::vector<Element> children) {
    return HStack({}, std::move(children));
}

Element ZStack(ZStackOptions options, std::vector<Element> children) {
    node::Stack stack{.axis = node::Stack::Axis::layered,
                      .horizontal = options.alignment.horizontal,
                      .vertical = options.alignment.vertical};
    return Element(node::Node{stack, std::move(children)});
}
Element ZStack(std::vector<Element> children) {
    return ZStack({}, std::move(children));
}

Element Spacer(std::optional<double> minLength) {
    return Element(node::Node{node::Spacer{minLength}, {}});
}
Element GeometryReader(std::function<Element(Size)> content) {
    return Element(node::Node{node::GeometryReader{std::move(content)}, {}});
}
Element Group(std::vector<Element> children) {
    return Element(node::Node{node::Group{}, std::move(children)});
}
Element Divider() {
    return Element(node::Node{node::Divider{}, {}});
}
Element EmptyView() {
    return Element();
}

}  // namespace ui
