#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/Layout.h"

namespace ui {

// The laid-out tree as JSON, keys in a fixed order: "type", "frame" {x, y, width, height} in points,
// then only the attributes that apply (role, text and its runs with fonts and colour tokens, image,
// color, shape, opacity, offset, clipShape, contentShape, blendMode, blur, link, widgetURL,
// colorScheme, padding, ignoresSafeArea, notes), then "children". Lengths are rounded to 1/1000 pt.
// Colours appear as {"token"?, "rgba": "#RRGGBBAA", "missing"?}.
nlohmann::ordered_json toJson(const LayoutNode& node);

// What scripts check a widget by, a stable subset of toJson: {"size", "widgetURL" (or null), "texts":
// [{"text", "frame"}] in reading order, "links": [{"url", "frame"}] as linkAreas gives them, "labels":
// accessibilityLabels}. Frames in points, rounded like toJson's.
nlohmann::ordered_json inspection(const LayoutNode& root);

// A compact indented text dump, one node per line: type, frame, and the main attribute.
std::string describe(const LayoutNode& node);

// The accessibility labels of the tree in reading order (pre-order, front to back as laid out): what a
// screen reader would read, one entry per labelled element.
std::vector<std::string> accessibilityLabels(const LayoutNode& root);

}  // namespace ui
