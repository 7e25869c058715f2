#include "platform/ui/Inspection.h"

#include <gtest/gtest.h>

#include "tests/ui/FakeTextMeasurer.h"
#include "tests/ui/TestData.h"

namespace ui {
namespace {

TEST(Inspection, DumpsFramesAndAttributesInAFixedOrder) {
    static const testing::FakeTextMeasurer measurer;
    Environment e;
    e.size = {100, 40};
    const Element content =
        HStack({.spacing = 4},
               {Image("disc").resizable().foregroundColor(Color("accent")).frame({.width = 20, .height = 20}),
                Text::verbatim("Hi").font(Font::custom("Charter-Bold", 10)).foregroundColor(Color("ink"))})
            .padding(Edges::leading, 2)
            .offset(1, -1)
            .opacity(0.5)
            .link("widget:///hi");
    const std::string expected = R"({
  "type": "Widget",
  "frame": {"x": 0.0, "y": 0.0, "width": 100.0, "height": 40.0},
  "colorScheme": "light",
  "children": [
    {
      "type": "Link",
      "frame": {"x": 32.0, "y": 10.0, "width": 36.0, "height": 20.0},
      "link": "widget:///hi",
      "children": [
        {
          "type": "Opacity",
          "frame": {"x": 32.0, "y": 10.0, "width": 36.0, "height": 20.0},
          "opacity": 0.5,
          "children": [
            {
              "type": "Offset",
              "frame": {"x": 32.0, "y": 10.0, "width": 36.0, "height": 20.0},
              "offset": {"x": 1.0, "y": -1.0},
              "children": [
                {
                  "type": "Padding",
                  "frame": {"x": 33.0, "y": 9.0, "width": 36.0, "height": 20.0},
                  "padding": {"top": 0.0, "leading": 2.0, "bottom": 0.0, "trailing": 0.0},
                  "children": [
                    {
                      "type": "HStack",
                      "frame": {"x": 35.0, "y": 9.0, "width": 34.0, "height": 20.0},
                      "children": [
                        {
                          "type": "Frame",
                          "frame": {"x": 35.0, "y": 9.0, "width": 20.0, "height": 20.0},
                          "children": [
                            {
                              "type": "Image",
                              "frame": {"x": 35.0, "y": 9.0, "width": 20.0, "height": 20.0},
                              "image": {"name": "disc", "resizable": true, "tint": {"token": "accent", "rgba": "#F07A2AFF"}}
                            }
                          ]
                        },
                        {
                          "type": "Text",
                          "frame": {"x": 59.0, "y": 13.0, "width": 10.0, "height": 12.0},
                          "text": "Hi",
                          "runs": [
                            {"text": "Hi", "font": {"name": "Charter-Bold", "size": 10.0}, "color": {"token": "ink", "rgba": "#2A211BFF"}}
                          ],
                          "alignment": "leading",
                          "lines": 1
                        }
                      ]
                    }
                  ]
                }
              ]
            }
          ]
        }
      ]
    }
  ]
})";
    const auto actual = toJson(layoutWidget(content, e, {&testing::testAssets(), &measurer}));
    EXPECT_EQ(actual, nlohmann::ordered_json::parse(expected)) << actual.dump(2);
    // Key order is part of the format: type and frame first, children last.
    std::vector<std::string> keys;
    for (const auto& [key, value] : actual.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "frame", "colorScheme", "children"}));
}

}  // namespace
}  // namespace ui
