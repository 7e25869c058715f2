#pragma once

// Laying entry views out as the host does (real fonts and assets, the default device's family sizes),
// and reading texts back from the laid-out tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Layout.h"
#include "platform/widgethost/WidgetFamily.h"
#include "tests/extension/views/ViewTestSupport.h"

namespace wotd::testing {

inline ui::Environment widgetEnvironment(widgethost::WidgetFamily family, ui::OSVersion os = {17, 0, 0}) {
    ui::Environment environment;
    environment.family = std::string(widgethost::name(family));
    environment.size = *ui::DeviceProfile::defaultProfile().widgetSize(environment.family);
    environment.osVersion = os;
    return environment;
}

// The whole text of a laid-out text node (its runs joined).
inline std::string textOf(const ui::LayoutNode& node) {
    std::string text;
    if (node.text)
        for (const auto& run : node.text->paragraph.runs) text += run.text;
    return text;
}

inline std::vector<const ui::LayoutNode*> textNodes(const ui::LayoutNode& root) {
    return findAll(root, [](const ui::LayoutNode& n) { return n.text.has_value(); });
}

inline std::vector<std::string> texts(const ui::LayoutNode& root) {
    std::vector<std::string> out;
    for (const auto* node : textNodes(root)) out.push_back(textOf(*node));
    return out;
}

// The first text node showing exactly `text`; fails the test when there is none.
inline const ui::LayoutNode& textNode(const ui::LayoutNode& root, const std::string& text) {
    for (const auto* node : textNodes(root))
        if (textOf(*node) == text) return *node;
    ADD_FAILURE() << "no text \"" << text << "\"";
    static const ui::LayoutNode none;
    return none;
}

inline std::vector<const ui::LayoutNode*> nodesOfType(const ui::LayoutNode& root, const std::string& type) {
    return findAll(root, [&](const ui::LayoutNode& n) { return n.type == type; });
}

// The parent of `child` in the tree under `root`; null for `root` itself or a node not in it.
inline const ui::LayoutNode* parentOf(const ui::LayoutNode& root, const ui::LayoutNode& child) {
    for (const auto& c : root.children) {
        if (&c == &child) return &root;
        if (const auto* found = parentOf(c, child)) return found;
    }
    return nullptr;
}

}  // namespace wotd::testing
