#include "platform/ui/RasterImage.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace ui {
namespace {

std::optional<ImageFormat> sniff(const foundation::Data& b) {
    static constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), pngSignature, 8) == 0) return ImageFormat::png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::jpeg;
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return ImageFormat::webp;
    return std::nullopt;
}

// Whether a decode stops once the header is read and the cost is known, or goes on to the pixels.
enum class Stage { header, pixels };

bool withinLimits(std::uint64_t w, std::uint64_t h, const DecodeLimits& limits) {
    return w >= 1 && h >= 1 && w <= static_cast<std::uint64_t>(std::max(limits.maxWidth, 0)) &&
           h <= static_cast<std::uint64_t>(std::max(limits.maxHeight, 0)) && w * h <= limits.maxPixels;
}

// The source's aspect ratio scaled to the target box: the largest size inside it, or the smallest that
// covers it; never larger than the source.
std::pair<int, int> outputSize(int w, int h, std::optional<DecodeTarget> target) {
    if (!target) return {w, h};
    const std::int64_t tw = std::max(target->width, 1), th = std::max(target->height, 1);
    const std::int64_t sw = w, sh = h;
    // Whether the source is wider than the box, relative to their heights.
    const bool wider = sw * th >= sh * tw;
    if (target->fit == DecodeFit::cover) {
        if (sw <= tw || sh <= th) return {w, h};
        if (wider) return {static_cast<int>(std::min(sw, (sw * th + sh - 1) / sh)), static_cast<int>(th)};
        return {static_cast<int>(tw), static_cast<int>(std::min(sh, (sh * tw + sw - 1) / sw))};
    }
    if (sw <= tw && sh <= th) return {w, h};
    if (wider) {
        const std::int64_t oh = (sh * tw + sw / 2) / sw;
        return {static_cast<int>(tw), static_cast<int>(std::clamp<std::int64_t>(oh, 1, th))};
    }
    const std::int64_t ow = (sw * th + sh / 2) / sh;
    return {static_cast<int>(std::clamp<std::int64_t>(ow, 1, tw)), static_cast<int>(th)};
}

// What libpng, libjpeg and libwebp allocate whatever the image: their state, Huffman and zlib tables.
constexpr std::uint64_t decoderStateBytes = 256 * 1024;

void describe(RasterImageInfo& info, ImageFormat format, int w, int h, std::optional<DecodeTarget> target) {
    info.format = format;
    info.width = w;
    info.height = h;
    std::tie(info.decodedWidth, info.decodedHeight) = outputSize(w, h, target);
}

// Sets info.decodeMemory: the decoder's buffers, the result, and the RowSink's bookkeeping for rows
// `sinkWidth` pixels wide (0: the decoder scales by itself).
void setCost(RasterImageInfo& info, std::uint64_t decoderBytes, std::uint64_t sinkWidth) {
    const std::uint64_t ow = static_cast<std::uint64_t>(info.decodedWidth);
    const std::uint64_t oh = static_cast<std::uint64_t>(info.decodedHeight);
    const std::uint64_t sink = sinkWidth ? ow * (4 * 8 + 4) + sinkWidth * 4 : 0;
    const std::uint64_t total = decoderStateBytes + decoderBytes + ow * oh * 4 + sink;
    info.decodeMemory = static_cast<std::size_t>(std::min<std::uint64_t>(total, SIZE_MAX));
}

bool affordable(const RasterImageInfo& info, const DecodeLimits& limits) {
    return info.decodeMemory <= limits.maxMemory;
}

std::uint32_t packArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Receives source rows one at a time, top to bottom, and builds the output image. Each output pixel is
// the premultiplied average of the source pixels that map onto it (a box filter); with equal sizes the
// rows are only converted. Averaging in premultiplied space keeps transparent pixels from bleeding
// their colour into their neighbours.
class RowSink {
  public:
    enum class Layout { rgba, rgb, cmyk, invertedCmyk };

    RowSink(int srcW, int srcH, int outW, int outH, Layout layout)
        : srcW_(srcW), srcH_(srcH), outW_(outW), outH_(outH), layout_(layout) {
        image_.width = outW;
        image_.height = outH;
        image_.argb.resize(static_cast<std::size_t>(outW) * outH);
        if (scaling()) {
            column_.resize(srcW);
            columnCount_.assign(outW, 0);
            for (int x = 0; x < srcW; ++x) {
                column_[x] = static_cast<int>(static_cast<std::int64_t>(x) * outW / srcW);
                ++columnCount_[column_[x]];
            }
            sums_.assign(static_cast<std::size_t>(outW) * 4, 0);
        }
    }

    void addRow(const std::uint8_t* row) {
        // The layout is chosen once a row: a choice per pixel cost more than the conversion.
        switch (layout_) {
            case Layout::rgb:
                return addRowOf<Layout::rgb>(row);
            case Layout::rgba:
                return addRowOf<Layout::rgba>(row);
            case Layout::cmyk:
                return addRowOf<Layout::cmyk>(row);
            case Layout::invertedCmyk:
                return addRowOf<Layout::invertedCmyk>(row);
        }
    }

    bool complete() const { return nextRow_ == srcH_; }
    RasterImage take() { return std::move(image_); }

  private:
    bool scaling() const { return srcW_ != outW_ || srcH_ != outH_; }

    static constexpr int bytesPerPixel(Layout layout) { return layout == Layout::rgb ? 3 : 4; }

    template <Layout layout>
    void addRowOf(const std::uint8_t* row) {
        if (nextRow_ >= srcH_) return;
        const int y = nextRow_++;
        constexpr int step = bytesPerPixel(layout);
        if (!scaling()) {
            std::uint32_t* out = image_.argb.data() + static_cast<std::size_t>(y) * outW_;
            for (int x = 0; x < srcW_; ++x) {
                std::uint32_t p[4];
                premultiplied<layout>(row + x * step, p);
                out[x] = packArgb(p[3], p[0], p[1], p[2]);
            }
            return;
        }
        const int oy = static_cast<int>(static_cast<std::int64_t>(y) * outH_ / srcH_);
        if (oy != currentOutRow_) flush();
        currentOutRow_ = oy;
        ++rowsInBox_;
        for (int x = 0; x < srcW_; ++x) {
            std::uint32_t p[4];
            premultiplied<layout>(row + x * step, p);
            std::uint64_t* s = &sums_[static_cast<std::size_t>(column_[x]) * 4];
            s[0] += p[0], s[1] += p[1], s[2] += p[2], s[3] += p[3];
        }
        if (nextRow_ == srcH_) flush();
    }

    template <Layout layout>
    static void premultiplied(const std::uint8_t* px, std::uint32_t out[4]) {
        if constexpr (layout == Layout::rgb) {
            out[0] = px[0], out[1] = px[1], out[2] = px[2], out[3] = 255;
        } else if constexpr (layout == Layout::rgba) {
            const std::uint32_t a = px[3];
            for (int i = 0; i < 3; ++i) out[i] = (px[i] * a + 127) / 255;
            out[3] = a;
        } else {
            // Files with an Adobe marker store CMYK inverted (0 = full ink).
            constexpr bool inverted = layout == Layout::invertedCmyk;
            const std::uint32_t k = inverted ? px[3] : 255 - px[3];
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t c = inverted ? px[i] : 255 - px[i];
                out[i] = (c * k + 127) / 255;
            }
            out[3] = 255;
        }
    }

    void flush() {
        if (currentOutRow_ < 0 || rowsInBox_ == 0) return;
        std::uint32_t* out = image_.argb.data() + static_cast<std::size_t>(currentOutRow_) * outW_;
        for (int ox = 0; ox < outW_; ++ox) {
            const std::uint64_t n = static_cast<std::uint64_t>(columnCount_[ox]) * rowsInBox_;
            std::uint64_t* s = &sums_[static_cast<std::size_t>(ox) * 4];
            std::uint32_t c[4] = {0, 0, 0, 0};
            if (n > 0 && n < (std::uint64_t{1} << 24)) {
                // The sums of fewer than 2^24 pixels fit 32 bits, whose division is several times faster.
                const auto d = static_cast<std::uint32_t>(n);
                for (int i = 0; i < 4; ++i) c[i] = (static_cast<std::uint32_t>(s[i]) + d / 2) / d;
            } else if (n > 0) {
                for (int i = 0; i < 4; ++i) c[i] = static_cast<std::uint32_t>((s[i] + n / 2) / n);
            }
            out[ox] = packArgb(c[3], c[0], c[1], c[2]);
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        rowsInBox_ = 0;
    }

    int srcW_, srcH_, outW_, outH_;
    Layout layout_;
    RasterImage image_;
    int nextRow_ = 0;
    std::vector<int> column_;          // output column of each source column
    std::vector<int> columnCount_;     // source columns per output column
    std::vector<std::uint64_t> sums_;  // premultiplied r, g, b, a per output column of the current row
    int currentOutRow_ = -1;
    int rowsInBox_ = 0;
};

// ---- PNG -------------------------------------------------------------------------------------------

struct PngReader {
    const foundation::Data* bytes;
    std::size_t offset = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->bytes->size() - reader->offset) png_error(png, "truncated");
    std::memcpy(out, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
}

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

class PngHandle {
  public:
    PngHandle() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngHandle() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngHandle(const PngHandle&) = delete;
    PngHandle& operator=(const PngHandle&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// What a decode through a RowSink leaves: the header's description and the rows received.
struct SinkState {
    RasterImageInfo info;
    std::optional<RowSink> sink;

    std::optional<RasterImage> result() {
        if (!sink || !sink->complete()) return std::nullopt;
        return sink->take();
    }
};

// Everything that must survive a longjmp out of libpng lives in `state`, outside the setjmp frame,
// and is owned by the caller; this function holds no object with a destructor across libpng calls.
struct PngState : SinkState {
    std::vector<std::uint8_t> rows;
    std::vector<png_bytep> rowPointers;
};

bool decodePngInto(PngHandle& h, PngReader& reader, const DecodeLimits& limits,
                   std::optional<DecodeTarget> target, Stage stage, PngState& state) {
    png_structp png = h.png();
    png_infop info = h.info();
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &reader, pngRead);
    png_set_user_limits(png, static_cast<png_uint_32>(std::max(limits.maxWidth, 1)),
                        static_cast<png_uint_32>(std::max(limits.maxHeight, 1)));
    // Ancillary chunks (text, profiles) are not needed: bound what they may allocate.
    png_set_chunk_malloc_max(png, std::min<png_alloc_size_t>(limits.maxBytes, 8u << 20));
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info), ht = png_get_image_height(png, info);
    if (!withinLimits(w, ht, limits)) return false;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    describe(state.info, ImageFormat::png, static_cast<int>(w), static_cast<int>(ht), target);
    state.info.holdsWholeImage = interlaced;
    // libpng keeps the current and the previous row at up to 8 bytes a pixel, this code one RGBA row;
    // interlaced rows only become final after the last pass, so then the whole RGBA image is held.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(w) * (2 * 8 + 4);
    setCost(
        state.info,
        interlaced ? rowBytes + static_cast<std::uint64_t>(w) * ht * 4 + ht * sizeof(png_bytep) : rowBytes,
        w);
    if (stage == Stage::header) return true;
    if (!affordable(state.info, limits)) return false;

    png_set_expand(png);  // palette → RGB, gray < 8 bits → 8 bits, tRNS → alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) return false;

    state.sink.emplace(static_cast<int>(w), static_cast<int>(ht), state.info.decodedWidth,
                       state.info.decodedHeight, RowSink::Layout::rgba);
    if (passes > 1) {
        state.rows.resize(static_cast<std::size_t>(w) * 4 * ht);
        state.rowPointers.resize(ht);
        for (png_uint_32 y = 0; y < ht; ++y)
            state.rowPointers[y] = state.rows.data() + static_cast<std::size_t>(y) * w * 4;
        png_read_image(png, state.rowPointers.data());
        for (png_uint_32 y = 0; y < ht; ++y) state.sink->addRow(state.rowPointers[y]);
    } else {
        state.rows.resize(static_cast<std::size_t>(w) * 4);
        for (png_uint_32 y = 0; y < ht; ++y) {
            png_read_row(png, state.rows.data(), nullptr);
            state.sink->addRow(state.rows.data());
        }
    }
    png_read_end(png, nullptr);
    return true;
}

bool runPng(const foundation::Data& bytes, const DecodeLimits& limits, std::optional<DecodeTarget> target,
            Stage stage, PngState& state) {
    PngHandle handle;
    if (!handle.png() || !handle.info()) return false;
    PngReader reader{&bytes};
    return decodePngInto(handle, reader, limits, target, stage, state);
}

// ---- JPEG ------------------------------------------------------------------------------------------

// More scans than this is not a photo but a way to make progressive decoding run for a very long time.
constexpr int maxJpegScans = 500;

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool truncated = false;
};

void jpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // libjpeg pads a truncated stream with grey and only warns; an image cut short is corrupt here.
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

void jpegOutputMessage(j_common_ptr) {}

void jpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > maxJpegScans) jpegErrorExit(cinfo);
}

struct JpegState : SinkState {
    std::vector<std::uint8_t> row;
};

// The coefficient buffer libjpeg allocates for a file of several scans: every block of every component
// at full size, each component rounded up to whole MCUs, whatever the output scale.
std::uint64_t wholeCoefficientBytes(const jpeg_decompress_struct& cinfo) {
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const auto roundUp = [](std::uint64_t n, std::uint64_t m) { return m ? (n + m - 1) / m * m : n; };
        blocks += roundUp(comp.width_in_blocks, static_cast<std::uint64_t>(comp.h_samp_factor)) *
                  roundUp(comp.height_in_blocks, static_cast<std::uint64_t>(comp.v_samp_factor));
    }
    return blocks * sizeof(JBLOCK);
}

bool decodeJpegInto(jpeg_decompress_struct& cinfo, JpegError& err, const foundation::Data& bytes,
                    const DecodeLimits& limits, std::optional<DecodeTarget> target, Stage stage,
                    JpegState& state) {
    if (setjmp(err.jump)) return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (err.truncated || !withinLimits(cinfo.image_width, cinfo.image_height, limits)) return false;

    RowSink::Layout layout = RowSink::Layout::rgb;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        cinfo.out_color_space = JCS_CMYK;
        layout = cinfo.saw_Adobe_marker ? RowSink::Layout::invertedCmyk : RowSink::Layout::cmyk;
    } else {
        cinfo.out_color_space = JCS_RGB;
    }

    const int w = static_cast<int>(cinfo.image_width), h = static_cast<int>(cinfo.image_height);
    describe(state.info, ImageFormat::jpeg, w, h, target);
    const int ow = state.info.decodedWidth, oh = state.info.decodedHeight;
    // Let the IDCT do most of the shrinking: the smallest n/8 that still leaves at least the output size
    // (before libjpeg rounds the scaled size up, so that no partial pixel counts).
    cinfo.scale_denom = 8;
    cinfo.scale_num = 8;
    for (unsigned num = 1; num < 8; ++num) {
        if (static_cast<std::uint64_t>(w) * num >= static_cast<std::uint64_t>(ow) * 8 &&
            static_cast<std::uint64_t>(h) * num >= static_cast<std::uint64_t>(oh) * 8) {
            cinfo.scale_num = num;
            break;
        }
    }
    jpeg_calc_output_dimensions(&cinfo);
    const std::uint64_t sw = cinfo.output_width;
    const bool wholeImage = jpeg_has_multiple_scans(&cinfo);
    state.info.holdsWholeImage = wholeImage;
    // Besides the coefficients of a multi-scan file: a few rows of samples per component before and
    // after upsampling at the output width, and this code's row.
    const std::uint64_t rows = sw * static_cast<std::uint64_t>(cinfo.num_components) *
                               (static_cast<std::uint64_t>(cinfo.max_v_samp_factor) * DCTSIZE * 3 + 1);
    setCost(state.info, rows + (wholeImage ? wholeCoefficientBytes(cinfo) : 0), sw);
    if (stage == Stage::header) return true;
    if (!affordable(state.info, limits)) return false;
    // The estimate above is the contract; this stops libjpeg itself should it want more for its buffers.
    cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::size_t>(limits.maxMemory, LONG_MAX));

    jpeg_start_decompress(&cinfo);
    const int scaledW = static_cast<int>(cinfo.output_width), scaledH = static_cast<int>(cinfo.output_height);
    if (scaledW < ow || scaledH < oh || cinfo.output_components != (layout == RowSink::Layout::rgb ? 3 : 4))
        return false;
    state.sink.emplace(scaledW, scaledH, ow, oh, layout);
    state.row.resize(static_cast<std::size_t>(scaledW) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {state.row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1 || err.truncated) return false;
        state.sink->addRow(state.row.data());
    }
    jpeg_finish_decompress(&cinfo);
    return !err.truncated;
}

class JpegHandle {
  public:
    JpegHandle() {
        cinfo.err = jpeg_std_error(&err.mgr);
        err.mgr.error_exit = jpegErrorExit;
        err.mgr.emit_message = jpegEmitMessage;
        err.mgr.output_message = jpegOutputMessage;
        progress.progress_monitor = jpegProgress;
    }
    ~JpegHandle() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    JpegHandle(const JpegHandle&) = delete;
    JpegHandle& operator=(const JpegHandle&) = delete;

    bool create() {
        if (setjmp(err.jump)) return false;
        jpeg_create_decompress(&cinfo);
        created = true;
        cinfo.progress = &progress;
        return true;
    }

    jpeg_decompress_struct cinfo{};
    JpegError err{};
    jpeg_progress_mgr progress{};
    bool created = false;
};

bool runJpeg(const foundation::Data& bytes, const DecodeLimits& limits, std::optional<DecodeTarget> target,
             Stage stage, JpegState& state) {
    JpegHandle handle;
    if (!handle.create()) return false;
    return decodeJpegInto(handle.cinfo, handle.err, bytes, limits, target, stage, state);
}

// ---- WebP ------------------------------------------------------------------------------------------

class WebPOutput {
  public:
    explicit WebPOutput(WebPDecoderConfig& config) : config_(config) {}
    ~WebPOutput() { WebPFreeDecBuffer(&config_.output); }
    WebPOutput(const WebPOutput&) = delete;
    WebPOutput& operator=(const WebPOutput&) = delete;

  private:
    WebPDecoderConfig& config_;
};

struct WebPState {
    RasterImageInfo info;
    std::optional<RasterImage> image;

    std::optional<RasterImage> result() { return std::move(image); }
};

bool runWebP(const foundation::Data& bytes, const DecodeLimits& limits, std::optional<DecodeTarget> target,
             Stage stage, WebPState& state) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    WebPOutput owner(config);
    if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return false;
    if (config.input.has_animation || !withinLimits(config.input.width, config.input.height, limits))
        return false;

    describe(state.info, ImageFormat::webp, config.input.width, config.input.height, target);
    const auto w = static_cast<std::uint64_t>(config.input.width);
    const auto h = static_cast<std::uint64_t>(config.input.height);
    // A lossy picture is decoded a row of macroblocks at a time (about 64 bytes a column with the
    // scaler's rows), plus a whole alpha plane and its lossless decode when it has alpha. A lossless
    // picture (and a container whose kind the header leaves open) is held whole at 4 bytes a pixel.
    const bool lossy = config.input.format == 1;
    state.info.holdsWholeImage = !lossy || config.input.has_alpha;
    setCost(state.info, w * 64 + (lossy ? (config.input.has_alpha ? 2 * w * h : 0) : 4 * w * h), 0);
    if (stage == Stage::header) return true;
    if (!affordable(state.info, limits)) return false;

    const int ow = state.info.decodedWidth, oh = state.info.decodedHeight;
    if (ow != config.input.width || oh != config.input.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = ow;
        config.options.scaled_height = oh;
    }

    RasterImage image;
    image.width = ow;
    image.height = oh;
    image.argb.resize(static_cast<std::size_t>(ow) * oh);
    // Premultiplied RGBA bytes straight into the result, repacked to native ARGB words below.
    config.output.colorspace = MODE_rgbA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(image.argb.data());
    config.output.u.RGBA.stride = ow * 4;
    config.output.u.RGBA.size = image.argb.size() * 4;
    if (WebPDecode(bytes.data(), bytes.size(), &config) != VP8_STATUS_OK) return false;

    for (std::uint32_t& px : image.argb) {
        std::uint8_t c[4];
        std::memcpy(c, &px, 4);
        px = packArgb(c[3], c[0], c[1], c[2]);
    }
    state.image = std::move(image);
    return true;
}

// What running a decoder to `stage` gave: the header's description, and at Stage::pixels the image.
struct Outcome {
    std::optional<RasterImageInfo> info;
    std::optional<RasterImage> image;
};

template <typename State, typename Decoder>
Outcome runDecoder(Decoder decoder, const foundation::Data& bytes, const DecodeLimits& limits,
                   std::optional<DecodeTarget> target, Stage stage) {
    State state;
    if (!decoder(bytes, limits, target, stage, state)) return {};
    return {state.info, stage == Stage::pixels ? state.result() : std::nullopt};
}

Outcome run(ImageFormat format, const foundation::Data& bytes, const DecodeLimits& limits,
            std::optional<DecodeTarget> target, Stage stage) {
    switch (format) {
        case ImageFormat::png:
            return runDecoder<PngState>(runPng, bytes, limits, target, stage);
        case ImageFormat::jpeg:
            return runDecoder<JpegState>(runJpeg, bytes, limits, target, stage);
        case ImageFormat::webp:
            return runDecoder<WebPState>(runWebP, bytes, limits, target, stage);
    }
    return {};
}

}  // namespace

std::optional<RasterImageInfo> inspectRasterImage(const foundation::Data& bytes,
                                                  std::optional<DecodeTarget> target) {
    const auto format = sniff(bytes);
    if (!format) return std::nullopt;
    // The header is read under limits that admit any size a format can declare: this only describes.
    const DecodeLimits unlimited{.maxBytes = SIZE_MAX,
                                 .maxWidth = INT_MAX,
                                 .maxHeight = INT_MAX,
                                 .maxPixels = SIZE_MAX,
                                 .maxMemory = SIZE_MAX};
    try {
        return run(*format, bytes, unlimited, target, Stage::header).info;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<RasterImage> decodeRasterImage(const foundation::Data& bytes, const DecodeLimits& limits,
                                             std::optional<DecodeTarget> target) {
    if (bytes.size() > limits.maxBytes) return std::nullopt;
    const auto format = sniff(bytes);
    if (!format) return std::nullopt;
    try {
        return run(*format, bytes, limits, target, Stage::pixels).image;
    } catch (const std::bad_alloc&) {
        // A file within the limits can still be too large for the memory at hand.
    }
    return std::nullopt;
}

}  // namespace ui
