#include "platform/foundation/ZoneInfo.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace foundation {

namespace {

// Real zone files are a few KiB; anything far larger is not one.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

// RFC 8536 asks offsets to stay within -89999..93599 seconds (about -25 h to +26 h).
constexpr std::int32_t kMinOffset = -89999;
constexpr std::int32_t kMaxOffset = 93599;

struct Counts {
    std::uint32_t isut = 0;
    std::uint32_t isstd = 0;
    std::uint32_t leap = 0;
    std::uint32_t time = 0;
    std::uint32_t type = 0;
    std::uint32_t chars = 0;
};

// Big-endian reads over the file's bytes; every read checks the remaining length.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }

    std::optional<std::string_view> take(std::uint64_t n) {
        if (n > remaining()) return std::nullopt;
        const auto out = bytes_.substr(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return out;
    }

    std::string_view rest() const { return bytes_.substr(pos_); }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

std::uint64_t bigEndian(std::string_view bytes) {
    std::uint64_t v = 0;
    for (const char c : bytes) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

std::int64_t signedBigEndian(std::string_view bytes) {
    const std::uint64_t v = bigEndian(bytes);
    const unsigned bits = static_cast<unsigned>(bytes.size()) * 8;
    if (bits == 64) return static_cast<std::int64_t>(v);
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    return static_cast<std::int64_t>(v ^ sign) - static_cast<std::int64_t>(sign);
}

// The 44-byte header: magic, version, 15 reserved bytes, six counts.
std::optional<std::pair<char, Counts>> readHeader(Reader& in) {
    const auto header = in.take(44);
    if (!header || header->substr(0, 4) != "TZif") return std::nullopt;
    const char version = (*header)[4];
    if (version != '\0' && (version < '2' || version > '9')) return std::nullopt;
    const auto count = [&](std::size_t i) {
        return static_cast<std::uint32_t>(bigEndian(header->substr(20 + 4 * i, 4)));
    };
    return std::pair{version, Counts{count(0), count(1), count(2), count(3), count(4), count(5)}};
}

std::uint64_t dataSize(const Counts& c, std::uint64_t timeSize) {
    return c.time * timeSize + c.time + c.type * std::uint64_t{6} + c.chars + c.leap * (timeSize + 4) + c.isstd +
           c.isut;
}

// The data block after a header, with every constraint RFC 8536 places on it.
std::optional<ZoneInfo> readData(Reader& in, const Counts& c, std::size_t timeSize) {
    if (c.type == 0 || c.chars == 0) return std::nullopt;
    if ((c.isstd != 0 && c.isstd != c.type) || (c.isut != 0 && c.isut != c.type)) return std::nullopt;
    if (c.leap != 0) return std::nullopt;
    if (dataSize(c, timeSize) > in.remaining()) return std::nullopt;

    const auto times = *in.take(std::uint64_t{c.time} * timeSize);
    const auto typeIndices = *in.take(c.time);
    const auto records = *in.take(std::uint64_t{c.type} * 6);
    const auto chars = *in.take(c.chars);
    const auto isstd = *in.take(c.isstd);
    const auto isut = *in.take(c.isut);

    ZoneInfo info;
    info.types.reserve(c.type);
    for (std::uint32_t i = 0; i < c.type; ++i) {
        const auto record = records.substr(i * 6, 6);
        const auto offset = signedBigEndian(record.substr(0, 4));
        const auto isdst = static_cast<unsigned char>(record[4]);
        const auto abbreviationIndex = static_cast<unsigned char>(record[5]);
        if (offset < kMinOffset || offset > kMaxOffset || isdst > 1 || abbreviationIndex >= chars.size())
            return std::nullopt;
        const auto end = chars.find('\0', abbreviationIndex);
        if (end == std::string_view::npos) return std::nullopt;
        info.types.push_back({static_cast<std::int32_t>(offset), isdst == 1,
                              std::string(chars.substr(abbreviationIndex, end - abbreviationIndex))});
    }
    for (std::uint32_t i = 0; i < c.type; ++i) {
        // Standard/wall and UT/local indicators only matter to TZ strings without rules; still checked.
        const int standard = i < isstd.size() ? static_cast<unsigned char>(isstd[i]) : 0;
        const int universal = i < isut.size() ? static_cast<unsigned char>(isut[i]) : 0;
        if (standard > 1 || universal > 1 || (universal == 1 && standard == 0)) return std::nullopt;
    }
    info.transitions.reserve(c.time);
    for (std::uint32_t i = 0; i < c.time; ++i) {
        const auto at = signedBigEndian(times.substr(i * timeSize, timeSize));
        const auto type = static_cast<unsigned char>(typeIndices[i]);
        if (type >= c.type) return std::nullopt;
        if (!info.transitions.empty() && at <= info.transitions.back().at) return std::nullopt;
        info.transitions.push_back({at, type});
    }
    return info;
}

}  // namespace

std::optional<ZoneInfo> ZoneInfo::parse(std::string_view bytes) {
    Reader in(bytes);
    const auto first = readHeader(in);
    if (!first) return std::nullopt;
    const auto [version, v1Counts] = *first;
    if (version == '\0') return readData(in, v1Counts, 4);

    // Version 2 and later repeat the data with 64-bit times after the 32-bit block, then add the footer.
    if (!in.take(dataSize(v1Counts, 4))) return std::nullopt;
    const auto second = readHeader(in);
    if (!second) return std::nullopt;
    auto info = readData(in, second->second, 8);
    if (!info) return std::nullopt;

    const std::string_view footer = in.rest();
    if (footer.size() < 2 || footer.front() != '\n' || footer.back() != '\n') return std::nullopt;
    const auto tz = footer.substr(1, footer.size() - 2);
    if (tz.find('\n') != std::string_view::npos || tz.find('\0') != std::string_view::npos) return std::nullopt;
    info->footer = std::string(tz);
    return info;
}

std::optional<ZoneInfo> ZoneInfo::read(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > kMaxFileSize) return std::nullopt;
    return parse(bytes);
}

}  // namespace foundation
