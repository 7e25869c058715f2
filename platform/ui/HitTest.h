#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Layout.h"

namespace ui {

// The URL a tap at `point` (points, widget coordinates) opens: the innermost link area whose
// frame contains the point (among overlapping siblings, the one drawn on top), else the widget URL
// (the first one in the tree, outermost first), else nothing. A link area moves with the offsets
// applied to its content, and a clip or content shape on its content limits it to that shape.
std::optional<std::string> urlAt(const LayoutNode& root, Point point);

// One link area as a picture map shows it: the link's frame moved by the offsets applied to its content
// (clips and content shapes are not reflected; urlAt honours them).
struct LinkArea {
    Rect frame;
    std::string url;
};

// Every link area of a laid-out tree, outermost first.
std::vector<LinkArea> linkAreas(const LayoutNode& root);

// The widget URL of a laid-out tree, if any.
std::optional<std::string> widgetURL(const LayoutNode& root);

}  // namespace ui
