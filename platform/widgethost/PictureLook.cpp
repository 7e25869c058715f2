#include "platform/widgethost/PictureLook.h"

namespace widgethost {

ui::Element framedForPicture(const ui::Element& widget, WidgetFamily family, ui::Size size, PictureLook look,
                             const LockScreenBackdrop& backdrop) {
    if (look == PictureLook::device && isAccessoryFamily(family) && backdrop) return backdrop(widget, size);
    return widget;
}

void applyPictureLook(ui::RenderOptions& options, WidgetFamily family, const ui::DeviceProfile& device,
                      PictureLook look) {
    if (look == PictureLook::device && !isAccessoryFamily(family) && device.cornerRadius > 0)
        options.cornerRadius = device.cornerRadius;
}

std::optional<PictureLook> parsePictureLook(std::string_view text) {
    if (text == "device") return PictureLook::device;
    if (text == "raw") return PictureLook::raw;
    return std::nullopt;
}

}  // namespace widgethost
