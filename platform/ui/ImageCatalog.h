#pragma once

#include <filesystem>
#include <list>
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

    // The same onto a pixel target (an image surface, scaled and moved but not rotated): through a picture
    // of the document at the target's size in pixels, drawn once and kept (1.5 MB of pictures per document)
    // for the next draw of that size and sub-pixel position. Placing a picture costs a fraction of drawing
    // the document (a card face at scale 3: gradients, a lattice of 150 shapes) and the same draws recur:
    // every render of a widget in a process, every frame of a run. Where a clip covers a pixel in part,
    // the picture is blended once with that coverage (as a browser clips an image), not each shape.
    // Other targets are drawn with draw().
    void drawOnPixels(cairo_t* cr, Rect target) const;

  private:
    SvgImage(RsvgHandle* handle, Size size) : handle_(handle), size_(size) {}

    struct Picture;
    std::shared_ptr<const Picture> picture(int width, int height, double left, double top, double pixelWidth,
                                           double pixelHeight) const;

    RsvgHandle* handle_;
    Size size_;
    mutable std::mutex mutex_;
    // Most recently used first.
    mutable std::list<std::shared_ptr<const Picture>> pictures_;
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
