#pragma once

#include <cstddef>
#include <memory>

#include "platform/foundation/Data.h"
#include "platform/ui/CairoPtr.h"

namespace ui {

// A picture painted to be written once as a PNG file: an ARGB32 Cairo surface whose rows are a few bytes
// longer than Cairo needs, so that encoding can turn every row into its PNG form (a filter byte and
// straight RGBA) where it lies. A large widget at scale 3 is 5 MB of pixels; the encoder needs no second
// copy of them.
class PngCanvas {
  public:
    // Throws std::bad_alloc when the pixels cannot be had.
    PngCanvas(int width, int height);

    // Where to paint. Valid until `encode`.
    cairo_surface_t* surface() const { return surface_.get(); }

    // The picture as PNG: 8-bit straight RGB when every pixel is opaque, else RGBA, each row
    // SUB-filtered, one IDAT compressed whole by libdeflate. Consumes the pixels (the canvas holds nothing afterwards). Throws std::bad_alloc when
    // memory runs out.
    foundation::Data encode();

  private:
    struct Unmap {
        std::size_t size = 0;
        void operator()(unsigned char* memory) const;
    };
    using Pixels = std::unique_ptr<unsigned char, Unmap>;
    static Pixels mapPixels(std::size_t size);

    int width_;
    int height_;
    int stride_;
    Pixels pixels_;  // before the surface: it outlives the surface's use of it
    CairoPtr<cairo_surface_t> surface_;
};

}  // namespace ui
