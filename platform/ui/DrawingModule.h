#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/ui/AssetProblem.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/ImageEncoding.h"
#include "platform/ui/Painter.h"
#include "platform/ui/PlaceholderArtwork.h"
#include "platform/ui/RasterImage.h"

namespace ui {

class ImageCatalog;
class PangoText;
class SvgImage;
struct LayoutNode;

// Everything that needs the drawing libraries (Cairo, Pango, fontconfig, librsvg, the image codecs) is
// built twice: linked into the tests and benchmarks as usual, and as a module (libwotd-drawing.so) that
// widget-host and widget-extension load the first time they measure, draw or decode. Their commands and
// requests that draw nothing (help, `app`, timelines) then start without mapping some sixty libraries.
//
// The module's table of entry points, one per function of those files that the rest of the program
// calls. The program's own versions of these functions (DrawingModuleLoader.cpp) forward through it.
struct DrawingEntryPoints {
    // Changes with the table's shape, so a module from another build is refused, not misread.
    std::uint32_t version;

    const PangoText& (*sharedText)();
    FontFace (*fontFace)(const Font& font);
    std::optional<FontFile> (*fontFileFor)(const FontFace& face, bool italic);
    std::shared_ptr<const SvgImage> (*catalogImage)(const ImageCatalog& catalog, const std::string& name);

    double (*blurredPixelsPerPoint)(double radius, double scale);
    foundation::Data (*render)(const LayoutNode& root, const RenderOptions& options);
    bool (*writeFile)(const std::filesystem::path& file, const LayoutNode& root, const RenderOptions& options);

    std::optional<RasterImageInfo> (*inspectRasterImage)(const foundation::Data& bytes,
                                                         std::optional<DecodeTarget> target);
    std::optional<RasterImage> (*decodeRasterImage)(const foundation::Data& bytes, const DecodeLimits& limits,
                                                    std::optional<DecodeTarget> target);
    std::optional<foundation::Data> (*encodePng)(const RasterImage& image);
    foundation::Data (*placeholderArtwork)(const std::string& seed, int width, int height);

    std::optional<AssetProblem> (*findAssetProblem)(const LayoutNode& root, const std::string& locale);

    std::optional<std::string> (*urlAt)(const LayoutNode& root, Point point);
    std::vector<LinkArea> (*linkAreas)(const LayoutNode& root);
    std::optional<std::string> (*widgetURL)(const LayoutNode& root);
};

inline constexpr std::uint32_t drawingEntryPointsVersion = 3;

// The name under which the module exports its table.
inline constexpr const char* drawingEntryPointsSymbol = "wotd_drawing_entry_points";

// In the programs: the module's table, the module loaded on the first call. Throws std::runtime_error
// ("cannot load libwotd-drawing.so: <why>") when it is missing or from another build.
const DrawingEntryPoints& drawingModule();

}  // namespace ui
