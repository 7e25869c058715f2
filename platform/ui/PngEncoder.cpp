#include "platform/ui/PngEncoder.h"

#include <isa-l/igzip_lib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace ui {

namespace {

// One premultiplied native-endian ARGB pixel as straight R, G, B, A bytes, packed first byte lowest.
std::uint32_t straightRgba(std::uint32_t argb) {
    // Most of a widget is opaque: nothing to divide, red and blue only change places.
    if (argb >> 24 == 0xff) [[likely]]
        return ((argb >> 16) & 0xff) | (argb & 0xff00ff00u) | ((argb & 0xff) << 16);
    const std::uint32_t a = argb >> 24;
    if (a == 0) return 0;
    const auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return straight((argb >> 16) & 0xff) | straight((argb >> 8) & 0xff) << 8 | straight(argb & 0xff) << 16 | a << 24;
}

// Byte-wise x - y (mod 256 in each byte), four bytes at once without borrows between them.
std::uint32_t subtractBytes(std::uint32_t x, std::uint32_t y) {
    constexpr std::uint32_t high = 0x80808080u;
    return ((x | high) - (y & ~high)) ^ ((x ^ ~y) & high);
}

// The Cairo row `from` as a PNG row at `to`: the filter byte, then each byte minus the same byte of the
// pixel to its left (filter SUB).
void filterRow(const unsigned char* from, unsigned char* to, int width) {
    *to++ = PNG_FILTER_VALUE_SUB;
    std::uint32_t left = 0;
    for (int x = 0; x < width; ++x, to += 4) {
        std::uint32_t argb;
        std::memcpy(&argb, from + 4 * x, 4);
        const std::uint32_t pixel = straightRgba(argb);
        const std::uint32_t filtered = subtractBytes(pixel, left);
        left = pixel;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(to, &filtered, 4);
        } else {
            for (int c = 0; c < 4; ++c) to[c] = static_cast<unsigned char>(filtered >> (8 * c));
        }
    }
}

}  // namespace

// ISA-L's fastest deflate (level 0, its built-in Huffman codes): on a large widget's filtered rows at
// scale 3 it takes 2.8 ms where zlib's fastest setting takes 33 (docs/benchmarks.md). Each chunk is
// compressed on its own and ends byte-aligned, so the chunks follow each other in one zlib stream.
// The file's bytes depend on the pixels alone. ISA-L's level 1 writes files a sixth smaller, but the
// same rows came out as different (equally valid) bytes from run to run inside the host, so two demo
// runs could not be compared file by file. libpng writes the header and the chunks with their
// checksums; the image data it is given is compressed already.
struct PngEncoder::Stream {
    // Rows filtered and compressed at a time: small, so that the picture's bytes exist only once.
    static constexpr std::size_t chunkBytes = 64 * 1024;
    // Compressed bytes gathered into one IDAT chunk.
    static constexpr std::size_t idatBytes = 64 * 1024;

    png_structp png = nullptr;
    png_infop info = nullptr;
    foundation::Data file;
    isal_zstream z{};                       // 80 KB: made once, set up again for every chunk
    std::vector<unsigned char> filtered;    // rows in PNG form, one chunk
    // The next IDAT chunk's bytes, with room for one more chunk of rows at worst (left uninitialised:
    // the compressor writes it).
    const std::size_t idatCapacity;
    std::unique_ptr<unsigned char[]> idat;
    std::size_t idatSize = 0;
    std::uint32_t adler = 1;                // of every row byte so far, for the stream's trailer

    Stream(int width, int height)
        // A chunk is as many whole rows as fit in chunkBytes, and at least one.
        : idatCapacity(idatBytes + worstCase(std::max(chunkBytes, static_cast<std::size_t>(width) * 4 + 1))),
          idat(std::make_unique_for_overwrite<unsigned char[]>(idatCapacity)) {
        // Room for the largest file the picture can make (stored blocks), so that the file is never
        // copied as it grows: only the pages it fills are ever touched.
        file.reserve((static_cast<std::size_t>(width) * 4 + 1) * static_cast<std::size_t>(height) * 102 / 100 +
                     64 * 1024);
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            throw std::bad_alloc();
        }
        usingPng([&] {
            png_set_write_fn(
                png, &file,
                [](png_structp p, png_bytep bytes, png_size_t length) {
                    auto* data = static_cast<foundation::Data*>(png_get_io_ptr(p));
                    data->insert(data->end(), bytes, bytes + length);
                },
                nullptr);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
        });
        // The zlib header: deflate with a 32 KB window, no dictionary, "fastest" level (RFC 1950).
        idat[0] = 0x78, idat[1] = 0x01, idatSize = 2;
    }
    ~Stream() { png_destroy_write_struct(&png, &info); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Runs libpng calls, which report errors by a long jump; libpng fails only when it cannot allocate.
    template <class Calls>
    void usingPng(Calls calls) {
        if (setjmp(png_jmpbuf(png))) throw std::bad_alloc();
        calls();
    }

    void writeIdat() {
        if (idatSize == 0) return;
        usingPng([&] { png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), idat.get(), idatSize); });
        idatSize = 0;
    }

    // The most `bytes` of rows can take compressed: stored, 5 bytes of block header per 65535 bytes,
    // then the flush's 5 (and the stream's 4-byte trailer).
    static std::size_t worstCase(std::size_t bytes) { return bytes + bytes / 65535 * 5 + 1024; }

    // Compresses `filtered` onto the IDAT bytes as the next deflate blocks; the last chunk ends the stream.
    void compress(bool last) {
        const std::size_t room = worstCase(filtered.size());
        if (idatSize + room > idatCapacity) writeIdat();
        isal_deflate_stateless_init(&z);
        z.level = 0;
        z.gzip_flag = IGZIP_DEFLATE;
        z.flush = last ? NO_FLUSH : FULL_FLUSH;
        z.end_of_stream = last ? 1 : 0;
        z.next_in = filtered.data();
        z.avail_in = static_cast<std::uint32_t>(filtered.size());
        z.next_out = idat.get() + idatSize;
        z.avail_out = static_cast<std::uint32_t>(room);
        if (isal_deflate_stateless(&z) != COMP_OK) throw std::runtime_error("PNG: the compressor refused its input");
        adler = isal_adler32(adler, filtered.data(), filtered.size());
        idatSize = static_cast<std::size_t>(z.next_out - idat.get());
        if (last) {
            for (int shift = 24; shift >= 0; shift -= 8) idat[idatSize++] = static_cast<unsigned char>(adler >> shift);
            writeIdat();
            usingPng([&] { png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0); });
        } else if (idatSize >= idatBytes) {
            writeIdat();
        }
    }
};

PngEncoder::PngEncoder(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), stream_(std::make_unique<Stream>(width_, height_)) {}

PngEncoder::~PngEncoder() = default;

void PngEncoder::addRows(const unsigned char* pixels, int stride, int rows) {
    rows = std::min(rows, height_ - rowsAdded_);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4 + 1;
    const int rowsAChunk = static_cast<int>(std::max<std::size_t>(1, Stream::chunkBytes / rowBytes));
    for (int first = 0; first < rows; first += rowsAChunk) {
        const int count = std::min(rowsAChunk, rows - first);
        stream_->filtered.resize(rowBytes * static_cast<std::size_t>(count));
        for (int y = 0; y < count; ++y)
            filterRow(pixels + static_cast<std::ptrdiff_t>(first + y) * stride,
                      stream_->filtered.data() + static_cast<std::size_t>(y) * rowBytes, width_);
        rowsAdded_ += count;
        stream_->compress(rowsAdded_ == height_);
    }
}

foundation::Data PngEncoder::finish() {
    if (rowsAdded_ != height_) throw std::logic_error("PngEncoder::finish: rows are missing");
    return std::move(stream_->file);
}

}  // namespace ui
