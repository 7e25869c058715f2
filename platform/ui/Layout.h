#pragma once

// Layout: element tree + environment -> laid-out tree of absolute frames (points, widget
// coordinates, origin top-left). Layout resolves everything painting needs (localised and
// upper-cased text with its measured line parameters, colours for the colour scheme, images) and
// never draws. The rules are written down in docs/layout.md.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

class Assets;
class SvgImage;

// A colour as resolved for the scheme in force; `missing` when its token is not in the catalogue
// (then `rgba` is the magenta fallback).
struct ResolvedColor {
    Rgba rgba;
    std::optional<std::string> token;
    bool missing = false;
    bool operator==(const ResolvedColor&) const = default;
};

struct TextDraw {
    TextParagraph paragraph;
    TextMeasurement measurement;
};

struct ImageDraw {
    std::optional<std::string> name;            // named image
    std::shared_ptr<const SvgImage> svg;        // null for raster images and missing names
    std::shared_ptr<const RasterImage> raster;  // decoded pixels
    Size intrinsicSize;
    bool resizable = false;
    std::optional<ResolvedColor> tint;
    bool missing = false;  // named image not in the catalogue: drawn magenta
};

struct ShapeDraw {
    Shape shape;
    ResolvedColor color;
    std::optional<StrokeStyle> stroke;
};

// One node of the laid-out tree. Children are in painting order (back to front); a background
// comes before the content it is behind and an overlay after it.
struct LayoutNode {
    std::string type;  // "VStack", "HStack", "ZStack", "Text", "Image", "Color", "Shape", "Spacer",
                       // "Frame", "FlexibleFrame", "Padding", "Opacity", "Offset", "Background",
                       // "Overlay", "ClipShape", "ContentShape", "BlendMode", "Blur", "Link",
                       // "WidgetURL", "AccessibilityLabel", "PreferredColorScheme", "ContainerBackground",
                       // "IgnoresSafeArea", "AspectRatio", "TextStyle", "GeometryReader", "Group", "Divider",
                       // "Empty", "Widget"
    Rect frame;
    std::string role;  // "background", "overlay", "containerBackground", or empty

    std::optional<TextDraw> text;
    std::optional<ImageDraw> image;
    std::optional<ResolvedColor> fill;  // Color elements and dividers
    std::optional<ShapeDraw> shape;

    std::optional<double> opacity;
    std::optional<Point> offset;
    std::optional<Shape> clipShape;
    std::optional<Shape> contentShape;
    std::optional<BlendMode> blendMode;
    std::optional<double> blurRadius;
    bool blurOpaque = false;
    std::optional<std::string> linkURL;
    std::optional<std::string> widgetURL;
    std::optional<std::string> accessibilityLabel;
    std::optional<ColorScheme> colorScheme;  // PreferredColorScheme nodes, and the Widget root
    std::optional<EdgeInsets> padding;
    std::optional<Edges> ignoredSafeAreaEdges;

    std::vector<std::string> notes;  // problems found while resolving (missing colour token, image, font)
    std::vector<LayoutNode> children;
};

struct LayoutServices {
    const Assets* assets = nullptr;          // null: Assets::shared()
    const TextMeasurer* measurer = nullptr;  // null: PangoText::shared()
};

// Lays `element` out in `bounds`, proposing bounds' size. Nothing is clipped to the bounds.
LayoutNode layout(const Element& element, Rect bounds, const Environment& environment,
                  LayoutServices services = {});

// The size `element` answers for `proposal`, without placing it.
Size sizeThatFits(const Element& element, ProposedSize proposal, const Environment& environment,
                  LayoutServices services = {});

// Lays a widget's content out at environment.size and returns a "Widget" root whose children are,
// in order: the container background (from OS 17.0 on, when the content registers one: laid out over
// the whole widget, under everything) and the content (inside the widget inset by
// environment.safeAreaInsets and, from 17.0 on, by environment.contentMargins). A preferred colour
// scheme found on the content applies to the whole widget; before 17.0 a container background is a
// plain background of the content it is attached to.
LayoutNode layoutWidget(const Element& content, const Environment& environment, LayoutServices services = {});

}  // namespace ui
