#include "platform/ui/PngCanvas.h"

#include <libdeflate.h>
#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ui {

namespace {

// A PNG row is one filter byte more than its pixels; Cairo wants strides in whole pixels.
constexpr int spareRowBytes = 4;

constexpr std::size_t hugePage = std::size_t{2} << 20;

// Measured on the large widget at scale 3 after the SUB filter: libdeflate's level 2 compressed in about
// 70 % of the time of zlib's fastest run-length setting, to a 14 % smaller stream. The file is written
// once and looked at by people, so speed wins over the last few percent of size.
constexpr int compressionLevel = 2;

std::uint32_t loadPixel(const unsigned char* at) {
    std::uint32_t pixel;
    std::memcpy(&pixel, at, sizeof pixel);
    return pixel;
}

// One premultiplied native-endian ARGB pixel as straight R, G, B, A bytes, packed first byte lowest.
std::uint32_t straightRgba(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    std::uint32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    if (a != 255) [[unlikely]] {  // most of a widget is opaque: nothing to divide
        r = a == 0 ? 0 : std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = a == 0 ? 0 : std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = a == 0 ? 0 : std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    return r | g << 8 | b << 16 | a << 24;
}

// The low `channels` bytes of `bytes`, first byte lowest, at `to`.
template <int channels>
void storeBytes(unsigned char* to, std::uint32_t bytes) {
    if constexpr (std::endian::native == std::endian::little && channels == 4) {
        std::memcpy(to, &bytes, 4);
    } else {
        for (int c = 0; c < channels; ++c) to[c] = static_cast<unsigned char>(bytes >> (8 * c));
    }
}

// Byte-wise x - y (mod 256 in each byte), four bytes at once without borrows between them.
std::uint32_t subtractBytes(std::uint32_t x, std::uint32_t y) {
    constexpr std::uint32_t high = 0x80808080u;
    return ((x | high) - (y & ~high)) ^ ((x ^ ~y) & high);
}

// Rewrites the Cairo row at `from` as the PNG row at `to`, `channels` bytes a pixel (3: the alpha is
// left out), filter SUB: each byte minus the same byte of the pixel to its left. `to` is never after
// `from`, but a pixel's output can reach the first byte of the next input pixel, so each pixel is read
// before the previous one is written.
template <int channels>
void filterRow(const unsigned char* from, unsigned char* to, int width) {
    std::uint32_t next = loadPixel(from);
    *to++ = PNG_FILTER_VALUE_SUB;
    std::uint32_t left = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = straightRgba(next);
        if (x + 1 < width) next = loadPixel(from + 4 * (x + 1));
        const std::uint32_t filtered = subtractBytes(pixel, left);
        left = pixel;
        storeBytes<channels>(to, filtered);
        to += channels;
    }
}

bool opaque(const unsigned char* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x)
            if (loadPixel(row + 4 * x) >> 24 != 0xff) return false;
    }
    return true;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

// Signature, IHDR, one IDAT holding `compressed`, IEND: libpng writes the chunks and their checksums.
foundation::Data pngFile(int width, int height, int colorType, const unsigned char* compressed,
                         std::size_t size) {
    foundation::Data out;
    out.reserve(size + 64);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw std::bad_alloc();  // libpng fails here only when it cannot allocate
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t length) {
            auto* data = static_cast<foundation::Data*>(png_get_io_ptr(p));
            data->insert(data->end(), bytes, bytes + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), compressed, size);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

void PngCanvas::Unmap::operator()(unsigned char* memory) const {
    munmap(memory, size);
}

// Mapped on their own, zeroed by the kernel, and in huge pages when the picture needs one or more: the
// first touch of every 4 KB page is a fault (about 15 µs on a virtual machine, 20 ms for a large widget
// at scale 3), of a 2 MB page one fault. The last huge page may then hold up to 2 MB the picture does
// not need.
PngCanvas::Pixels PngCanvas::mapPixels(std::size_t size) {
    const bool huge = size >= hugePage;
    if (huge) size = (size + hugePage - 1) / hugePage * hugePage;
    // Huge pages need 2 MB alignment: map more, keep the aligned part.
    const std::size_t mapped = huge ? size + hugePage : size;
    void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    auto* memory = static_cast<unsigned char*>(start);
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(memory);
        auto* aligned = reinterpret_cast<unsigned char*>((address + hugePage - 1) / hugePage * hugePage);
        if (aligned > memory) munmap(memory, static_cast<std::size_t>(aligned - memory));
        const std::size_t tail = static_cast<std::size_t>(memory + mapped - (aligned + size));
        if (tail > 0) munmap(aligned + size, tail);
        memory = aligned;
        madvise(memory, size, MADV_HUGEPAGE);  // a hint: without it, 4 KB pages
    }
    return Pixels(memory, Unmap{size});
}

PngCanvas::PngCanvas(int width, int height)
    : width_(width),
      height_(height),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) + spareRowBytes),
      pixels_(mapPixels(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height))) {
    surface_.reset(
        cairo_image_surface_create_for_data(pixels_.get(), CAIRO_FORMAT_ARGB32, width, height, stride_));
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}

foundation::Data PngCanvas::encode() {
    if (!pixels_) throw std::logic_error("PngCanvas::encode: already encoded");
    cairo_surface_flush(surface_.get());
    surface_.reset();
    unsigned char* pixels = pixels_.get();
    // Opaque pictures (a raw widget, a lock-screen one over its wallpaper) leave out the alpha: a quarter
    // fewer bytes to compress. A widget with rounded corners stops the check at its first pixel.
    const bool rgb = opaque(pixels, width_, height_, stride_);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * (rgb ? 3 : 4) + 1;
    for (int y = 0; y < height_; ++y) {
        const unsigned char* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
        unsigned char* to = pixels + static_cast<std::size_t>(y) * rowBytes;
        rgb ? filterRow<3>(from, to, width_) : filterRow<4>(from, to, width_);
    }

    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(compressionLevel));
    if (!compressor) throw std::bad_alloc();
    const std::size_t filteredSize = rowBytes * static_cast<std::size_t>(height_);
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
    // Only the pages the compressed stream reaches are ever touched (a tenth of the bound, typically).
    const std::unique_ptr<unsigned char, Free> compressed(static_cast<unsigned char*>(std::malloc(bound)));
    if (!compressed) throw std::bad_alloc();
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), pixels, filteredSize, compressed.get(), bound);
    if (size == 0) throw std::bad_alloc();  // cannot happen within the bound
    pixels_.reset();
    return pngFile(width_, height_, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, compressed.get(),
                   size);
}

}  // namespace ui
