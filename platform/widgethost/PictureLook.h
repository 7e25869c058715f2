#pragma once

// How a picture of a widget is framed. On the device a home-screen widget is cut to the screen's
// rounded tile and a lock-screen widget sits over the wallpaper; a raw picture is the widget's view alone
// (square, on transparency), as the widget draws it.

#include <functional>
#include <optional>

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Element.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

enum class PictureLook { device, raw };

// What a lock-screen family is drawn over in pictures for people: `widget` in a frame of `size` over the
// wallpaper. Provided by the extension, which owns the wallpaper artwork.
using LockScreenBackdrop = std::function<ui::Element(const ui::Element& widget, ui::Size size)>;

// The element a picture of `family` draws: over `backdrop` for lock-screen families in the device look,
// else `widget` itself (also when there is no backdrop).
ui::Element framedForPicture(const ui::Element& widget, WidgetFamily family, ui::Size size, PictureLook look,
                             const LockScreenBackdrop& backdrop);

// Clips a home-screen family's picture to the device's continuous rounded corners in the device look.
void applyPictureLook(ui::RenderOptions& options, WidgetFamily family, const ui::DeviceProfile& device,
                      PictureLook look);

// "device" and "raw", and back; nothing for any other text.
std::optional<PictureLook> parsePictureLook(std::string_view text);

}  // namespace widgethost
