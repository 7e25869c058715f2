#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/Geometry.h"

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo cairo_t;

namespace ui {

// A parsed SVG document, shared between layouts and paintings; drawing is serialised internally,
// so one document may be drawn from several threads.
class SvgImage {
  public:
    ~SvgImage();
    SvgImage(const SvgImage&) = delete;
    SvgImage& operator=(const SvgImage&) = delete;

    // Parses the file; nothing when it cannot be read or is not SVG.
    static std::shared_ptr<const SvgImage> load(const std::filesystem::path& file);

    // The document's own size in points (its width/height, else its viewBox, else 0 × 0).
    Size intrinsicSize() const { return size_; }
    // Draws the whole document stretched to `target` (in the current user space of `cr`).
    void draw(cairo_t* cr, Rect target) const;

  private:
    SvgImage(RsvgHandle* handle, Size size) : handle_(handle), size_(size) {}
    RsvgHandle* handle_;
    Size size_;
    mutable std::mutex mutex_;
};

// Named images: `<directory>/<name>.svg`, parsed once per catalogue and kept.
class ImageCatalog {
  public:
    explicit ImageCatalog(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // The image of that name, or nothing when the file is missing or unreadable, or when the name
    // is not a plain file name (empty, contains '/', '\\' or starts with '.').
    std::shared_ptr<const SvgImage> image(const std::string& name) const;

  private:
    std::filesystem::path directory_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const SvgImage>> cache_;
};

}  // namespace ui
