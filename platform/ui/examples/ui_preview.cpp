// ui-preview: lays out a sample element tree and renders it, to look at the toolkit's output.
//
//   ui-preview [--family NAME] [--dark] [--os VERSION] [--scale N] [--format png|svg|pdf]
//              [--json FILE] [--out FILE]
//
// The sample uses the shipped asset catalogue (colours, fonts, images).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Element.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"

namespace {

using namespace ui;

Element dayCell(const char* letter, int state) {
    Element indicator;
    switch (state) {
        case 0:
            indicator = Circle().fill(Color("accent-primary-tint"));
            break;
        case 1:
            indicator = Image("icStreakDay").resizable().scaledToFit();
            break;
        case 2:
            indicator = Image("icSavedStreak").resizable().scaledToFit();
            break;
        case 3:
            indicator = Circle().stroke(Color("orange-500"), {.lineWidth = 0.8, .lineCap = LineCap::butt});
            break;
        default:
            indicator = Circle().stroke(Color("yellow-500"),
                                        {.lineWidth = 0.8, .lineCap = LineCap::round, .dash = {3, 3}});
    }
    return VStack({.spacing = 4}, {Text::verbatim(letter)
                                       .font(Font::system(12, FontWeight::semibold))
                                       .foregroundColor(Color("accent-secondary"))
                                       .frame({.width = 16, .height = 16}),
                                   indicator.frame({.width = 16, .height = 16})});
}

Element sample(const Environment& environment) {
    const Element card = Image("cardFace")
                             .resizable()
                             .scaledToFill()
                             .frame({.width = 80, .height = 123.2})
                             .clipShape(RoundedRectangle(8, CornerStyle::continuous));
    const Element strip =
        HStack({.spacing = 4}, {dayCell("S", 0), dayCell("M", 1), dayCell("T", 2), dayCell("W", 3),
                                dayCell("T", 4), dayCell("F", 4), dayCell("S", 4)})
            .flexibleFrame({.maxWidth = infinity, .alignment = Alignment::leading});
    const Element badge =
        VStack({.spacing = 4},
               {Image("icFireSecondSmall").resizable().scaledToFill().frame({.width = 18, .height = 18}),
                Text::localized("%lld", {12LL})
                    .font(Font::system(14, FontWeight::semibold))
                    .foregroundColor(Color("accent-secondary"))
                    .lineLimit(1)
                    .minimumScaleFactor(0.5)});
    const Element words =
        VStack({.alignment = HorizontalAlignment::leading, .spacing = 2},
               {Text::verbatim("Sample title")
                    .font(Font::custom("Charter-Bold", 20))
                    .tracking(-0.5)
                    .foregroundColor(Color("text-primary"))
                    .frame({.height = 24}),
                (Text::verbatim("adj. ").italic().foregroundColor(Color("dict-pos")) +
                 Text::verbatim("A paragraph long enough to wrap over a few lines and to be cut at its line "
                                "limit with an ellipsis at the end of the last line."))
                    .font(Font::system(12))
                    .foregroundColor(Color("text-primary"))
                    .lineSpacing(4)
                    .lineLimit(3)
                    .minimumScaleFactor(0.9)
                    .multilineTextAlignment(TextAlignment::leading)})
            .flexibleFrame({.maxWidth = infinity, .alignment = Alignment::leading});
    const Element capsule = Text::verbatim("32")
                                .font(Font::system(13, FontWeight::bold, FontDesign::rounded))
                                .foregroundColor(Color("AccentColor"))
                                .padding(Edges::horizontal, 5)
                                .background(Color("card-primary"))
                                .clipShape(Capsule());
    const Element content =
        HStack({.spacing = 16},
               {card.link("widget:///sample-card"),
                VStack({.spacing = 12}, {HStack({strip, badge}), words, HStack({capsule, Spacer()})})})
            .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
            .padding(16);
    const Element background = Color("WidgetBackground");
    if (environment.osVersion >= OSVersion{17, 0, 0}) {
        return content.containerBackground(background).widgetURL("widget:///sample");
    }
    return content.background(background).ignoresSafeArea().widgetURL("widget:///sample");
}

int usage() {
    std::cerr
        << "usage: ui-preview [--family NAME] [--dark] [--os VERSION] [--scale N] [--format png|svg|pdf]\n"
           "                  [--json FILE] [--out FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Environment environment;
    environment.family = "systemMedium";
    RenderOptions options;
    std::string out = "ui-preview.png";
    std::string json;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) std::exit(usage());
            return argv[++i];
        };
        if (arg == "--family")
            environment.family = value();
        else if (arg == "--dark")
            environment.colorScheme = ColorScheme::dark;
        else if (arg == "--os")
            environment.osVersion = OSVersion{std::atoi(value().c_str()), 0, 0};
        else if (arg == "--scale")
            options.scale = std::atof(value().c_str());
        else if (arg == "--json")
            json = value();
        else if (arg == "--out")
            out = value();
        else if (arg == "--format") {
            const std::string f = value();
            if (f == "png")
                options.format = OutputFormat::png;
            else if (f == "svg")
                options.format = OutputFormat::svg;
            else if (f == "pdf")
                options.format = OutputFormat::pdf;
            else
                return usage();
        } else
            return usage();
    }
    const DeviceProfile& device = DeviceProfile::defaultProfile();
    const auto size = device.widgetSize(environment.family);
    if (!size) {
        std::cerr << "ui-preview: unknown family " << environment.family << '\n';
        return 2;
    }
    environment.size = *size;
    environment.scale = options.scale;
    options.cornerRadius = 22;
    const LayoutNode tree = layoutWidget(sample(environment), environment);
    if (!writeFile(out, tree, options)) {
        std::cerr << "ui-preview: cannot write " << out << '\n';
        return 1;
    }
    if (!json.empty()) {
        std::ofstream(json) << toJson(tree).dump(2) << '\n';
    }
    std::cout << out << '\n';
    return 0;
}
