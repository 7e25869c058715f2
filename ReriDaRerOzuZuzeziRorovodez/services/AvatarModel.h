#pragma once

#include <memory>

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"
#include "platform/ui/RasterImage.h"

namespace wotd {

// One avatar image kept by the image service, identified by `id`. Equal when all four fields are equal,
// the images pixel for pixel (two absent images are equal).
struct AvatarModel {
    foundation::UUID id;
    std::shared_ptr<const ui::RasterImage> image;  // null: no image
    foundation::URL url;
    foundation::Date createdAt;

    friend bool operator==(const AvatarModel& a, const AvatarModel& b) {
        const bool sameImage = a.image == b.image || (a.image && b.image && *a.image == *b.image);
        return a.id == b.id && sameImage && a.url == b.url && a.createdAt == b.createdAt;
    }
};

}  // namespace wotd
