/*
 * Tests decodeRasterImage and inspectRasterImage against files built in-process: synthetic
 * straight-RGBA pictures are encoded with libpng, libjpeg and libwebp, decoded, and compared with
 * premultipliedArgb of the source. Lossless formats are compared pixel by pixel, lossy ones only
 * at quadrant centres within a per-format tolerance. Header-patching helpers turn small real files
 * into ones that declare huge dimensions, so limits and memory estimates can be exercised without
 * big buffers. Other tests cover rejection of foreign, damaged and truncated bytes, inclusive
 * limits, fit and cover sizing, premultiplied averaging and the memory budget.
 */
#include "platform/ui/RasterImage.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include "tests/ui/HostileImages.h"

namespace {

using foundation::Data;
using ui::DecodeFit;
using ui::DecodeLimits;
using ui::decodeRasterImage;
using ui::DecodeTarget;
using ui::RasterImage;

// A test picture in straight (not premultiplied) RGBA, row-major.
struct Picture {
    // Pixels are stored row-major, four bytes each, with no padding between rows.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // Returns the first of the pixel's four bytes, with no bounds check; the size_t cast keeps y ×
    // width from overflowing int on large pictures.
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

using Rgba = std::array<std::uint8_t, 4>;

Picture makePicture(int w, int h, const std::function<Rgba(int, int)>& colour) {
    // The buffer is zero-filled to w × h × 4 bytes before the callback fills each pixel.
    Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour(x, y);
            std::memcpy(p.at(x, y), c.data(), 4);
        }
    return p;
}

// Four solid quadrants: red, green / blue, white; blocks aligned to JPEG's 8×8 grid when w, h are
// multiples of 16, so lossy codecs reproduce the quadrant centres closely.
Picture quadrants(int w, int h) {
    // The split is at w / 2 and h / 2, so for an odd size the right or bottom half is one pixel
    // larger.
    return makePicture(w, h, [w, h](int x, int y) -> Rgba {
        const bool right = x >= w / 2, bottom = y >= h / 2;
        if (!bottom) return right ? Rgba{0, 200, 0, 255} : Rgba{220, 30, 30, 255};
        return right ? Rgba{255, 255, 255, 255} : Rgba{30, 40, 210, 255};
    });
}

// Uses (v·a + 127) / 255 per colour channel: a = 0 gives all zeros and a = 255 leaves v unchanged;
// e.g. 200 at a = 128 gives (25600 + 127) / 255 = 100.
std::uint32_t premultipliedArgb(const std::uint8_t* c) {
    const std::uint32_t a = c[3];
    auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (pm(c[0]) << 16) | (pm(c[1]) << 8) | pm(c[2]);
}

// ASSERT_EQ compares these strings, so a failure prints readable AARRGGBB digits rather than
// decimals.
std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// ---- encoders for fixtures ------------------------------------------------------------------------

enum class PngKind { rgba, rgb, gray, paletteWithTransparency, rgba16, interlaced };

// libpng output callback that appends each chunk of bytes to the Data registered with
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Data*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing to flush, because output goes straight into memory.
void pngFlush(png_structp) {}

Data encodePng(const Picture& p, PngKind kind) {
    Data out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng longjmps back here on any error; the structs are released and an empty Data is
    // returned with the test already marked failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not encode the fixture";
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // channels is the byte count per pixel in the row buffer, not a sample count; rgba16 sets it
    // to 8.
    int colorType = PNG_COLOR_TYPE_RGBA, depth = 8, channels = 4;
    switch (kind) {
        case PngKind::rgba:
        case PngKind::interlaced:
            break;
        case PngKind::rgb:
            colorType = PNG_COLOR_TYPE_RGB, channels = 3;
            break;
        case PngKind::gray:
            colorType = PNG_COLOR_TYPE_GRAY, channels = 1;
            break;
        case PngKind::paletteWithTransparency:
            colorType = PNG_COLOR_TYPE_PALETTE, channels = 1;
            break;
        case PngKind::rgba16:
            depth = 16, channels = 8;
            break;
    }
    png_set_IHDR(png, info, p.width, p.height, depth, colorType,
                 kind == PngKind::interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette fixtures: every distinct colour becomes an entry, its alpha goes to tRNS.
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<std::uint8_t> indices;
    // Builds the palette in first-seen order with a linear search; each index is stored in one
    // byte, and the quadrant pictures have at most four colours.
    if (kind == PngKind::paletteWithTransparency) {
        std::vector<Rgba> seen;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Rgba c;
                std::memcpy(c.data(), p.at(x, y), 4);
                auto it = std::find(seen.begin(), seen.end(), c);
                if (it == seen.end()) it = seen.insert(seen.end(), c);
                indices.push_back(static_cast<std::uint8_t>(it - seen.begin()));
            }
        for (const Rgba& c : seen) {
            palette.push_back({c[0], c[1], c[2]});
            alphas.push_back(c[3]);
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // One alpha per palette entry, in the same order, so each colour keeps its exact
        // transparency.
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    // Returns 7 for Adam7 and 1 otherwise; with interlace handling on, libpng takes each pass's
    // pixels from full rows, so every pass writes every row in full.
    const int passes = png_set_interlace_handling(png);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width) * channels);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t* c = p.at(x, y);
                switch (kind) {
                    case PngKind::rgba:
                    case PngKind::interlaced:
                        std::memcpy(&row[x * 4], c, 4);
                        break;
                    case PngKind::rgb:
                        std::memcpy(&row[x * 3], c, 3);
                        break;
                    case PngKind::gray:
                        row[x] = c[0];
                        break;
                    case PngKind::paletteWithTransparency:
                        row[x] = indices[static_cast<std::size_t>(y) * p.width + x];
                        break;
                    case PngKind::rgba16:
                        // Each 16-bit sample repeats the 8-bit value in both bytes (v × 257),
                        // which scales back to exactly v.
                        for (int i = 0; i < 4; ++i) row[x * 8 + i * 2] = row[x * 8 + i * 2 + 1] = c[i];
                        break;
                }
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// adobeCmyk: four-channel CMYK with an Adobe marker, stored inverted as such files are (255 = no ink).
enum class JpegKind { baseline, progressive, gray, adobeCmyk };

Data encodeJpeg(const Picture& p, JpegKind kind, int quality = 95) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and grows it as needed; it is copied at the end and
    // released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = p.width;
    cinfo.image_height = p.height;
    const bool gray = kind == JpegKind::gray, cmyk = kind == JpegKind::adobeCmyk;
    cinfo.input_components = gray ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Must follow in_color_space, because the defaults are chosen from it.
    jpeg_set_defaults(&cinfo);
    // TRUE keeps quantisation values within baseline limits.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The default YCbCr sampling gives luma 2×2 factors (4:2:0); setting them to 1 makes every
    // component full resolution, so quadrant colours are not smeared.
    if (!gray && !cmyk) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;  // 4:4:4
    if (kind == JpegKind::progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width) * cinfo.input_components);
    // jpeg_write_scanlines advances next_scanline, one row per call, until the image height is
    // reached.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = p.at(x, static_cast<int>(cinfo.next_scanline));
            if (gray) {
                row[x] = c[0];
            } else if (cmyk) {
                // Inverted CMYK: K is the brightest RGB channel and C, M, Y are each channel
                // relative to it. E.g. red 220, 30, 30 gives K = 220 and channels 255, 34, 34;
                // pure black gives K = 0 and all zeros.
                const int k = std::max({c[0], c[1], c[2]});  // inverted K: 255 = no black
                for (int i = 0; i < 3; ++i)
                    row[x * 4 + i] = static_cast<std::uint8_t>(k ? c[i] * 255 / k : 0);
                row[x * 4 + 3] = static_cast<std::uint8_t>(k);
            } else {
                std::memcpy(&row[x * 3], c, 3);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Data out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

enum class WebPKind { lossless, lossy };

// Rows are tightly packed (stride width × 4); lossy uses quality 95. On failure the returned size
// is 0, which the check below reports.
Data encodeWebP(const Picture& p, WebPKind kind) {
    std::uint8_t* buffer = nullptr;
    const std::size_t size =
        kind == WebPKind::lossless
            ? WebPEncodeLosslessRGBA(p.rgba.data(), p.width, p.height, p.width * 4, &buffer)
            : WebPEncodeRGBA(p.rgba.data(), p.width, p.height, p.width * 4, 95, &buffer);
    Data out(buffer, buffer + size);
    WebPFree(buffer);
    EXPECT_FALSE(out.empty()) << "libwebp could not encode the fixture";
    return out;
}

// ---- helpers for hand-made headers ----------------------------------------------------------------

void putBigEndian32(Data& d, std::size_t at, std::uint32_t v) {
    // Writes v most-significant byte first at offset at, as PNG stores integers.
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A real PNG whose IHDR now declares w × h (with a valid CRC, so only the size is wrong).
Data pngDeclaring(std::uint32_t w, std::uint32_t h) {
    // In a PNG the IHDR width sits at byte 16 and height at byte 20; the CRC at 29 covers the 17
    // bytes of chunk type plus header data that begin at 12.
    Data d = encodePng(quadrants(16, 16), PngKind::rgba);
    putBigEndian32(d, 16, w);
    putBigEndian32(d, 20, h);
    putBigEndian32(d, 29, static_cast<std::uint32_t>(crc32(0, d.data() + 12, 17)));
    return d;
}

// A real JPEG whose start-of-frame now declares w × h.
Data jpegDeclaring(std::uint16_t w, std::uint16_t h) {
    Data d = encodeJpeg(quadrants(16, 16), JpegKind::baseline);
    // Looks for a SOF0 or SOF2 marker; after the marker come a 2-byte length and a 1-byte
    // precision, so height is at +5..+6 and width at +7..+8, big-endian.
    for (std::size_t i = 2; i + 8 < d.size(); ++i)
        if (d[i] == 0xFF && (d[i + 1] == 0xC0 || d[i + 1] == 0xC2)) {
            d[i + 5] = static_cast<std::uint8_t>(h >> 8), d[i + 6] = static_cast<std::uint8_t>(h);
            d[i + 7] = static_cast<std::uint8_t>(w >> 8), d[i + 8] = static_cast<std::uint8_t>(w);
            return d;
        }
    ADD_FAILURE() << "no start-of-frame marker in the fixture";
    return d;
}

// A real lossless WebP whose VP8L header now declares w × h (at most 16384 each in that format).
Data webpDeclaring(std::uint32_t w, std::uint32_t h) {
    Data d = encodeWebP(quadrants(16, 16), WebPKind::lossless);
    // A lossless file from libwebp has the VP8L chunk immediately after the 12-byte RIFF/WEBP
    // header.
    EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 16), "VP8L");
    std::uint32_t bits;
    // After the VP8L signature byte at offset 20, a little-endian 32-bit field holds width − 1 in
    // 14 bits, height − 1 in the next 14, and four flag bits that are kept; 16384 becomes 0x3FFF,
    // the largest value.
    std::memcpy(&bits, &d[21], 4);  // little-endian on disk; the test machines are little-endian
    bits = (bits & 0xF0000000u) | ((w - 1) & 0x3FFF) | (((h - 1) & 0x3FFF) << 14);
    std::memcpy(&d[21], &bits, 4);
    return d;
}

// One encoded test file, with the picture it must decode back to.
struct Fixture {
    std::string name;
    Data bytes;
    Picture source;
    int tolerance;  // per channel; 0 for lossless formats
};

// Translucent pictures go only to formats that store alpha; RGB PNG, JPEG and lossy WebP get the
// opaque one. Only JPEG and lossy WebP have a nonzero tolerance.
std::vector<Fixture> everyFormat(const Picture& opaque, const Picture& translucent) {
    return {
        {"png rgba", encodePng(translucent, PngKind::rgba), translucent, 0},
        {"png rgba interlaced", encodePng(translucent, PngKind::interlaced), translucent, 0},
        {"png rgba 16-bit", encodePng(translucent, PngKind::rgba16), translucent, 0},
        {"png palette + tRNS", encodePng(translucent, PngKind::paletteWithTransparency), translucent, 0},
        {"png rgb", encodePng(opaque, PngKind::rgb), opaque, 0},
        {"jpeg baseline", encodeJpeg(opaque, JpegKind::baseline), opaque, 12},
        {"jpeg progressive", encodeJpeg(opaque, JpegKind::progressive), opaque, 12},
        {"jpeg adobe cmyk", encodeJpeg(opaque, JpegKind::adobeCmyk), opaque, 12},
        {"webp lossless", encodeWebP(translucent, WebPKind::lossless), translucent, 0},
        {"webp lossy", encodeWebP(opaque, WebPKind::lossy), opaque, 16},
    };
}

// The top half stays opaque, the bottom-left gets alpha 128 and the bottom-right alpha 0, so its
// premultiplied value is all zeros.
Picture translucentQuadrants(int w, int h) {
    Picture p = quadrants(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y)[3] = static_cast<std::uint8_t>(y < h / 2 ? 255 : (x < w / 2 ? 128 : 0));
    return p;
}

// Worst absolute difference over all four bytes, alpha included.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// Compares pixels away from the quadrant borders (lossy codecs blur those) with the source.
void expectQuadrantCentres(const RasterImage& img, const Picture& src, int tolerance,
                           const std::string& name) {
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            // Centre of quadrant (qx, qy) at (2q + 1)/4 of each size, e.g. x = 8 and 24 for width
            // 32; image and source are scaled separately, so a downscaled result is compared with
            // the matching source point.
            const int x = (2 * qx + 1) * img.width / 4, y = (2 * qy + 1) * img.height / 4;
            const int sx = (2 * qx + 1) * src.width / 4, sy = (2 * qy + 1) * src.height / 4;
            const std::uint32_t want = premultipliedArgb(src.at(sx, sy));
            // argb holds one 32-bit word per pixel, row-major with width as the row step.
            const std::uint32_t got = img.argb[static_cast<std::size_t>(y) * img.width + x];
            EXPECT_LE(channelDistance(got, want), tolerance)
                << name << " at (" << x << ", " << y << "): got " << hex(got) << ", want " << hex(want);
        }
}

// ---- tests ----------------------------------------------------------------------------------------

TEST(RasterImageTest, DecodesEveryFormatToPremultipliedArgb) {
    // 32 × 16 is a multiple of 16 in both directions, so JPEG blocks line up with the quadrant
    // edges.
    const Picture opaque = quadrants(32, 16), translucent = translucentQuadrants(32, 16);
    for (const Fixture& f : everyFormat(opaque, translucent)) {
        SCOPED_TRACE(f.name);
        const auto img = decodeRasterImage(f.bytes);
        ASSERT_TRUE(img.has_value());
        ASSERT_EQ(img->width, 32);
        ASSERT_EQ(img->height, 16);
        ASSERT_EQ(img->argb.size(), 32u * 16u);
        // ASSERT inside the loop stops at the first wrong pixel instead of reporting hundreds.
        if (f.tolerance == 0) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) {
                    const std::uint32_t want = premultipliedArgb(f.source.at(x, y));
                    const std::uint32_t got = img->argb[y * 32 + x];
                    ASSERT_EQ(hex(got), hex(want)) << "at (" << x << ", " << y << ")";
                }
        } else {
            expectQuadrantCentres(*img, f.source, f.tolerance, f.name);
        }
    }
}

TEST(RasterImageTest, PremultipliesAndExpandsGray) {
    const Picture one = makePicture(2, 1, [](int x, int) {
        return x == 0 ? Rgba{200, 100, 50, 128} : Rgba{9, 9, 9, 0};
    });
    const auto img = decodeRasterImage(encodePng(one, PngKind::rgba));
    ASSERT_TRUE(img);
    EXPECT_EQ(hex(img->argb[0]), "80643219");  // 200·128/255 = 100, 100·128/255 = 50, 50·128/255 = 25
    EXPECT_EQ(hex(img->argb[1]), "00000000");  // fully transparent keeps no colour

    // Grey levels 0, 100 and 200 with equal RGB, to check that one-channel files expand to three
    // equal channels.
    const Picture gray = makePicture(3, 1, [](int x, int) {
        const auto v = static_cast<std::uint8_t>(x * 100);
        return Rgba{v, v, v, 255};
    });
    for (const auto& [name, bytes] :
         std::vector<std::pair<std::string, Data>>{{"png gray", encodePng(gray, PngKind::gray)},
                                                   {"jpeg gray", encodeJpeg(gray, JpegKind::gray, 100)}}) {
        const auto g = decodeRasterImage(bytes);
        ASSERT_TRUE(g) << name;
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t v = x * 100;
            // The expected value is opaque with the grey level copied into R, G and B.
            EXPECT_LE(channelDistance(g->argb[x], 0xFF000000u | v << 16 | v << 8 | v), 2)
                << name << " x=" << x;
        }
    }
}

TEST(RasterImageTest, RejectsForeignAndCorruptBytes) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    std::vector<std::pair<std::string, Data>> bad = {
        {"empty", {}},
        {"text", Data(svg.begin(), svg.end())},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"jpeg start only", {0xFF, 0xD8, 0xFF}},
        {"riff without webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    Data crc = encodePng(quadrants(16, 16), PngKind::rgba);
    // The byte in the middle of the file is changed while the stored CRC is left as it was.
    crc[crc.size() / 2] ^= 0x55;  // inside IDAT: its CRC no longer matches
    bad.push_back({"png with a damaged IDAT", crc});
    Data webp = encodeWebP(quadrants(16, 16), WebPKind::lossless);
    // Everything from byte 25 on, past the VP8L header fields, becomes 0xFF while the declared
    // sizes stay valid.
    for (std::size_t i = 25; i < webp.size(); ++i) webp[i] = 0xFF;  // entropy-coded data replaced
    bad.push_back({"webp with damaged data", webp});

    for (const auto& [name, bytes] : bad) EXPECT_FALSE(decodeRasterImage(bytes)) << name;
}

// Every proper prefix, from empty up to one byte short, must be refused; the full file is checked
// first so a failure can only come from the cut.
TEST(RasterImageTest, RejectsEveryTruncation) {
    const Picture opaque = quadrants(32, 16), translucent = translucentQuadrants(32, 16);
    for (const Fixture& f : everyFormat(opaque, translucent)) {
        ASSERT_TRUE(decodeRasterImage(f.bytes)) << f.name;
        for (std::size_t cut = 0; cut < f.bytes.size(); ++cut) {
            const Data head(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_FALSE(decodeRasterImage(head))
                << f.name << " cut to " << cut << " of " << f.bytes.size() << " bytes";
        }
    }
}

TEST(RasterImageTest, RejectsHugeDeclaredDimensionsFromTheHeader) {
    // Width and height caps are raised to 1 << 20, so only the pixel-count limit (or the memory
    // budget) can refuse these files.
    DecodeLimits wide;  // only the pixel count stops these
    wide.maxWidth = wide.maxHeight = 1 << 20;
    const std::vector<std::pair<std::string, Data>> huge = {
        {"png 100000x100000", pngDeclaring(100000, 100000)},
        {"png 1x100000000", pngDeclaring(1, 100000000)},
        {"jpeg 65000x65000", jpegDeclaring(65000, 65000)},
        {"webp 16384x16384", webpDeclaring(16384, 16384)},
    };
    for (const auto& [name, bytes] : huge) {
        EXPECT_FALSE(decodeRasterImage(bytes)) << name << " with the default limits";
        EXPECT_FALSE(decodeRasterImage(bytes, wide)) << name << " with only the pixel limit";
        // A small target must not help: the check is on the dimensions the file declares, not on
        // the scaled output.
        EXPECT_FALSE(decodeRasterImage(bytes, wide, DecodeTarget{64, 64})) << name << " with a small target";
    }
}

// Each limit is set to exactly what the 64 × 48 file needs, then to one less; the other limits
// keep their defaults.
TEST(RasterImageTest, LimitsAreInclusive) {
    const Picture p = quadrants(64, 48);
    const std::vector<std::pair<std::string, Data>> files = {
        {"png", encodePng(p, PngKind::rgba)},
        {"jpeg", encodeJpeg(p, JpegKind::baseline)},
        {"webp", encodeWebP(p, WebPKind::lossless)},
    };
    for (const auto& [name, bytes] : files) {
        const std::vector<std::pair<std::string, std::function<void(DecodeLimits&, int)>>> knobs = {
            {"maxWidth", [](DecodeLimits& l, int d) { l.maxWidth = 64 + d; }},
            {"maxHeight", [](DecodeLimits& l, int d) { l.maxHeight = 48 + d; }},
            {"maxPixels", [](DecodeLimits& l, int d) { l.maxPixels = 64 * 48 + d; }},
            {"maxBytes", [n = bytes.size()](DecodeLimits& l, int d) { l.maxBytes = n + d; }},
        };
        for (const auto& [knob, set] : knobs) {
            DecodeLimits atLimit, below;
            set(atLimit, 0);
            set(below, -1);
            EXPECT_TRUE(decodeRasterImage(bytes, atLimit)) << name << " " << knob << " exactly at the limit";
            EXPECT_FALSE(decodeRasterImage(bytes, below)) << name << " " << knob << " one over the limit";
            // The limits apply to the file, not to the scaled result.
            EXPECT_FALSE(decodeRasterImage(bytes, below, DecodeTarget{8, 8}))
                << name << " " << knob << " with a target";
        }
    }
}

// Fit scales both sides by the smaller ratio, never above 1, and never goes below one pixel. E.g.
// 300 × 100 into 50 × 50 scales by 1/6, giving 50 × 16.7, expected as 17; a 0 × 0 target still
// yields 1 × 1.
TEST(RasterImageTest, TargetFitsInsideKeepingAspectAndNeverEnlarges) {
    struct Case {
        int w, h, tw, th, ow, oh;
    };
    const std::vector<Case> cases = {
        {300, 100, 50, 50, 50, 17}, {100, 300, 50, 50, 17, 50}, {64, 48, 640, 480, 64, 48},
        {64, 48, 64, 48, 64, 48},   {64, 48, 32, 48, 32, 24},   {64, 48, 64, 12, 16, 12},
        {64, 48, 0, 0, 1, 1},       {1000, 1, 10, 10, 10, 1},   {96, 64, 96, 63, 95, 63},
    };
    for (const Case& c : cases) {
        const Data bytes = encodePng(quadrants(c.w, c.h), PngKind::rgb);
        const auto img = decodeRasterImage(bytes, {}, DecodeTarget{c.tw, c.th});
        ASSERT_TRUE(img) << c.w << "x" << c.h << " into " << c.tw << "x" << c.th;
        EXPECT_EQ(img->width, c.ow) << c.w << "x" << c.h << " into " << c.tw << "x" << c.th;
        EXPECT_EQ(img->height, c.oh) << c.w << "x" << c.h << " into " << c.tw << "x" << c.th;
        EXPECT_EQ(img->argb.size(), static_cast<std::size_t>(img->width) * img->height);
    }
}

TEST(RasterImageTest, DownsamplingAveragesInPremultipliedSpace) {
    // Opaque black and white average to mid grey.
    const Picture bw = makePicture(2, 1, [](int x, int) {
        return x == 0 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    // (0 + 255) / 2 = 127.5 is expected as 0x80 in every channel.
    auto img = decodeRasterImage(encodePng(bw, PngKind::rgba), {}, DecodeTarget{1, 1});
    ASSERT_TRUE(img);
    EXPECT_EQ(hex(img->argb[0]), "FF808080");

    // A transparent neighbour halves the coverage but lends none of its (invisible) green.
    const Picture edge = makePicture(2, 1, [](int x, int) {
        return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 0};
    });
    img = decodeRasterImage(encodePng(edge, PngKind::rgba), {}, DecodeTarget{1, 1});
    ASSERT_TRUE(img);
    // Premultiplied red FF,FF,00,00 and transparent 00,00,00,00 average to 0x80 alpha and 0x80
    // red; the invisible green never contributes.
    EXPECT_EQ(hex(img->argb[0]), "80800000");

    // Solid 2×2 blocks halve to exactly their colours.
    const Picture blocks = makePicture(8, 4, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x / 2 * 60), static_cast<std::uint8_t>(y / 2 * 200), 7, 255};
    });
    // Target 4 × 4 fits 8 × 4 at scale 1/2, giving 4 × 2; each output pixel averages one solid 2 ×
    // 2 block, so values stay x·60, y·200 and blue 7. The file is interlaced, so that path is
    // covered too.
    img = decodeRasterImage(encodePng(blocks, PngKind::interlaced), {}, DecodeTarget{4, 4});
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 4);
    ASSERT_EQ(img->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(hex(img->argb[y * 4 + x]), hex(0xFF000007u | (x * 60u) << 16 | (y * 200u) << 8))
                << x << "," << y;
}

TEST(RasterImageTest, LargeImagesScaleInEveryFormat) {
    // 1600 × 1200 is 4:3, which the expected sizes below rely on.
    const Picture big = quadrants(1600, 1200);
    // The progressive file's coefficients alone (1600 x 1200 x 3 x 2 bytes) are over the default budget.
    const DecodeLimits roomy{.maxMemory = 64 << 20};
    const std::vector<std::pair<std::string, Data>> files = {
        {"png", encodePng(big, PngKind::rgb)},
        {"jpeg", encodeJpeg(big, JpegKind::baseline, 90)},
        {"jpeg progressive", encodeJpeg(big, JpegKind::progressive, 90)},
        {"webp lossy", encodeWebP(big, WebPKind::lossy)},
    };
    for (const auto& [name, bytes] : files) {
        for (const auto& [tw, th] : {std::pair{100, 100}, std::pair{333, 1000}, std::pair{1599, 1200}}) {
            const auto img = decodeRasterImage(bytes, roomy, DecodeTarget{tw, th});
            ASSERT_TRUE(img) << name << " into " << tw << "x" << th;
            // Fit for 4:3: width is the smaller of tw and th·4/3, height three quarters of it;
            // e.g. 333 × 1000 gives 333 × 249.75, so the height may come out as 249 or 250.
            const int ow = std::min(tw, th * 4 / 3), oh = ow * 3 / 4;
            EXPECT_EQ(img->width, ow) << name << " into " << tw << "x" << th;
            EXPECT_NEAR(img->height, oh, 1) << name << " into " << tw << "x" << th;
            expectQuadrantCentres(*img, big, 16,
                                  name + " into " + std::to_string(tw) + "x" + std::to_string(th));
        }
    }
}

// Cover scales by the larger ratio, never above 1. The cases show the covering side rounding up:
// 96 × 64 over 95 × 1 scales by 95/96, giving 95 × 63.3, expected as 64; 64 × 48 over 0 × 0 gives
// 2 × 1.
TEST(RasterImageTest, TargetCoversKeepingAspectAndNeverEnlarges) {
    struct Case {
        int w, h, tw, th, ow, oh;
    };
    const std::vector<Case> cases = {
        {300, 100, 50, 50, 150, 50}, {100, 300, 50, 50, 50, 150}, {64, 48, 640, 480, 64, 48},
        {64, 48, 32, 24, 32, 24},    {64, 48, 32, 10, 32, 24},    {64, 48, 10, 24, 32, 24},
        {64, 48, 32, 48, 64, 48},    {96, 64, 95, 1, 95, 64},     {64, 48, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " over " +
                                 std::to_string(c.tw) + "x" + std::to_string(c.th);
        const Data bytes = encodePng(quadrants(c.w, c.h), PngKind::rgb);
        const auto img = decodeRasterImage(bytes, {}, DecodeTarget{c.tw, c.th, DecodeFit::cover});
        ASSERT_TRUE(img) << what;
        EXPECT_EQ(img->width, c.ow) << what;
        EXPECT_EQ(img->height, c.oh) << what;
    }
}

// What the decoder holds beside the result: everything at full size for progressive JPEG, interlaced
// PNG and lossless WebP (whatever the target), a few rows for the others. The estimate comes from the
// header, and the budget is checked against it before anything large is allocated.
TEST(RasterImageTest, EstimatesTheDecodersPeakFromTheHeaderAndKeepsToTheBudget) {
    // 1024 × 768 fitted into 48 × 48 scales by 48/1024, giving 48 × 36, as the checks below
    // expect.
    const int w = 1024, h = 768;
    const Picture picture = quadrants(w, h);
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    struct Case {
        std::string name;
        Data bytes;
        bool whole;
        std::size_t atLeast;  // decodeMemory from the whole-image buffer alone (0: streaming)
    };
    // The atLeast figures count 2 bytes per stored coefficient: 4:4:4 keeps three per pixel, 4:2:0
    // one and a half, and interlaced PNG and lossless WebP 4 bytes per pixel.
    const std::vector<Case> cases = {
        {"jpeg progressive 4:4:4", encodeJpeg(picture, JpegKind::progressive), true, pixels * 3 * 2},
        {"jpeg progressive 4:2:0", ui::testing::gradientJpeg(w, h, ui::testing::JpegScans::progressive), true,
         pixels * 3 / 2 * 2},
        {"jpeg baseline", encodeJpeg(picture, JpegKind::baseline), false, 0},
        {"png interlaced", encodePng(picture, PngKind::interlaced), true, pixels * 4},
        {"png", encodePng(picture, PngKind::rgba), false, 0},
        {"webp lossless", encodeWebP(picture, WebPKind::lossless), true, pixels * 4},
        {"webp lossy", encodeWebP(picture, WebPKind::lossy), false, 0},
    };
    const DecodeTarget target{48, 48};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = ui::inspectRasterImage(c.bytes, target);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, w);
        EXPECT_EQ(info->height, h);
        EXPECT_EQ(info->decodedWidth, 48);
        EXPECT_EQ(info->decodedHeight, 36);
        EXPECT_EQ(info->holdsWholeImage, c.whole);
        if (c.whole) {
            EXPECT_GE(info->decodeMemory, c.atLeast);
            // The estimate may exceed the whole-image buffer by at most 1 MiB for everything else.
            EXPECT_LE(info->decodeMemory, c.atLeast + (1u << 20));
        } else {
            EXPECT_LE(info->decodeMemory, 1u << 20) << "streams a few rows at a time";
        }
        // A budget equal to the estimate must pass and one byte less must fail, so the budget is
        // inclusive and compared with this same estimate.
        DecodeLimits exact{.maxMemory = info->decodeMemory};
        const auto img = decodeRasterImage(c.bytes, exact, target);
        ASSERT_TRUE(img) << "a budget equal to the estimate admits the file";
        EXPECT_EQ(img->width, info->decodedWidth);
        EXPECT_EQ(img->height, info->decodedHeight);
        exact.maxMemory -= 1;
        EXPECT_FALSE(decodeRasterImage(c.bytes, exact, target)) << "one byte less refuses it";
    }
}

// Small files that would take hundreds of megabytes: refused from their headers under the default
// budget, whatever the target, while an ordinary photo of the same dimensions in baseline form decodes.
TEST(RasterImageTest, HeadersThatPromiseHugeBuffersAreRefusedUnderTheDefaultBudget) {
    Data interlacedHeader = pngDeclaring(8192, 4882);
    // Byte 28 is IHDR's interlace method; the CRC must then be recomputed, otherwise the file
    // would be refused as corrupt and not for its size.
    interlacedHeader[28] = 1;  // Adam7
    putBigEndian32(interlacedHeader, 29,
                   static_cast<std::uint32_t>(crc32(0, interlacedHeader.data() + 12, 17)));
    const std::vector<std::pair<std::string, Data>> files = {
        {"progressive jpeg header 8192x4882", ui::testing::progressiveJpegHeader(8192, 4882)},
        {"interlaced png header 8192x4882", interlacedHeader},
        {"lossless webp 8000x4000", webpDeclaring(8000, 4000)},
    };
    for (const auto& [name, bytes] : files) {
        const auto info = ui::inspectRasterImage(bytes, DecodeTarget{100, 100});
        ASSERT_TRUE(info) << name;
        EXPECT_TRUE(info->holdsWholeImage) << name;
        // More than 100 MiB even though the target is only 100 × 100.
        EXPECT_GT(info->decodeMemory, 100u << 20) << name;
        EXPECT_FALSE(decodeRasterImage(bytes, {}, DecodeTarget{100, 100})) << name;
    }
    // 1024 x 611 blocks of 128 bytes in each of the three components.
    EXPECT_GE(ui::inspectRasterImage(files[0].second)->decodeMemory, 1024u * 611 * 3 * 128);

    // Same dimension class as the refused headers, but baseline streams rows, so the default
    // budget is enough.
    const Data baseline = ui::testing::gradientJpeg(4000, 3000, ui::testing::JpegScans::baseline);
    const auto info = ui::inspectRasterImage(baseline, DecodeTarget{300, 300, DecodeFit::cover});
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->holdsWholeImage);
    const auto img = decodeRasterImage(baseline, {}, DecodeTarget{300, 300, DecodeFit::cover});
    ASSERT_TRUE(img);
    // Cover 300 × 300 scales 4000 × 3000 by the larger ratio 300/3000 = 0.1, giving 400 × 300.
    EXPECT_EQ(img->width, 400);
    EXPECT_EQ(img->height, 300);
}

}  // namespace
