/*
 * Lays out an Element tree in two passes and produces a LayoutNode tree. The Box constructor
 * builds one Box per element recursively, resolving text runs, images, inherited text style,
 * colour scheme and the nearest stack axis. size(proposal) computes and memoises a size per exact
 * proposal. place(rect, proposal) replays the same proposals to emit LayoutNodes with absolute
 * frames. Every box of one call shares a Context: the environment, assets, text measurer, widget
 * and safe rectangles, and a slot where place records the first container background. layout,
 * sizeThatFits and layoutWidget each build a fresh Context and root Box; layoutWidget then places
 * the recorded container background behind the content.
 */
#include "platform/ui/Layout.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <functional>
#include <variant>

#include "platform/ui/Assets.h"
#include "platform/ui/ColorCatalog.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/PangoText.h"
#include "platform/ui/RasterImage.h"

namespace ui {

namespace {

// Gap between stack children when the stack gives no spacing.
constexpr double defaultSpacing = 8;
// Length a spacer takes when it sets no minimum and is offered nothing.
constexpr double defaultSpacerMinLength = 8;
// What a colour, shape or geometry reader answers when asked for its ideal size.
constexpr double defaultIdealLength = 10;
// Tolerance for deciding that a rect touches a safe-area edge, so tiny floating-point drift still
// counts as touching.
constexpr double edgeSlack = 0.001;

// none means no enclosing stack axis: content outside any stack, inside a layered stack, or
// detached as a background, overlay or group child.
enum class StackAxis { none, vertical, horizontal };

// Passed by value down the tree; each Box copies and adjusts it for its children.
struct Inherited {
    TextStyle text;
    ColorScheme scheme = ColorScheme::light;
    StackAxis axis = StackAxis::none;  // the axis of the nearest stack, seen through modifiers
};

// One per layout call, held by reference by every Box, so it must outlive all boxes.
// containerBackground is written during place, not during size.
struct Context {
    const Environment& environment;
    const Assets& assets;
    const TextMeasurer& measurer;
    Rect widgetRect;
    Rect safeRect;
    // When true, container backgrounds are not drawn where they appear but are handed up through
    // containerBackground.
    bool hostsContainerBackground = false;
    std::optional<Element> containerBackground;  // first one registered by the content
    Alignment containerBackgroundAlignment;
};

// Uses ICU's locale-aware upper-casing, so the result depends on the locale and can differ in
// length from the input.
std::string upperCased(const std::string& text, const std::string& locale) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale(locale.c_str())).toUTF8String(out);
    return out;
}

// Looks a token up for the scheme. An unknown token gets ColorCatalog::missingColor, is flagged
// missing and adds a note. Tokens and literals alike then have alpha scaled by opacityFactor, so
// alpha 0.8 with a factor of 0.5 gives 0.4.
ResolvedColor resolveColor(const Color& color, ColorScheme scheme, const ColorCatalog& catalog,
                           std::vector<std::string>& notes) {
    ResolvedColor resolved;
    if (color.token) {
        resolved.token = color.token;
        if (auto rgba = catalog.lookup(*color.token, scheme)) {
            resolved.rgba = *rgba;
        } else {
            resolved.rgba = ColorCatalog::missingColor;
            resolved.missing = true;
            notes.push_back("missing colour token \"" + *color.token + "\"");
        }
    } else {
        resolved.rgba = color.literal;
    }
    resolved.rgba.alpha *= color.opacityFactor;
    return resolved;
}

Color primaryColor(ColorScheme scheme) {
    // Default foreground when neither the run nor the style gives a colour.
    return scheme == ColorScheme::dark ? Color::white() : Color::black();
}

// along gives the length on the stack's main axis and across the cross-axis length; together they
// let one code path serve both stack directions.
double along(Size s, bool vertical) {
    return vertical ? s.height : s.width;
}
double across(Size s, bool vertical) {
    return vertical ? s.width : s.height;
}

// Returns the origin that aligns child inside container. A child larger than its container gets a
// negative offset: width 100, child 120, centred gives x − 10.
Point aligned(Rect container, Size child, Alignment alignment) {
    double x = container.x, y = container.y;
    switch (alignment.horizontal) {
        case HorizontalAlignment::leading:
            break;
        case HorizontalAlignment::center:
            x += (container.width - child.width) / 2;
            break;
        case HorizontalAlignment::trailing:
            x += container.width - child.width;
            break;
    }
    switch (alignment.vertical) {
        case VerticalAlignment::top:
            break;
        case VerticalAlignment::center:
            y += (container.height - child.height) / 2;
            break;
        case VerticalAlignment::bottom:
            y += container.height - child.height;
            break;
    }
    return {x, y};
}

// Shrinks a proposed length by amount, never below 0. An unspecified length stays unspecified.
std::optional<double> inset(std::optional<double> length, double amount) {
    if (!length) return std::nullopt;
    return std::max(0.0, *length - amount);
}

ProposedSize proposalOf(Size s) {
    return {s.width, s.height};
}

// Layered stacks report none, so spacers and dividers inside a ZStack size as if no stack were
// around them.
StackAxis axisOf(const node::Stack& stack) {
    switch (stack.axis) {
        case node::Stack::Axis::vertical:
            return StackAxis::vertical;
        case node::Stack::Axis::horizontal:
            return StackAxis::horizontal;
        case node::Stack::Axis::layered:
            return StackAxis::none;
    }
    return StackAxis::none;
}

// Checks only the node kind; a Group with modifiers around it is a different element and is not
// spliced.
bool isBareGroup(const Element& e) {
    return e.as<node::Group>() != nullptr;
}

// The children of `elements` with the children of bare groups spliced in and empty elements dropped
// (they take no space and no spacing in a stack).
void flattenInto(const std::vector<Element>& elements, std::vector<Element>& out) {
    // Recursing on bare groups lets nested groups splice all the way down, so their children take
    // the stack's spacing and axis directly.
    for (const auto& e : elements) {
        if (isBareGroup(e)) {
            flattenInto(e.node().children, out);
        } else if (!e.as<node::Empty>()) {
            out.push_back(e);
        }
    }
}

std::vector<Element> flattened(const std::vector<Element>& elements) {
    std::vector<Element> out;
    flattenInto(elements, out);
    return out;
}

// Each layout stage visits the node payload with one handler per kind and no catch-all, so a kind that
// a stage forgets does not compile. Kinds that a stage treats alike share a handler through OneOf.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Deduction guide so Overloaded{lambdas...} can be written without naming the lambda types.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// True when Kind is any of Kinds; used to constrain shared handlers.
template <typename Kind, typename... Kinds>
concept OneOf = (std::same_as<Kind, Kinds> || ...);

// Owns the child boxes for one element plus the caches that let place repeat what size measured.
// Each box builds its child boxes once in the constructor, except a GeometryReader, which builds
// its child when it is placed.
class Box {
  public:
    Box(Element element, Inherited inherited, Context& context);

    Size size(ProposedSize proposal);
    // Places the box in `rect`, whose size is what the box answered for `proposal`; the proposal is
    // replayed so children are placed exactly as they were measured.
    LayoutNode place(Rect rect, ProposedSize proposal);

  private:
    // Parallel to children_: the size each child answered and the proposal that produced it.
    struct Distribution {
        std::vector<Size> sizes;
        std::vector<ProposedSize> proposals;
    };
    void adopt(const std::vector<Element>& children, const Inherited& inherited);
    void adoptModified(const Inherited& inherited);
    TextParagraph resolveText(const node::Text& text);
    ImageDraw resolveImage(const node::Image& image);

    Size compute(ProposedSize proposal);
    Size layeredSize(ProposedSize proposal);
    Size stackSize(const node::Stack& stack, ProposedSize proposal);
    Distribution distribute(const node::Stack& stack, ProposedSize proposal);
    ProposedSize aspectProposal(const node::AspectRatio& aspect, ProposedSize proposal);
    ProposedSize flexibleProposal(const FlexibleFrameOptions& o, ProposedSize proposal) const;
    Rect reachingPastSafeArea(Rect rect, Edges edges) const;

    LayoutNode placeLayered(std::string type, Rect rect, Alignment alignment, ProposedSize proposal);
    LayoutNode placeStack(const node::Stack& stack, Rect rect, ProposedSize proposal);
    LayoutNode placeChild(Box& child, Rect container, Alignment alignment, ProposedSize proposal);
    // A node of `type` whose child takes the node's own frame and proposal.
    LayoutNode placeAround(std::string type, Rect rect, ProposedSize proposal);
    LayoutNode node(std::string type, Rect rect) const;
    TextMeasurement measureText(ProposedSize proposal);
    // Valid only for modifiers that have a child; childless_ boxes return before any handler that
    // calls it.
    Box& child() { return *children_.front(); }

    Element element_;
    Inherited inherited_;
    Context& context_;
    std::vector<std::unique_ptr<Box>> children_;
    // Set for backgrounds, overlays and container backgrounds drawn in place; null otherwise.
    std::unique_ptr<Box> secondary_;  // background/overlay content
    bool childless_ = false;          // a modifier with nothing to modify: laid out as an empty view
    // Linear cache keyed by exact proposal equality. A repeated proposal returns the stored size
    // without recomputing.
    std::vector<std::pair<ProposedSize, Size>> sizes_;
    std::vector<std::string> notes_;

    std::optional<TextParagraph> paragraph_;
    // Same exact-match cache for text measurement, so place reuses the measurement that size
    // produced.
    std::vector<std::pair<ProposedSize, TextMeasurement>> measurements_;
    std::optional<ImageDraw> image_;
};

Box::Box(Element element, Inherited inherited, Context& context)
    : element_(std::move(element)), inherited_(std::move(inherited)), context_(context) {
    const auto& n = element_.node();
    // Copy with the stack axis cleared, given to groups not spliced into a stack and to background
    // and overlay content.
    Inherited detached = inherited_;
    detached.axis = StackAxis::none;

    std::visit(
        Overloaded{
            [&](const node::Stack& stack) {
                Inherited forChildren = inherited_;
                forChildren.axis = axisOf(stack);
                // The stack's children get its axis, so spacers and dividers among them size along
                // it.
                adopt(flattened(n.children), forChildren);
            },
            [&](const node::Group&) { adopt(flattened(n.children), detached); },
            [&](const node::Text& text) { paragraph_ = resolveText(text); },
            [&](const node::Image& image) { image_ = resolveImage(image); },
            [](const OneOf<node::Empty, node::Spacer, node::ColorFill, node::ShapeFill, node::GeometryReader,
                           node::Divider> auto&) {},
            [&](const node::Style& style) {
                Inherited forChild = inherited_;
                forChild.text = inheritStyle(style.style, inherited_.text);
                adoptModified(forChild);
            },
            [&](const node::PreferredColorScheme& scheme) {
                Inherited forChild = inherited_;
                forChild.scheme = scheme.scheme;
                adoptModified(forChild);
            },
            [&](const OneOf<node::Background, node::Overlay> auto& behindOrFront) {
                // Background and overlay content is measured apart from any stack around the
                // modified view.
                secondary_ = std::make_unique<Box>(*behindOrFront.content, detached, context_);
                adoptModified(inherited_);
            },
            [&](const node::ContainerBackground& container) {
                // When the widget host handles container backgrounds, no box is made here; place
                // records the content in the Context instead.
                if (!context_.hostsContainerBackground) {
                    secondary_ = std::make_unique<Box>(*container.content, detached, context_);
                }
                adoptModified(inherited_);
            },
            [&](const OneOf<node::Frame, node::FlexibleFrame, node::Padding, node::Opacity, node::Offset,
                            node::ClipShape, node::ContentShape, node::Blend, node::Blur, node::Link,
                            node::WidgetURL, node::AccessibilityLabel, node::IgnoresSafeArea,
                            node::AspectRatio> auto&) { adoptModified(inherited_); },
        },
        n.payload);
}

void Box::adopt(const std::vector<Element>& children, const Inherited& inherited) {
    for (const auto& child : children) children_.push_back(std::make_unique<Box>(child, inherited, context_));
}

// A modifier lays out its first child.
void Box::adoptModified(const Inherited& inherited) {
    const auto& children = element_.node().children;
    if (children.empty()) {
        childless_ = true;
        return;
    }
    children_.push_back(std::make_unique<Box>(children.front(), inherited, context_));
}

// Each property comes from the run first, then the inherited style, then a default: system 17
// font, no italics, zero tracking, primary colour. A weight from the run or style overrides the
// chosen font's weight. Missing colour tokens add notes to this box.
TextParagraph Box::resolveText(const node::Text& text) {
    const TextStyle& style = inherited_.text;
    const StringsTable& strings = context_.assets.strings(context_.environment.locale);
    TextParagraph paragraph;
    for (const auto& run : text.runs) {
        ResolvedTextRun resolved;
        // Verbatim runs skip the strings table.
        resolved.text = run.verbatim ? run.content : strings.localized(run.content, run.arguments);
        if (style.textCase == TextCase::uppercase) {
            resolved.text = upperCased(resolved.text, context_.environment.locale);
        }
        resolved.font = run.font.value_or(style.font.value_or(Font::system(17)));
        if (auto weight = run.weight ? run.weight : style.weight) resolved.font.weight = *weight;
        resolved.italic = run.italic.value_or(style.italic.value_or(false));
        resolved.tracking = run.tracking.value_or(style.tracking.value_or(0));
        const Color color = run.color.value_or(style.color.value_or(primaryColor(inherited_.scheme)));
        const ResolvedColor rc = resolveColor(color, inherited_.scheme, context_.assets.colors(), notes_);
        resolved.color = rc.rgba;
        resolved.colorToken = rc.token;
        paragraph.runs.push_back(std::move(resolved));
    }
    paragraph.lineLimit = style.lineLimit;
    // Clamped to [0.01, 1]: 0 becomes 0.01 and 1.5 becomes 1.
    paragraph.minimumScaleFactor = std::clamp(style.minimumScaleFactor.value_or(1.0), 0.01, 1.0);
    paragraph.lineSpacing = style.lineSpacing.value_or(0);
    paragraph.alignment = style.alignment.value_or(TextAlignment::leading);
    return paragraph;
}

// A named image is looked up among the SVGs; if not found it is flagged missing, noted, and its
// intrinsic size is left at its default. A raster's pixel size is set after the SVG's, so it wins
// when both are present.
ImageDraw Box::resolveImage(const node::Image& image) {
    ImageDraw draw;
    draw.name = image.name;
    draw.resizable = image.resizable;
    draw.raster = image.raster;
    if (image.name) {
        draw.svg = context_.assets.images().image(*image.name);
        if (draw.svg) {
            draw.intrinsicSize = draw.svg->intrinsicSize();
        } else {
            draw.missing = true;
            notes_.push_back("missing image \"" + *image.name + "\"");
        }
    }
    if (image.raster) {
        draw.intrinsicSize = {static_cast<double>(image.raster->width),
                              static_cast<double>(image.raster->height)};
    }
    if (image.tint)
        draw.tint = resolveColor(*image.tint, inherited_.scheme, context_.assets.colors(), notes_);
    return draw;
}

Size Box::size(ProposedSize proposal) {
    for (const auto& [p, s] : sizes_) {
        if (p == proposal) return s;
    }
    const Size s = compute(proposal);
    sizes_.emplace_back(proposal, s);
    return s;
}

TextMeasurement Box::measureText(ProposedSize proposal) {
    for (const auto& [p, m] : measurements_) {
        if (p == proposal) return m;
    }
    TextMeasurement m = context_.measurer.measure(*paragraph_, proposal);
    measurements_.emplace_back(proposal, m);
    return m;
}

// An unspecified dimension becomes the ideal, which may itself be unspecified. A specified one is
// capped at max and then raised to min, so min wins when min exceeds max. For example, 300 with
// min 50 and max 200 gives 200.
ProposedSize Box::flexibleProposal(const FlexibleFrameOptions& o, ProposedSize proposal) const {
    auto clampOne = [](std::optional<double> p, std::optional<double> min, std::optional<double> ideal,
                       std::optional<double> max) -> std::optional<double> {
        if (!p) return ideal;
        double v = *p;
        if (max) v = std::min(v, *max);
        if (min) v = std::max(v, *min);
        return v;
    };
    return {clampOne(proposal.width, o.minWidth, o.idealWidth, o.maxWidth),
            clampOne(proposal.height, o.minHeight, o.idealHeight, o.maxHeight)};
}

// Shares the main-axis proposal among the children. Each child's flexibility is its length when
// offered infinity minus its length when offered 0. Non-spacer children are offered space least
// flexible first, each getting an equal share of what remains. The spacers' minimum lengths are
// held back until every content child has been offered its share. Example: width 200, spacing 8
// and three texts gives 184 to share; the first text is offered 61.3 and if it takes 40, the next
// is offered 144 / 2 = 72.
Box::Distribution Box::distribute(const node::Stack& stack, ProposedSize proposal) {
    const bool vertical = stack.axis == node::Stack::Axis::vertical;
    const std::optional<double> axisProposal = vertical ? proposal.height : proposal.width;
    const std::optional<double> crossProposal = vertical ? proposal.width : proposal.height;
    auto make = [&](std::optional<double> axis) {
        return vertical ? ProposedSize{crossProposal, axis} : ProposedSize{axis, crossProposal};
    };
    const std::size_t n = children_.size();
    // Every child starts with an unspecified main-axis proposal, which is what the no-proposal
    // path uses.
    Distribution d{std::vector<Size>(n), std::vector<ProposedSize>(n, make(std::nullopt))};
    if (!axisProposal) {
        // With no main-axis proposal, each child simply takes its ideal length.
        for (std::size_t i = 0; i < n; ++i) d.sizes[i] = children_[i]->size(d.proposals[i]);
        return d;
    }
    const double spacing = stack.spacing.value_or(defaultSpacing);
    const double gaps = n > 1 ? spacing * static_cast<double>(n - 1) : 0;
    std::vector<double> flexibility(n);
    for (std::size_t i = 0; i < n; ++i) {
        // These probes land in each child's size cache, so they cost nothing when size is called
        // again with the same proposal.
        const double smallest = along(children_[i]->size(make(0.0)), vertical);
        const double largest = along(children_[i]->size(make(infinity)), vertical);
        const double flex = largest - smallest;
        // A child that is infinite at both ends gives infinity minus infinity, which is NaN; it is
        // treated as infinitely flexible.
        flexibility[i] = std::isnan(flex) ? infinity : flex;
    }
    // Spacers only fill what the content leaves: they are set aside at their minimum length while the
    // other children share the space, so a text beside a spacer gets every line it needs.
    std::vector<std::size_t> content, spacers;
    double spacerMinimum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (children_[i]->element_.as<node::Spacer>()) {
            spacers.push_back(i);
            spacerMinimum += along(children_[i]->size(make(0.0)), vertical);
        } else {
            content.push_back(i);
        }
    }
    // The stable sort keeps the original order among children of equal flexibility.
    std::stable_sort(content.begin(), content.end(),
                     [&](std::size_t a, std::size_t b) { return flexibility[a] < flexibility[b]; });
    double remaining = *axisProposal - gaps;
    auto offerInOrder = [&](const std::vector<std::size_t>& order, double reserved) {
        std::size_t left = order.size();
        for (std::size_t i : order) {
            // The offer is recomputed from what is left, so space a child declines passes to the
            // children after it; it never goes negative.
            const double offer = std::max(0.0, (remaining - reserved) / static_cast<double>(left));
            d.proposals[i] = make(offer);
            d.sizes[i] = children_[i]->size(d.proposals[i]);
            remaining -= along(d.sizes[i], vertical);
            --left;
        }
    };
    offerInOrder(content, spacerMinimum);
    // Spacers then share whatever the content left, with nothing reserved.
    offerInOrder(spacers, 0);
    return d;
}

Size Box::compute(ProposedSize p) {
    // A modifier with no child takes no space.
    if (childless_) return {0, 0};
    return std::visit(
        Overloaded{
            [&](const node::Stack& stack) {
                return stack.axis == node::Stack::Axis::layered ? layeredSize(p) : stackSize(stack, p);
            },
            [&](const node::Group&) { return layeredSize(p); },
            [&](const node::Spacer& spacer) -> Size {
                const double minLength = spacer.minLength.value_or(defaultSpacerMinLength);
                auto grow = [&](std::optional<double> offer) {
                    return std::max(minLength, offer.value_or(minLength));
                };
                switch (inherited_.axis) {
                    case StackAxis::vertical:
                        return {0, grow(p.height)};
                    case StackAxis::horizontal:
                        return {grow(p.width), 0};
                    case StackAxis::none:
                        break;
                }
                return {grow(p.width), grow(p.height)};
            },
            [&](const node::Divider&) -> Size {
                // One device pixel thick, with scale treated as at least 1: scale 3 gives 1/3 pt.
                // In an HStack it is a vertical line as tall as proposed.
                const double thickness = 1 / std::max(1.0, context_.environment.scale);
                if (inherited_.axis == StackAxis::horizontal) return {thickness, p.height.value_or(0)};
                return {p.width.value_or(0), thickness};
            },
            [&](const node::Text&) { return measureText(p).size; },
            [&](const node::Image&) -> Size {
                // Non-resizable images ignore the proposal; resizable ones take any proposed
                // dimension and fall back to intrinsic size.
                if (!image_->resizable) return image_->intrinsicSize;
                return {p.width.value_or(image_->intrinsicSize.width),
                        p.height.value_or(image_->intrinsicSize.height)};
            },
            [&](const OneOf<node::ColorFill, node::ShapeFill, node::GeometryReader> auto&) {
                // These take the whole proposal, and defaultIdealLength for any unspecified
                // dimension.
                return Size{p.width.value_or(defaultIdealLength), p.height.value_or(defaultIdealLength)};
            },
            [](const node::Empty&) {
                return Size{0, 0};
            },
            [&](const node::Frame& frame) {
                // A fixed dimension replaces both the proposal to the child and the result; an
                // unset one follows the proposal and the child.
                const auto& o = frame.options;
                const Size s = child().size({o.width ? o.width : p.width, o.height ? o.height : p.height});
                return Size{o.width.value_or(s.width), o.height.value_or(s.height)};
            },
            [&](const node::FlexibleFrame& flexible) {
                const auto& o = flexible.options;
                const Size s = child().size(flexibleProposal(o, p));
                auto resolve = [](double childLength, std::optional<double> proposed,
                                  std::optional<double> min, std::optional<double> ideal,
                                  std::optional<double> max) {
                    // With no min and no max, the frame hugs its child, except that an unproposed
                    // dimension with an ideal takes the ideal. Otherwise the child length is
                    // pulled toward the offer within the bounds: minWidth 0, maxWidth infinity,
                    // proposed 300, child 50 gives max(0, min(50, 300)) = 50 and then min(∞,
                    // max(50, 300)) = 300.
                    if (!min && !max) return proposed || !ideal ? childLength : *ideal;
                    const double offered = proposed.value_or(ideal.value_or(childLength));
                    double result = childLength;
                    if (min) result = std::max(*min, std::min(result, offered));
                    if (max) result = std::min(*max, std::max(result, offered));
                    return result;
                };
                return Size{resolve(s.width, p.width, o.minWidth, o.idealWidth, o.maxWidth),
                            resolve(s.height, p.height, o.minHeight, o.idealHeight, o.maxHeight)};
            },
            [&](const node::Padding& padding) {
                const auto& in = padding.insets;
                // The child is offered the proposal minus the insets; the insets are then added
                // back, floored at 0 so negative insets cannot give a negative size.
                const Size s = child().size(
                    {inset(p.width, in.leading + in.trailing), inset(p.height, in.top + in.bottom)});
                return Size{std::max(0.0, s.width + in.leading + in.trailing),
                            std::max(0.0, s.height + in.top + in.bottom)};
            },
            [&](const node::AspectRatio& aspect) { return child().size(aspectProposal(aspect, p)); },
            [&](const OneOf<node::Opacity, node::Offset, node::Background, node::Overlay, node::ClipShape,
                            node::ContentShape, node::Blend, node::Blur, node::Link, node::WidgetURL,
                            node::AccessibilityLabel, node::PreferredColorScheme, node::ContainerBackground,
                            node::IgnoresSafeArea, node::Style> auto&) { return child().size(p); },
        },
        element_.node().payload);
}

// A layered stack or a group: every child gets the whole proposal; the size is the largest of them.
Size Box::layeredSize(ProposedSize p) {
    Size result;
    for (auto& child : children_) {
        const Size s = child->size(p);
        result.width = std::max(result.width, s.width);
        result.height = std::max(result.height, s.height);
    }
    return result;
}

Size Box::stackSize(const node::Stack& stack, ProposedSize p) {
    const bool vertical = stack.axis == node::Stack::Axis::vertical;
    const std::vector<Size> sizes = distribute(stack, p).sizes;
    double total = 0, cross = 0;
    for (const auto& s : sizes) {
        total += along(s, vertical);
        cross = std::max(cross, across(s, vertical));
    }
    // Spacing is counted between the children after flattening, so bare groups and empty elements
    // add no gaps.
    if (sizes.size() > 1)
        total += stack.spacing.value_or(defaultSpacing) * static_cast<double>(sizes.size() - 1);
    return vertical ? Size{cross, total} : Size{total, cross};
}

// Uses the given ratio, or else the child's ideal width over height. Fit picks the smaller width
// that honours the ratio and fill the larger: proposal 200×100 with ratio 1 gives 100×100 for fit
// and 200×200 for fill.
ProposedSize Box::aspectProposal(const node::AspectRatio& aspect, ProposedSize p) {
    double ratio = 1;
    if (aspect.ratio) {
        ratio = *aspect.ratio;
    } else {
        const Size ideal = children_.front()->size({});
        if (ideal.width > 0 && ideal.height > 0) ratio = ideal.width / ideal.height;
    }
    // !(ratio > 0) also catches NaN, so only positive finite ratios survive.
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
    Size target;
    if (!p.width && !p.height) {
        const Size ideal = children_.front()->size({});
        // With nothing proposed, the child's ideal width is kept and the height follows the ratio.
        target = {ideal.width, ideal.width / ratio};
    } else if (!p.height) {
        target = {*p.width, *p.width / ratio};
    } else if (!p.width) {
        target = {*p.height * ratio, *p.height};
    } else {
        const double w = aspect.mode == ContentMode::fit ? std::min(*p.width, *p.height * ratio)
                                                         : std::max(*p.width, *p.height * ratio);
        target = {w, w / ratio};
    }
    return proposalOf(target);
}

// Extends each requested edge to the widget's edge, but only when the rect already touches that
// safe-area edge within edgeSlack. min and max mean it never shrinks. Safe top 20, rect y 20,
// widget top 0 gives y 0 with the height grown by 20.
Rect Box::reachingPastSafeArea(Rect rect, Edges edges) const {
    const Rect& safe = context_.safeRect;
    const Rect& widget = context_.widgetRect;
    double minX = rect.minX(), minY = rect.minY(), maxX = rect.maxX(), maxY = rect.maxY();
    if (contains(edges, Edges::leading) && minX <= safe.minX() + edgeSlack)
        minX = std::min(minX, widget.minX());
    if (contains(edges, Edges::top) && minY <= safe.minY() + edgeSlack) minY = std::min(minY, widget.minY());
    if (contains(edges, Edges::trailing) && maxX >= safe.maxX() - edgeSlack)
        maxX = std::max(maxX, widget.maxX());
    if (contains(edges, Edges::bottom) && maxY >= safe.maxY() - edgeSlack)
        maxY = std::max(maxY, widget.maxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// Copies this box's notes into every node it emits.
LayoutNode Box::node(std::string type, Rect rect) const {
    LayoutNode n;
    n.type = std::move(type);
    n.frame = rect;
    n.notes = notes_;
    return n;
}

// Places with the same proposal that sized the child, so the child's cache answers and its
// children are placed as measured.
LayoutNode Box::placeChild(Box& child, Rect container, Alignment alignment, ProposedSize proposal) {
    const Size s = child.size(proposal);
    const Point origin = aligned(container, s, alignment);
    return child.place({origin.x, origin.y, s.width, s.height}, proposal);
}

LayoutNode Box::placeAround(std::string type, Rect rect, ProposedSize proposal) {
    LayoutNode n = node(std::move(type), rect);
    n.children.push_back(child().place(rect, proposal));
    return n;
}

LayoutNode Box::placeLayered(std::string type, Rect rect, Alignment alignment, ProposedSize proposal) {
    LayoutNode n = node(std::move(type), rect);
    for (auto& child : children_) n.children.push_back(placeChild(*child, rect, alignment, proposal));
    return n;
}

LayoutNode Box::placeStack(const node::Stack& stack, Rect rect, ProposedSize proposal) {
    const bool vertical = stack.axis == node::Stack::Axis::vertical;
    // Main-axis slots run from the rect's leading or top edge; any extra length in the rect goes
    // unused after the last child.
    LayoutNode n = node(vertical ? "VStack" : "HStack", rect);
    // Re-running the distribution repeats the size pass's calls, so the cached sizes make it match
    // exactly.
    const Distribution d = distribute(stack, proposal);
    const std::vector<Size>& sizes = d.sizes;
    const double spacing = stack.spacing.value_or(defaultSpacing);
    double position = vertical ? rect.y : rect.x;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Size s = sizes[i];
        Rect slot;
        if (vertical) {
            const Alignment a{stack.horizontal, VerticalAlignment::top};
            const Point origin = aligned({rect.x, position, rect.width, s.height}, s, a);
            slot = {origin.x, position, s.width, s.height};
        } else {
            const Alignment a{HorizontalAlignment::leading, stack.vertical};
            const Point origin = aligned({position, rect.y, s.width, rect.height}, s, a);
            slot = {position, origin.y, s.width, s.height};
        }
        // Each child is placed with the proposal it was measured with, not the slot size.
        n.children.push_back(children_[i]->place(slot, d.proposals[i]));
        position += along(s, vertical) + spacing;
    }
    return n;
}

LayoutNode Box::place(Rect rect, ProposedSize proposal) {
    if (childless_) return node("Empty", rect);
    // A node that records `value` in `field` and places its child in its own frame.
    auto recording = [&](std::string type, auto field, auto value) {
        LayoutNode n = placeAround(std::move(type), rect, proposal);
        n.*field = std::move(value);
        return n;
    };
    return std::visit(
        Overloaded{
            [&](const node::Stack& stack) {
                if (stack.axis == node::Stack::Axis::layered) {
                    return placeLayered("ZStack", rect, {stack.horizontal, stack.vertical}, proposal);
                }
                return placeStack(stack, rect, proposal);
            },
            [&](const node::Group&) { return placeLayered("Group", rect, Alignment::center, proposal); },
            [&](const node::Spacer&) { return node("Spacer", rect); },
            [&](const node::Empty&) { return node("Empty", rect); },
            [&](const node::Divider&) {
                LayoutNode n = node("Divider", rect);
                // Divider colours are fixed literals per scheme, with no token.
                n.fill = ResolvedColor{inherited_.scheme == ColorScheme::dark
                                           ? Rgba{84 / 255.0, 84 / 255.0, 88 / 255.0, 0.6}
                                           : Rgba{60 / 255.0, 60 / 255.0, 67 / 255.0, 0.29}};
                return n;
            },
            [&](const node::Text&) {
                LayoutNode n = node("Text", rect);
                n.text = TextDraw{*paragraph_, measureText(proposal)};
                return n;
            },
            [&](const node::Image&) {
                LayoutNode n = node("Image", rect);
                n.image = image_;
                return n;
            },
            [&](const node::ColorFill& color) {
                LayoutNode n = node("Color", rect);
                // Notes from this colour go only onto this node, after the box's own notes already
                // copied in by node.
                n.fill = resolveColor(color.color, inherited_.scheme, context_.assets.colors(), n.notes);
                return n;
            },
            [&](const node::ShapeFill& shape) {
                LayoutNode n = node("Shape", rect);
                // Shape colour comes from the shape first, then the inherited text style colour,
                // then the primary colour.
                const Color color =
                    shape.color.value_or(inherited_.text.color.value_or(primaryColor(inherited_.scheme)));
                n.shape = ShapeDraw{shape.shape,
                                    resolveColor(color, inherited_.scheme, context_.assets.colors(), n.notes),
                                    shape.stroke};
                return n;
            },
            [&](const node::GeometryReader& reader) {
                LayoutNode n = node("GeometryReader", rect);
                if (reader.content) {
                    Inherited forContent = inherited_;
                    forContent.axis = StackAxis::none;
                    children_.clear();
                    children_.push_back(
                        std::make_unique<Box>(reader.content(rect.size()), forContent, context_));
                    n.children.push_back(
                        placeChild(child(), rect, Alignment::topLeading, proposalOf(rect.size())));
                }
                return n;
            },
            [&](const node::Frame& frame) {
                LayoutNode n = node("Frame", rect);
                const auto& o = frame.options;
                // The child is offered the frame's fixed dimensions and aligned inside the frame's
                // rect.
                n.children.push_back(
                    placeChild(child(), rect, o.alignment,
                               {o.width ? o.width : proposal.width, o.height ? o.height : proposal.height}));
                return n;
            },
            [&](const node::FlexibleFrame& flexible) {
                LayoutNode n = node("FlexibleFrame", rect);
                n.children.push_back(placeChild(child(), rect, flexible.options.alignment,
                                                flexibleProposal(flexible.options, proposal)));
                return n;
            },
            [&](const node::Padding& padding) {
                LayoutNode n = node("Padding", rect);
                n.padding = padding.insets;
                const auto& in = padding.insets;
                // Insets larger than the rect give a negative inner width or height; the child is
                // still centred on it.
                const Rect inner{rect.x + in.leading, rect.y + in.top, rect.width - in.leading - in.trailing,
                                 rect.height - in.top - in.bottom};
                n.children.push_back(placeChild(child(), inner, Alignment::center,
                                                {inset(proposal.width, in.leading + in.trailing),
                                                 inset(proposal.height, in.top + in.bottom)}));
                return n;
            },
            [&](const node::Offset& offset) {
                LayoutNode n = node("Offset", rect);
                n.offset = Point{offset.x, offset.y};
                // Only the child moves; the Offset node keeps the original frame, so the
                // surrounding layout is unchanged.
                n.children.push_back(child().place(rect.offsetBy(offset.x, offset.y), proposal));
                return n;
            },
            [&](const node::Background& background) {
                LayoutNode n = node("Background", rect);
                // The background may reach past the safe area and is offered the size of that
                // area, not the content's size. It is listed before the content.
                const Rect area = reachingPastSafeArea(rect, background.options.ignoresSafeAreaEdges);
                LayoutNode behind =
                    placeChild(*secondary_, area, background.options.alignment, proposalOf(area.size()));
                behind.role = "background";
                n.children.push_back(std::move(behind));
                n.children.push_back(child().place(rect, proposal));
                return n;
            },
            [&](const node::Overlay& overlay) {
                // The overlay is listed after the content and offered the content's size.
                LayoutNode n = placeAround("Overlay", rect, proposal);
                LayoutNode front = placeChild(*secondary_, rect, overlay.alignment, proposalOf(rect.size()));
                front.role = "overlay";
                n.children.push_back(std::move(front));
                return n;
            },
            [&](const node::ContainerBackground& container) {
                // The background is drawn here only if a box was made for it. Otherwise, the first
                // container background met is recorded for layoutWidget and any later ones are
                // ignored.
                LayoutNode n = node("ContainerBackground", rect);
                if (secondary_) {
                    LayoutNode behind =
                        placeChild(*secondary_, rect, container.alignment, proposalOf(rect.size()));
                    behind.role = "background";
                    n.children.push_back(std::move(behind));
                } else if (!context_.containerBackground) {
                    context_.containerBackground = *container.content;
                    context_.containerBackgroundAlignment = container.alignment;
                }
                n.children.push_back(child().place(rect, proposal));
                return n;
            },
            [&](const node::IgnoresSafeArea& ignores) {
                // The node takes the extended frame. If that changed, the child is re-proposed the
                // new size; otherwise it is placed as measured.
                const Rect area = reachingPastSafeArea(rect, ignores.edges);
                LayoutNode n = node("IgnoresSafeArea", area);
                n.ignoredSafeAreaEdges = ignores.edges;
                n.children.push_back(
                    area == rect ? child().place(rect, proposal)
                                 : placeChild(child(), area, Alignment::center, proposalOf(area.size())));
                return n;
            },
            [&](const node::AspectRatio& aspect) {
                LayoutNode n = node("AspectRatio", rect);
                // The child fills the rect and is offered the aspect-adjusted proposal, with no
                // extra alignment.
                n.children.push_back(child().place(rect, aspectProposal(aspect, proposal)));
                return n;
            },
            // Modifiers that only record an attribute.
            [&](const node::Opacity& opacity) {
                return recording("Opacity", &LayoutNode::opacity, opacity.value);
            },
            [&](const node::ClipShape& clip) {
                return recording("ClipShape", &LayoutNode::clipShape, clip.shape);
            },
            [&](const node::ContentShape& content) {
                return recording("ContentShape", &LayoutNode::contentShape, content.shape);
            },
            [&](const node::Blend& blend) {
                return recording("BlendMode", &LayoutNode::blendMode, blend.mode);
            },
            [&](const node::Blur& blur) {
                LayoutNode n = recording("Blur", &LayoutNode::blurRadius, blur.radius);
                n.blurOpaque = blur.edges == BlurEdges::opaque;
                return n;
            },
            [&](const node::Link& link) { return recording("Link", &LayoutNode::linkURL, link.url); },
            [&](const node::WidgetURL& url) {
                return recording("WidgetURL", &LayoutNode::widgetURL, url.url);
            },
            [&](const node::AccessibilityLabel& label) {
                return recording("AccessibilityLabel", &LayoutNode::accessibilityLabel, label.label);
            },
            [&](const node::PreferredColorScheme& scheme) {
                return recording("PreferredColorScheme", &LayoutNode::colorScheme, scheme.scheme);
            },
            [&](const node::Style&) { return placeAround("TextStyle", rect, proposal); },
        },
        element_.node().payload);
}

// The colour scheme the content asks for: the first preferred colour scheme on its primary
// children (backgrounds and overlays are not searched), in pre-order.
std::optional<ColorScheme> preferredScheme(const Element& e) {
    if (const auto* scheme = e.as<node::PreferredColorScheme>()) return scheme->scheme;
    for (const auto& child : e.node().children) {
        if (auto found = preferredScheme(child)) return found;
    }
    return std::nullopt;
}

struct Services {
    const Assets& assets;
    const TextMeasurer& measurer;
};

// Null services fall back to the shared asset catalog and Pango measurer.
Services resolve(LayoutServices services) {
    return {services.assets ? *services.assets : Assets::shared(),
            services.measurer ? *services.measurer : PangoText::shared()};
}

}  // namespace

// Widget and safe rectangles both equal bounds, so ignoresSafeArea has nothing to reach past.
// Container backgrounds are drawn in place. The result sits at the bounds' origin at its own size,
// with no alignment.
LayoutNode layout(const Element& element, Rect bounds, const Environment& environment,
                  LayoutServices services) {
    const Services s = resolve(services);
    Context context{environment, s.assets, s.measurer, bounds, bounds};
    context.hostsContainerBackground = false;
    Box root(element, Inherited{{}, environment.colorScheme, StackAxis::none}, context);
    const ProposedSize proposal = proposalOf(bounds.size());
    const Size size = root.size(proposal);
    return root.place({bounds.x, bounds.y, size.width, size.height}, proposal);
}

// Runs only the size pass; nothing is placed, so no container background is recorded.
Size sizeThatFits(const Element& element, ProposedSize proposal, const Environment& environment,
                  LayoutServices services) {
    const Services s = resolve(services);
    const Rect widget{0, 0, environment.size.width, environment.size.height};
    Context context{environment, s.assets, s.measurer, widget, widget};
    Box root(element, Inherited{{}, environment.colorScheme, StackAxis::none}, context);
    return root.size(proposal);
}

// From OS 17 on, the content area is the safe area less the content margins and container
// backgrounds are lifted out; earlier it is the safe area. The content is offered that area's size
// and centred in it. The colour scheme the content prefers applies to the whole tree, including
// the container background.
LayoutNode layoutWidget(const Element& content, const Environment& environment, LayoutServices services) {
    const Services s = resolve(services);
    const Rect widget{0, 0, environment.size.width, environment.size.height};
    const auto& safe = environment.safeAreaInsets;
    const Rect safeRect{safe.leading, safe.top, widget.width - safe.leading - safe.trailing,
                        widget.height - safe.top - safe.bottom};
    const bool hosted = environment.osVersion >= OSVersion{17, 0, 0};
    Rect contentRect = safeRect;
    if (hosted) {
        const auto& m = environment.contentMargins;
        contentRect = {safeRect.x + m.leading, safeRect.y + m.top, safeRect.width - m.leading - m.trailing,
                       safeRect.height - m.top - m.bottom};
    }
    // Margins larger than the safe area would give negative lengths, so they are floored at 0.
    contentRect.width = std::max(0.0, contentRect.width);
    contentRect.height = std::max(0.0, contentRect.height);

    const ColorScheme scheme = preferredScheme(content).value_or(environment.colorScheme);
    Context context{environment, s.assets, s.measurer, widget, safeRect};
    context.hostsContainerBackground = hosted;

    LayoutNode root;
    root.type = "Widget";
    root.frame = widget;
    root.colorScheme = scheme;

    Box box(content, Inherited{{}, scheme, StackAxis::none}, context);
    const ProposedSize proposal = proposalOf(contentRect.size());
    const Size size = box.size(proposal);
    const Point origin = aligned(contentRect, size, Alignment::center);
    LayoutNode placed = box.place({origin.x, origin.y, size.width, size.height}, proposal);

    // The container background is recorded while the content is placed, so this check must come
    // after place. It is offered the whole widget, aligned within it, and listed first so it sits
    // behind the content.
    if (context.containerBackground) {
        Box background(*context.containerBackground, Inherited{{}, scheme, StackAxis::none}, context);
        const ProposedSize bgProposal = proposalOf(widget.size());
        const Size bgSize = background.size(bgProposal);
        const Point bgOrigin = aligned(widget, bgSize, context.containerBackgroundAlignment);
        LayoutNode bg = background.place({bgOrigin.x, bgOrigin.y, bgSize.width, bgSize.height}, bgProposal);
        bg.role = "containerBackground";
        root.children.push_back(std::move(bg));
    }
    root.children.push_back(std::move(placed));
    return root;
}

}  // namespace ui
