// contrast-check PICTURE.png TREE.json [PICTURE.png TREE.json ...]
//
// For every text of each picture (a PNG from `widget-host render` and the `--tree` JSON written with it),
// prints the lowest WCAG contrast ratio of the text against the pixels around it and the ratio it needs
// (tests/support/Contrast.h says how both are found), one Markdown table row per text. Exit status 0
// when every text reaches its ratio, 1 when one does not, 2 for a bad command line or unreadable file.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/Contrast.h"

int main(int argc, char** argv) {
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::cerr << "usage: contrast-check PICTURE.png TREE.json [PICTURE.png TREE.json ...]\n";
        return 2;
    }
    bool allPass = true;
    std::cout << "| picture | text | font | colour | lowest ratio | needs |\n|---|---|---|---|---|---|\n";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::filesystem::path png = argv[i], tree = argv[i + 1];
        try {
            for (const contrast::TextContrast& t : contrast::measure(png, tree)) {
                std::string shown = t.text.size() > 40 ? t.text.substr(0, 37) + "..." : t.text;
                char figures[64];
                std::snprintf(figures, sizeof figures, "%.2f:1 | %.1f:1", t.worst, t.required);
                std::cout << "| " << png.filename().string() << " | " << shown << " | " << t.fontSize << " pt "
                          << t.weight << " | " << t.color << " | " << figures << (t.passes() ? "" : " (below)")
                          << " |\n";
                allPass = allPass && t.passes();
            }
        } catch (const std::exception& error) {
            std::cerr << "contrast-check: " << error.what() << '\n';
            return 2;
        }
    }
    return allPass ? 0 : 1;
}
