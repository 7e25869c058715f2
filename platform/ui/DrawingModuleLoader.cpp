// The program's side of the drawing module (see DrawingModule.h): the functions of the drawing files,
// each forwarding to the module, which is loaded the first time one of them is called. Linked into
// widget-host and widget-extension instead of the drawing files themselves.
#include <stdexcept>

#include "platform/foundation/SharedLibrary.h"
#include "platform/foundation/StagedFiles.h"
#include "platform/ui/Assets.h"
#include "platform/ui/DrawingModule.h"
#include "platform/ui/Element.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/PangoText.h"

namespace ui {

namespace {

constexpr const char* moduleFileName = "libwotd-drawing.so";

// What the module takes from the program that loads it, bound when it is loaded (`nm -D --undefined-only
// libwotd-drawing.so` lists them). Naming them here keeps them in every such program, also in one that
// never calls them itself; a missing one would make the load fail with "undefined symbol".
struct ProgramFunctionsForTheModule {
    void (*writeFileAtomically)(const std::filesystem::path&, std::string_view);
    Shape (*roundedRectangle)(double, CornerStyle);
    const Assets& (*sharedAssets)();
};
[[gnu::used]] const ProgramFunctionsForTheModule programFunctionsForTheModule{
    &foundation::writeFileAtomically, &RoundedRectangle, &Assets::shared};

const DrawingEntryPoints& load() {
    const auto module =
        foundation::SharedLibrary::module(moduleFileName, WOTD_MODULE_SUBDIR, WOTD_DRAWING_MODULE_BUILD_PATH);
    const auto* table = static_cast<const DrawingEntryPoints*>(module.address(drawingEntryPointsSymbol));
    if (table->version != drawingEntryPointsVersion)
        throw std::runtime_error("cannot load " + std::string(moduleFileName) + ": it is from another build");
    return *table;
}

}  // namespace

const DrawingEntryPoints& drawingModule() {
    static const DrawingEntryPoints& table = load();  // a load that threw is tried again by the next call
    return table;
}

const PangoText& PangoText::shared() { return drawingModule().sharedText(); }

FontFace FontCatalog::face(const Font& font) { return drawingModule().fontFace(font); }

std::optional<FontFile> FontCatalog::fileFor(const FontFace& face, bool italic) {
    return drawingModule().fontFileFor(face, italic);
}

std::shared_ptr<const SvgImage> ImageCatalog::image(const std::string& name) const {
    return drawingModule().catalogImage(*this, name);
}

double blurredPixelsPerPoint(double radius, double scale) {
    return drawingModule().blurredPixelsPerPoint(radius, scale);
}

foundation::Data render(const LayoutNode& root, const RenderOptions& options) {
    return drawingModule().render(root, options);
}

bool writeFile(const std::filesystem::path& file, const LayoutNode& root, const RenderOptions& options) {
    return drawingModule().writeFile(file, root, options);
}

std::optional<RasterImageInfo> inspectRasterImage(const foundation::Data& bytes, std::optional<DecodeTarget> target) {
    return drawingModule().inspectRasterImage(bytes, target);
}

std::optional<RasterImage> decodeRasterImage(const foundation::Data& bytes, const DecodeLimits& limits,
                                             std::optional<DecodeTarget> target) {
    return drawingModule().decodeRasterImage(bytes, limits, target);
}

std::optional<foundation::Data> encodePng(const RasterImage& image) { return drawingModule().encodePng(image); }

foundation::Data placeholderArtwork(const std::string& seed, int width, int height) {
    return drawingModule().placeholderArtwork(seed, width, height);
}

std::optional<AssetProblem> findAssetProblem(const LayoutNode& root, const std::string& locale) {
    return drawingModule().findAssetProblem(root, locale);
}

std::optional<std::string> urlAt(const LayoutNode& root, Point point) { return drawingModule().urlAt(root, point); }

std::vector<LinkArea> linkAreas(const LayoutNode& root) { return drawingModule().linkAreas(root); }

std::optional<std::string> widgetURL(const LayoutNode& root) { return drawingModule().widgetURL(root); }

}  // namespace ui
