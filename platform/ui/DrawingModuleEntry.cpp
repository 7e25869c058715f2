// The drawing module's one exported symbol: its table of entry points (see DrawingModule.h). Built into
// libwotd-drawing.so only; the module binds its own definitions (-Bsymbolic), so the table points at
// the real functions, not at the forwarders of the program that loads it.
#include "platform/ui/DrawingModule.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/PangoText.h"

extern "C" __attribute__((visibility("default"))) const ui::DrawingEntryPoints wotd_drawing_entry_points{
    .version = ui::drawingEntryPointsVersion,
    .sharedText = [] () -> const ui::PangoText& { return ui::PangoText::shared(); },
    .fontFace = &ui::FontCatalog::face,
    .fontFileFor = &ui::FontCatalog::fileFor,
    .catalogImage = [](const ui::ImageCatalog& catalog, const std::string& name) { return catalog.image(name); },
    .blurredPixelsPerPoint = &ui::blurredPixelsPerPoint,
    .render = &ui::render,
    .writeFile = &ui::writeFile,
    .inspectRasterImage = &ui::inspectRasterImage,
    .decodeRasterImage = &ui::decodeRasterImage,
    .encodePng = &ui::encodePng,
    .placeholderArtwork = &ui::placeholderArtwork,
    .findAssetProblem = [](const ui::LayoutNode& root, const std::string& locale) {
        return ui::findAssetProblem(root, locale);
    },
    .urlAt = &ui::urlAt,
    .linkAreas = &ui::linkAreas,
    .widgetURL = &ui::widgetURL,
};
