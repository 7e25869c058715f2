#pragma once

#include <memory>

#include "platform/foundation/Data.h"

namespace ui {

// Writes a PNG file (8-bit straight RGBA, every row SUB-filtered) from premultiplied Cairo ARGB32 rows
// handed over band by band, top to bottom, so that a picture never has to be whole in memory.
class PngEncoder {
  public:
    // Throws std::bad_alloc when the compressor's memory cannot be had.
    PngEncoder(int width, int height);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The next `rows` rows of the picture, `stride` bytes apart, `width` pixels each.
    void addRows(const unsigned char* pixels, int stride, int rows);

    // The file. Throws std::logic_error before every row was added, std::bad_alloc when memory runs out.
    foundation::Data finish();

  private:
    struct Stream;
    int width_;
    int height_;
    int rowsAdded_ = 0;
    std::unique_ptr<Stream> stream_;
};

}  // namespace ui
