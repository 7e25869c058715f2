#pragma once

// Ordinary-looking image files whose decoding costs far more memory than their size suggests: small
// files with big dimensions, made at test time with libjpeg and libpng rather than kept in the tree.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/foundation/Data.h"

namespace ui::testing {

// A JPEG photo-like gradient, `w` × `h`, 4:2:0 as cameras write it; progressive (every scan refines the
// whole picture, so libjpeg keeps all coefficients) or baseline.
enum class JpegScans { baseline, progressive };

inline foundation::Data gradientJpeg(int w, int h, JpegScans scans, int quality = 75) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (scans == JpegScans::progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<JSAMPLE>(x * 255 / w);
            row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / h);
            row[x * 3 + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    foundation::Data out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The first bytes of a progressive 4:4:4 JPEG that declares `w` × `h` (at most 65535 each): a real
// 16 × 16 file whose frame header is rewritten and which ends right after its first scan header, a few
// hundred bytes in all. libjpeg allocates the coefficients of the declared size before it notices.
inline foundation::Data progressiveJpegHeader(int w, int h) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = cinfo.image_height = 16;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(16 * 3, 90);
    for (int y = 0; y < 16; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    foundation::Data d(buffer, buffer + size);
    std::free(buffer);
    bool framed = false;
    for (std::size_t i = 2; i + 8 < d.size(); ++i) {
        if (d[i] != 0xFF) continue;
        if (d[i + 1] == 0xC2 && !framed) {
            d[i + 5] = static_cast<std::uint8_t>(h >> 8), d[i + 6] = static_cast<std::uint8_t>(h);
            d[i + 7] = static_cast<std::uint8_t>(w >> 8), d[i + 8] = static_cast<std::uint8_t>(w);
            framed = true;
        } else if (d[i + 1] == 0xDA && framed) {
            const std::size_t length = static_cast<std::size_t>(d[i + 2]) << 8 | d[i + 3];
            d.resize(i + 2 + length + 4);  // the scan header and the first few bytes of its data
            return d;
        }
    }
    throw std::runtime_error("no progressive frame and scan in the fixture");
}

// An Adam7-interlaced RGB PNG of `w` × `h` in horizontal bands of colour: compresses to almost nothing,
// decodes to w × h × 4 bytes that libpng's interlace handling needs all at once.
inline foundation::Data interlacedPng(int w, int h) {
    foundation::Data out;
    // Without a jump buffer libpng aborts on an error, which is what a broken fixture deserves.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info) throw std::runtime_error("libpng could not write the fixture");
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<foundation::Data*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // bands compress as well unfiltered
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            const auto band = static_cast<png_byte>(y / 512 * 40);
            for (int x = 0; x < w; ++x) row[x * 3] = band, row[x * 3 + 1] = 90, row[x * 3 + 2] = 160;
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace ui::testing
