/*
 * Turns a laid-out LayoutNode tree into ordered JSON and into an indented text dump. toJson walks
 * the tree depth-first and writes "type" and "frame" first, then each optional attribute only when
 * it is set, then "children". All lengths go through rounded and all colours through hex, so the
 * same values always print the same way. describe writes one line per node through describeInto.
 * accessibilityLabels and inspection walk the tree in pre-order, and inspection also asks the
 * hit-test helpers linkAreas and widgetURL for links and the widget-wide URL.
 */
#include "platform/ui/Inspection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/ui/HitTest.h"

namespace ui {

namespace {

using Json = nlohmann::ordered_json;

// Rounds to thousandths of a point: 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235.
// Infinite and NaN values are returned as they are.
double rounded(double v) {
    if (!std::isfinite(v)) return v;
    const double r = std::round(v * 1000) / 1000;
    // A tiny negative value such as -0.0004 rounds to -0, which compares equal to 0, so it is
    // replaced with a plain 0.
    return r == 0 ? 0 : r;  // no "-0"
}

std::string hex(const Rgba& c) {
    // Clamps each channel to [0, 1], scales it to 0–255 and rounds to nearest, so 0.5 gives 127.5,
    // then 128, printed as "80". Out-of-range channels therefore never print more than two digits.
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    // "#" plus eight hex digits plus the terminator is 10 characters, so 16 always fits.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue),
                  byte(c.alpha));
    return buffer;
}

// "token" and "missing" are written only when they apply, so a missing key means no token and no
// missing colour.
Json colorJson(const ResolvedColor& c) {
    Json j = Json::object();
    if (c.token) j["token"] = *c.token;
    j["rgba"] = hex(c.rgba);
    if (c.missing) j["missing"] = true;
    return j;
}

const char* weightName(FontWeight w) {
    switch (w) {
        case FontWeight::regular:
            return "regular";
        case FontWeight::medium:
            return "medium";
        case FontWeight::semibold:
            return "semibold";
        case FontWeight::bold:
            return "bold";
    }
    // Reached only for a value outside the listed enumerators.
    return "regular";
}

Json fontJson(const Font& f) {
    Json j = Json::object();
    // A named font reports only its name and size. The system font reports "system" with its
    // weight and design instead.
    if (f.name) {
        j["name"] = *f.name;
    } else {
        j["name"] = "system";
        j["weight"] = weightName(f.weight);
        j["design"] = f.design == FontDesign::rounded ? "rounded" : "default";
    }
    j["size"] = rounded(f.size);
    return j;
}

const char* shapeName(ShapeKind k) {
    switch (k) {
        case ShapeKind::rectangle:
            return "rectangle";
        case ShapeKind::circle:
            return "circle";
        case ShapeKind::capsule:
            return "capsule";
        case ShapeKind::roundedRectangle:
            return "roundedRectangle";
    }
    return "rectangle";
}

Json shapeJson(const Shape& s) {
    Json j = Json::object();
    j["kind"] = shapeName(s.kind);
    // Only rounded rectangles have a corner radius. Both rounded rectangles and capsules report
    // their corner style.
    if (s.kind == ShapeKind::roundedRectangle) j["cornerRadius"] = rounded(s.cornerRadius);
    if (s.kind == ShapeKind::roundedRectangle || s.kind == ShapeKind::capsule) {
        j["style"] = s.style == CornerStyle::continuous ? "continuous" : "circular";
    }
    return j;
}

Json rectJson(const Rect& r) {
    return Json{
        {"x", rounded(r.x)}, {"y", rounded(r.y)}, {"width", rounded(r.width)}, {"height", rounded(r.height)}};
}

// Joins the runs with no separator, giving the paragraph's text as it displays.
std::string fullText(const TextParagraph& p) {
    std::string text;
    for (const auto& r : p.runs) text += r.text;
    return text;
}

}  // namespace

// Keys come out in insertion order because the type is ordered_json, so the order of these
// statements is the documented key order.
Json toJson(const LayoutNode& n) {
    Json j = Json::object();
    j["type"] = n.type;
    j["frame"] = rectJson(n.frame);
    if (!n.role.empty()) j["role"] = n.role;
    if (n.text) {
        const auto& p = n.text->paragraph;
        const auto& m = n.text->measurement;
        j["text"] = fullText(p);
        Json runs = Json::array();
        for (const auto& r : p.runs) {
            Json run = Json::object();
            run["text"] = r.text;
            run["font"] = fontJson(r.font);
            if (r.italic) run["italic"] = true;
            if (r.tracking != 0) run["tracking"] = rounded(r.tracking);
            // Run colours are wrapped with missing set to false, so a run never reports "missing"
            // here. Missing tokens show up in the node's notes instead.
            run["color"] = colorJson(ResolvedColor{r.color, r.colorToken, false});
            runs.push_back(std::move(run));
        }
        j["runs"] = std::move(runs);
        if (p.lineLimit) j["lineLimit"] = *p.lineLimit;
        // Defaults are left out: a scale factor of 1, zero line spacing and a scale of 1 in the
        // measurement produce no key.
        if (p.minimumScaleFactor < 1) j["minimumScaleFactor"] = rounded(p.minimumScaleFactor);
        if (p.lineSpacing != 0) j["lineSpacing"] = rounded(p.lineSpacing);
        j["alignment"] = p.alignment == TextAlignment::center     ? "center"
                         : p.alignment == TextAlignment::trailing ? "trailing"
                                                                  : "leading";
        j["lines"] = m.lineCount;
        if (m.scale < 1) j["appliedScale"] = rounded(m.scale);
        if (m.truncated) j["truncated"] = true;
    }
    if (n.image) {
        Json image = Json::object();
        // An image with no name is reported only as a raster.
        if (n.image->name)
            image["name"] = *n.image->name;
        else
            image["raster"] = true;
        image["resizable"] = n.image->resizable;
        if (n.image->tint) image["tint"] = colorJson(*n.image->tint);
        if (n.image->missing) image["missing"] = true;
        j["image"] = std::move(image);
    }
    if (n.fill) j["color"] = colorJson(*n.fill);
    if (n.shape) {
        Json shape = shapeJson(n.shape->shape);
        shape["color"] = colorJson(n.shape->color);
        if (n.shape->stroke) {
            const auto& s = *n.shape->stroke;
            Json stroke = Json::object();
            stroke["lineWidth"] = rounded(s.lineWidth);
            stroke["lineCap"] = s.lineCap == LineCap::round    ? "round"
                                : s.lineCap == LineCap::square ? "square"
                                                               : "butt";
            stroke["lineJoin"] = s.lineJoin == LineJoin::round   ? "round"
                                 : s.lineJoin == LineJoin::bevel ? "bevel"
                                                                 : "miter";
            // When a stroke is present, "dash" is always written, even if it is an empty array.
            Json dash = Json::array();
            for (double d : s.dash) dash.push_back(rounded(d));
            stroke["dash"] = std::move(dash);
            shape["stroke"] = std::move(stroke);
        }
        j["shape"] = std::move(shape);
    }
    if (n.opacity) j["opacity"] = rounded(*n.opacity);
    if (n.offset) j["offset"] = Json{{"x", rounded(n.offset->x)}, {"y", rounded(n.offset->y)}};
    if (n.clipShape) j["clipShape"] = shapeJson(*n.clipShape);
    if (n.contentShape) j["contentShape"] = shapeJson(*n.contentShape);
    if (n.blendMode) j["blendMode"] = *n.blendMode == BlendMode::overlay ? "overlay" : "normal";
    if (n.blurRadius) j["blur"] = Json{{"radius", rounded(*n.blurRadius)}, {"opaque", n.blurOpaque}};
    if (n.linkURL) j["link"] = *n.linkURL;
    if (n.widgetURL) j["widgetURL"] = *n.widgetURL;
    if (n.accessibilityLabel) j["accessibilityLabel"] = *n.accessibilityLabel;
    if (n.colorScheme) j["colorScheme"] = *n.colorScheme == ColorScheme::dark ? "dark" : "light";
    if (n.padding) {
        j["padding"] = Json{{"top", rounded(n.padding->top)},
                            {"leading", rounded(n.padding->leading)},
                            {"bottom", rounded(n.padding->bottom)},
                            {"trailing", rounded(n.padding->trailing)}};
    }
    if (n.ignoredSafeAreaEdges) {
        Json edges = Json::array();
        // The edges are listed in this fixed order no matter how the set was built.
        for (auto [edge, name] :
             {std::pair{Edges::top, "top"}, std::pair{Edges::leading, "leading"},
              std::pair{Edges::bottom, "bottom"}, std::pair{Edges::trailing, "trailing"}}) {
            if (contains(*n.ignoredSafeAreaEdges, edge)) edges.push_back(name);
        }
        j["ignoresSafeArea"] = std::move(edges);
    }
    if (!n.notes.empty()) j["notes"] = n.notes;
    if (!n.children.empty()) {
        Json children = Json::array();
        // Recurses once per child, so nesting depth follows tree depth.
        for (const auto& c : n.children) children.push_back(toJson(c));
        j["children"] = std::move(children);
    }
    return j;
}

namespace {
// Indents two spaces per level. %g drops trailing zeros, so a frame of 0, 10.5, 100, 20 prints as
// "(0, 10.5, 100, 20)".
void describeInto(const LayoutNode& n, int depth, std::ostringstream& out) {
    char frame[128];
    std::snprintf(frame, sizeof frame, "(%g, %g, %g, %g)", rounded(n.frame.x), rounded(n.frame.y),
                  rounded(n.frame.width), rounded(n.frame.height));
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n.type << ' ' << frame;
    if (!n.role.empty()) out << " [" << n.role << ']';
    if (n.text) out << " \"" << fullText(n.text->paragraph) << '"';
    // Only named images and token colours are shown; literal colours and raster images add nothing
    // to the line.
    if (n.image && n.image->name) out << " image=" << *n.image->name;
    if (n.fill && n.fill->token) out << " color=" << *n.fill->token;
    if (n.linkURL) out << " link=" << *n.linkURL;
    if (n.widgetURL) out << " widgetURL=" << *n.widgetURL;
    if (n.accessibilityLabel) out << " label=\"" << *n.accessibilityLabel << '"';
    out << '\n';
    for (const auto& c : n.children) describeInto(c, depth + 1, out);
}
}  // namespace

std::string describe(const LayoutNode& node) {
    std::ostringstream out;
    describeInto(node, 0, out);
    return out.str();
}

std::vector<std::string> accessibilityLabels(const LayoutNode& root) {
    std::vector<std::string> labels;
    // The lambda receives itself as self so the generic lambda can recurse without std::function.
    const auto visit = [&](const auto& self, const LayoutNode& n) -> void {
        if (n.accessibilityLabel) labels.push_back(*n.accessibilityLabel);
        for (const auto& child : n.children) self(self, child);
    };
    visit(visit, root);
    return labels;
}

Json inspection(const LayoutNode& root) {
    Json texts = Json::array();
    const auto visit = [&](const auto& self, const LayoutNode& n) -> void {
        // Collects every text node in pre-order with its frame. Text nested inside another text
        // node's children would also be listed.
        if (n.text) texts.push_back({{"text", fullText(n.text->paragraph)}, {"frame", rectJson(n.frame)}});
        for (const auto& child : n.children) self(self, child);
    };
    visit(visit, root);
    Json links = Json::array();
    // Keeps the order and frames exactly as linkAreas returns them.
    for (const LinkArea& area : linkAreas(root)) links.push_back({{"url", area.url}, {"frame", rectJson(area.frame)}});
    const auto whole = widgetURL(root);
    Json result = Json::object();
    result["size"] = {{"width", rounded(root.frame.width)}, {"height", rounded(root.frame.height)}};
    // JSON null stands for "no widget URL" so the key is always present.
    result["widgetURL"] = whole ? Json(*whole) : Json(nullptr);
    result["texts"] = std::move(texts);
    result["links"] = std::move(links);
    result["labels"] = accessibilityLabels(root);
    return result;
}

}  // namespace ui
