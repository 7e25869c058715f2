// contrast-check [--per-picture] PICTURE.png TREE.json [PICTURE.png TREE.json ...]
//
// For every text of each picture (a PNG from `widget-host render` and the `--tree` JSON written with it),
// prints the lowest WCAG contrast ratio of the text against the pixels around it and the ratio it needs
// (tests/support/Contrast.h says how both are found), one Markdown table row per text. With
// --per-picture, one line per picture instead: its name, the lowest ratio of its large texts and the
// lowest of its other texts, tab-separated ("-" when it has none). Exit status 0 when every text reaches
// its ratio, 1 when one does not, 2 for a bad command line or unreadable file.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/Contrast.h"

namespace {

std::string figure(double ratio) {
    if (ratio <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const bool perPicture = argc > 1 && std::string(argv[1]) == "--per-picture";
    const int first = perPicture ? 2 : 1;
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::cerr
            << "usage: contrast-check [--per-picture] PICTURE.png TREE.json [PICTURE.png TREE.json ...]\n";
        return 2;
    }
    bool allPass = true;
    if (!perPicture)
        std::cout << "| picture | text | font | colour | lowest ratio | needs |\n|---|---|---|---|---|---|\n";
    for (int i = first; i + 1 < argc; i += 2) {
        const std::filesystem::path png = argv[i], tree = argv[i + 1];
        try {
            const auto texts = contrast::measure(png, tree);
            for (const contrast::TextContrast& t : texts) allPass = allPass && t.passes();
            if (perPicture) {
                double large = 0, other = 0;
                for (const contrast::TextContrast& t : texts) {
                    double& lowest = t.required < 4.5 ? large : other;
                    lowest = lowest == 0 ? t.worst : std::min(lowest, t.worst);
                }
                std::cout << png.filename().string() << '\t' << figure(large) << '\t' << figure(other)
                          << '\n';
                continue;
            }
            for (const contrast::TextContrast& t : texts) {
                std::string shown = t.text.size() > 40 ? t.text.substr(0, 37) + "..." : t.text;
                char figures[64];
                std::snprintf(figures, sizeof figures, "%.2f:1 | %.1f:1", t.worst, t.required);
                std::cout << "| " << png.filename().string() << " | " << shown << " | " << t.fontSize
                          << " pt " << t.weight << " | " << t.color << " | " << figures
                          << (t.passes() ? "" : " (below)") << " |\n";
            }
        } catch (const std::exception& error) {
            std::cerr << "contrast-check: " << error.what() << '\n';
            return 2;
        }
    }
    return allPass ? 0 : 1;
}
