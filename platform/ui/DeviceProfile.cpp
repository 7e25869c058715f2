#include "platform/ui/DeviceProfile.h"

namespace ui {

std::optional<Size> DeviceProfile::widgetSize(const std::string& family) const {
    if (family == "systemSmall") return small;
    if (family == "systemMedium") return medium;
    if (family == "systemLarge") return large;
    if (family == "accessoryRectangular") return rectangular;
    return std::nullopt;
}

const std::vector<DeviceProfile>& DeviceProfile::all() {
    static const std::vector<DeviceProfile> profiles = {
        {"phone-430x932", {430, 932}, 3, {170, 170}, {364, 170}, {364, 382}, {172, 76}, 22},
        {"phone-428x926", {428, 926}, 3, {170, 170}, {364, 170}, {364, 382}, {172, 76}, 22},
        {"phone-390x844", {390, 844}, 3, {158, 158}, {338, 158}, {338, 354}, {160, 72}, 21},
    };
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::named(const std::string& name) {
    for (const auto& p : all()) {
        if (p.name == name) return p;
    }
    return std::nullopt;
}

}  // namespace ui
