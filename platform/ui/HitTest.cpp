#include "platform/ui/HitTest.h"

#include <cairo.h>

#include <memory>

#include "platform/ui/CairoPtr.h"
#include "platform/ui/Painter.h"

namespace ui {

namespace {

bool insideShape(const Shape& shape, Rect frame, Point p) {
    if (!frame.contains(p)) return false;
    if (shape.kind == ShapeKind::rectangle) return true;
    const CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    const CairoPtr<cairo_t> cr(cairo_create(surface.get()));
    appendShapePath(cr.get(), frame, shape);
    return cairo_in_fill(cr.get(), p.x, p.y);
}

// A link's frame moved by the offsets along the chain of single-child modifiers below it.
Rect movedFrame(const LayoutNode& link) {
    double dx = 0, dy = 0;
    for (const LayoutNode* at = &link;; at = &at->children.front()) {
        if (at->offset) {
            dx += at->offset->x;
            dy += at->offset->y;
        }
        if (at->children.size() != 1) break;
    }
    return link.frame.offsetBy(dx, dy);
}

// Whether p falls in a link's area: its moved frame, and inside any clip or content shape on the chain
// of single-child modifiers below it.
bool hitsContent(const LayoutNode& link, Point p) {
    for (const LayoutNode* at = &link;; at = &at->children.front()) {
        if (at->clipShape && !insideShape(*at->clipShape, at->frame, p)) return false;
        if (at->contentShape && !insideShape(*at->contentShape, at->frame, p)) return false;
        if (at->children.size() != 1) break;
    }
    return movedFrame(link).contains(p);
}

void collectLinkAreas(const LayoutNode& n, std::vector<LinkArea>& areas) {
    if (n.linkURL) areas.push_back({movedFrame(n), *n.linkURL});
    for (const auto& child : n.children) collectLinkAreas(child, areas);
}

// The innermost link containing p below n, searching front-most children first.
std::optional<std::string> linkAt(const LayoutNode& n, Point p) {
    if (n.clipShape && !insideShape(*n.clipShape, n.frame, p)) return std::nullopt;
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) {
        if (auto url = linkAt(*it, p)) return url;
    }
    if (n.linkURL && hitsContent(n, p)) return n.linkURL;
    return std::nullopt;
}

}  // namespace

std::vector<LinkArea> linkAreas(const LayoutNode& root) {
    std::vector<LinkArea> areas;
    collectLinkAreas(root, areas);
    return areas;
}

std::optional<std::string> widgetURL(const LayoutNode& root) {
    if (root.widgetURL) return root.widgetURL;
    for (const auto& child : root.children) {
        if (auto url = widgetURL(child)) return url;
    }
    return std::nullopt;
}

std::optional<std::string> urlAt(const LayoutNode& root, Point point) {
    if (auto url = linkAt(root, point)) return url;
    return widgetURL(root);
}

}  // namespace ui
