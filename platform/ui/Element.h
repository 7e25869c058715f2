#pragma once

// The element tree: immutable values built with a fluent API. An Element shares its node with
// every copy, so copying is cheap and a subtree can be reused in several places. Nothing here lays
// out or draws; see Layout.h and Painter.h.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

struct RasterImage;
class Element;

// ---- Parameter structs -----------------------------------------------------------------------

struct VStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing;  // absent: adaptive default spacing (8 pt)
};

struct HStackOptions {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<double> spacing;  // absent: adaptive default spacing (8 pt)
};

struct ZStackOptions {
    Alignment alignment = Alignment::center;
};

// A fixed frame: each given dimension is proposed to the child and becomes the frame's size;
// an absent dimension takes the child's.
struct FrameOptions {
    std::optional<double> width;
    std::optional<double> height;
    Alignment alignment = Alignment::center;
};

// A flexible frame: bounds on each dimension (absent = unconstrained on that side; infinity =
// as large as offered), an ideal size used when the parent asks for the ideal, and an alignment.
struct FlexibleFrameOptions {
    std::optional<double> minWidth;
    std::optional<double> idealWidth;
    std::optional<double> maxWidth;
    std::optional<double> minHeight;
    std::optional<double> idealHeight;
    std::optional<double> maxHeight;
    Alignment alignment = Alignment::center;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash;  // on/off lengths in points; empty = solid
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

enum class ContentMode { fit, fill };
enum class BlendMode { normal, overlay };
enum class TextAlignment { leading, center, trailing };
enum class TextCase { uppercase };
// How a blur treats the element's edges: `transparent` lets it fade out past the frame;
// `opaque` clamps the edge pixels and clips to the frame, so the result stays fully opaque.
enum class BlurEdges { transparent, opaque };

// Options of background(): alignment of the background inside the child's frame, and the edges on
// which the background reaches past the safe area to the widget's edge.
struct BackgroundOptions {
    Alignment alignment = Alignment::center;
    Edges ignoresSafeAreaEdges = Edges::none;
};

// ---- Shapes ----------------------------------------------------------------------------------

enum class ShapeKind { rectangle, circle, capsule, roundedRectangle };
enum class CornerStyle { circular, continuous };

// A shape that fills the frame it is given: a circle is the largest centred circle, a capsule has
// a corner radius of half the shorter side. Used as an element (fill/stroke) or as a clip/content shape.
struct Shape {
    ShapeKind kind = ShapeKind::rectangle;
    double cornerRadius = 0;
    CornerStyle style = CornerStyle::circular;

    Element fill(Color color) const;
    Element stroke(Color color, StrokeStyle style = {}) const;
    bool operator==(const Shape&) const = default;
};

Shape Rectangle();
Shape Circle();
Shape Capsule(CornerStyle style = CornerStyle::continuous);
Shape RoundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::continuous);

// ---- Text runs -------------------------------------------------------------------------------

// A printf-style argument of a localisable text ("%lld", "%d", "%@", "%f", "%%", positional "%1$@").
using TextArgument = std::variant<long long, double, std::string>;

// One run of a text: either verbatim content or a localisable key (looked up in the strings table
// at layout time, then formatted with `arguments`). Attributes left absent come from the
// enclosing element's text style.
struct TextRun {
    bool verbatim = true;
    std::string content;  // the text itself, or the key
    std::vector<TextArgument> arguments;
    std::optional<Font> font;
    std::optional<FontWeight> weight;
    std::optional<Color> color;
    std::optional<bool> italic;
    std::optional<double> tracking;
    bool operator==(const TextRun&) const = default;
};

// Text attributes inherited down the tree (the environment of text). Absent = inherit.
struct TextStyle {
    std::optional<Font> font;
    std::optional<FontWeight> weight;  // overrides the weight of the inherited font
    std::optional<Color> color;
    std::optional<bool> italic;
    std::optional<double> tracking;
    std::optional<int> lineLimit;
    std::optional<double> minimumScaleFactor;
    std::optional<double> lineSpacing;
    std::optional<TextAlignment> alignment;
    std::optional<TextCase> textCase;
    bool operator==(const TextStyle&) const = default;
};

// The style in force below an element: `inner`'s fields, with the absent ones taken from `outer`.
TextStyle inheritStyle(TextStyle inner, const TextStyle& outer);

// ---- Node payloads (read by layout; views never need them) -----------------------------------

namespace node {
struct Empty {};
struct Stack {
    enum class Axis { vertical, horizontal, layered } axis = Axis::vertical;
    HorizontalAlignment horizontal = HorizontalAlignment::center;  // vertical and layered stacks
    VerticalAlignment vertical = VerticalAlignment::center;        // horizontal and layered stacks
    std::optional<double> spacing;
};
struct Spacer {
    std::optional<double> minLength;
};
struct Text {
    std::vector<TextRun> runs;
};
struct Image {
    std::optional<std::string> name;            // named image of the catalogue
    std::shared_ptr<const RasterImage> raster;  // or decoded pixels
    bool resizable = false;
    std::optional<Color> tint;  // present: drawn as a mask filled with this colour
};
struct ColorFill {
    Color color;
};
struct ShapeFill {
    Shape shape;
    std::optional<Color> color;         // absent: the inherited foreground colour
    std::optional<StrokeStyle> stroke;  // present: stroked instead of filled
};
struct GeometryReader {
    std::function<Element(Size)> content;
};
struct Group {};
struct Divider {};

// Modifiers: one child (children[0]).
struct Frame {
    FrameOptions options;
};
struct FlexibleFrame {
    FlexibleFrameOptions options;
};
struct Padding {
    EdgeInsets insets;
};
struct Opacity {
    double value = 1;
};
struct Offset {
    double x = 0;
    double y = 0;
};
struct Background {
    std::shared_ptr<const Element> content;
    BackgroundOptions options;
};
struct Overlay {
    std::shared_ptr<const Element> content;
    Alignment alignment;
};
struct ClipShape {
    Shape shape;
};
struct ContentShape {
    Shape shape;
};
struct Blend {
    BlendMode mode = BlendMode::normal;
};
struct Blur {
    double radius = 0;
    BlurEdges edges = BlurEdges::transparent;
};
struct Link {
    std::string url;
};
struct WidgetURL {
    std::string url;
};
struct AccessibilityLabel {
    std::string label;
};
struct PreferredColorScheme {
    ColorScheme scheme = ColorScheme::light;
};
struct ContainerBackground {
    std::shared_ptr<const Element> content;
    Alignment alignment;
};
struct IgnoresSafeArea {
    Edges edges = Edges::all;
};
struct AspectRatio {
    std::optional<double> ratio;  // width / height; absent = the child's ideal ratio
    ContentMode mode = ContentMode::fit;
};
struct Style {
    TextStyle style;
};

using Payload = std::variant<Empty, Stack, Spacer, Text, Image, ColorFill, ShapeFill, GeometryReader, Group,
                             Divider, Frame, FlexibleFrame, Padding, Opacity, Offset, Background, Overlay,
                             ClipShape, ContentShape, Blend, Blur, Link, WidgetURL, AccessibilityLabel,
                             PreferredColorScheme, ContainerBackground, IgnoresSafeArea, AspectRatio, Style>;

struct Node {
    Payload payload;
    std::vector<Element> children;
};
}  // namespace node

// ---- Element ---------------------------------------------------------------------------------

class Element {
  public:
    // An empty element: takes no space and draws nothing.
    Element();
    // A colour that fills the space offered to it.
    Element(Color color);  // NOLINT(google-explicit-constructor): colours are used as elements
    // A shape filled with the inherited foreground colour.
    Element(Shape shape);  // NOLINT(google-explicit-constructor)
    explicit Element(node::Node node);

    const node::Node& node() const { return *node_; }
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&node_->payload);
    }

    // Frames and spacing.
    Element frame(FrameOptions options) const;
    Element flexibleFrame(FlexibleFrameOptions options) const;
    Element padding(double length = 16) const;
    Element padding(Edges edges, double length = 16) const;
    Element padding(EdgeInsets insets) const;
    Element aspectRatio(ContentMode mode) const;
    Element aspectRatio(double ratio, ContentMode mode) const;
    Element scaledToFit() const { return aspectRatio(ContentMode::fit); }
    Element scaledToFill() const { return aspectRatio(ContentMode::fill); }

    // Drawing.
    Element opacity(double value) const;
    Element offset(double x, double y) const;
    Element background(Element content, Alignment alignment = Alignment::center) const;
    Element background(Element content, BackgroundOptions options) const;
    Element overlay(Element content, Alignment alignment = Alignment::center) const;
    Element clipShape(Shape shape) const;
    Element contentShape(Shape shape) const;
    Element blendMode(BlendMode mode) const;
    Element blur(double radius, BlurEdges edges = BlurEdges::transparent) const;
    Element ignoresSafeArea(Edges edges = Edges::all) const;

    // Widget behaviour.
    Element link(std::string url) const;
    Element widgetURL(std::string url) const;
    // What a screen reader says for this element and everything inside it, which it reads as one.
    Element accessibilityLabel(std::string label) const;
    Element preferredColorScheme(ColorScheme scheme) const;
    Element containerBackground(Element background, Alignment alignment = Alignment::center) const;

    // Text style, inherited by every text below (a run's own attributes win).
    Element font(Font font) const;
    Element fontWeight(FontWeight weight) const;
    Element foregroundColor(Color color) const;
    Element italic(bool on = true) const;
    Element tracking(double points) const;
    Element lineLimit(int lines) const;
    Element minimumScaleFactor(double factor) const;
    Element lineSpacing(double points) const;
    Element multilineTextAlignment(TextAlignment alignment) const;
    Element textCase(TextCase textCase) const;

  protected:
    Element wrap(node::Payload payload) const;
    Element withStyle(TextStyle style) const;

    std::shared_ptr<const node::Node> node_;
};

// A text of one or more runs. Text's own modifiers set the attribute on every run that has none
// yet, so in (a.foregroundColor(x) + b).foregroundColor(y) run a stays x and run b becomes y.
//
// Texts come from shared data of any length, and laying out a text costs time and memory in proportion
// to its length. Every run's content and every text argument longer than maxDrawnBytes is therefore cut
// when the text is made, at the last grapheme boundary that leaves room for a "…" after it: far more
// than any widget family can show even at its smallest type, so what is drawn does not change, and
// layout stays bounded whatever the data holds.
class Text : public Element {
  public:
    static constexpr std::size_t maxDrawnBytes = 8 * 1024;

    static Text verbatim(std::string text);
    static Text localized(std::string key, std::vector<TextArgument> arguments = {});

    const std::vector<TextRun>& runs() const { return as<node::Text>()->runs; }

    Text font(Font font) const;
    Text fontWeight(FontWeight weight) const;
    Text foregroundColor(Color color) const;
    Text italic(bool on = true) const;
    Text tracking(double points) const;

    friend Text operator+(const Text& a, const Text& b);

  private:
    explicit Text(std::vector<TextRun> runs);
    template <typename F>
    Text mapRuns(F f) const;
};

// A named image of the catalogue (an SVG) or decoded raster pixels. Not resizable unless asked:
// a plain image keeps its own size in points whatever its frame.
class Image : public Element {
  public:
    explicit Image(std::string name);
    explicit Image(std::shared_ptr<const RasterImage> raster);

    Image resizable() const;
    // Tints the image with the colour (template rendering: the image's alpha, filled with the colour).
    Image foregroundColor(Color color) const;

  private:
    explicit Image(node::Image image);
    const node::Image& image() const { return *as<node::Image>(); }
};

// ---- Builders --------------------------------------------------------------------------------

Element VStack(VStackOptions options, std::vector<Element> children);
Element VStack(std::vector<Element> children);
Element HStack(HStackOptions options, std::vector<Element> children);
Element HStack(std::vector<Element> children);
Element ZStack(ZStackOptions options, std::vector<Element> children);
Element ZStack(std::vector<Element> children);
// Takes the free space along its stack's axis, at least `minLength` (default 8).
Element Spacer(std::optional<double> minLength = std::nullopt);
// Takes all the space offered and builds its content for that size at layout time; the content
// is placed at the top leading corner.
Element GeometryReader(std::function<Element(Size)> content);
// Children placed as in the enclosing stack; a group with modifiers lays out as a centred layered stack.
Element Group(std::vector<Element> children);
// A thin line across the stack's cross axis (horizontal outside a horizontal stack).
Element Divider();
Element EmptyView();

}  // namespace ui
