#include "frost/image.h"

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

// One PNG decoder and encoder on every host (the browser build has no libpng): stb's, compiled
// here. Its warnings are its own.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
// Pictures bigger than this on a side are refused rather than decoded into a huge buffer.
#define STBI_MAX_DIMENSIONS 16384
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace frost {

namespace {
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

bool isPng(const uint8_t* data, std::size_t size) {
    return data && size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool sizeOk(int w, int h, std::string* error) {
    if (w <= 0 || h <= 0 || w > STBI_MAX_DIMENSIONS || h > STBI_MAX_DIMENSIONS ||
        static_cast<unsigned long long>(w) * h > kMaxPixels) {
        setError(error, "picture size out of range");
        return false;
    }
    return true;
}

// The whole file, or false (a read error must not pass for a short file).
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::size_t limit,
              std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        setError(error, "cannot open file");
        return false;
    }
    uint8_t buf[65536];
    std::size_t n;
    while (bytes.size() < limit && (n = std::fread(buf, 1, std::min(sizeof buf, limit - bytes.size()), f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        setError(error, "read error");
        return false;
    }
    return true;
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A zero-length IDAT chunk is allowed and holds nothing, but stb_image copies it with
// memcpy(NULL, ..., 0) when it comes before any other (undefined behaviour, which the sanitizer
// build stops on). Fills `copy` with the file minus its empty IDAT chunks and returns true when
// there were any; a file whose chunks do not walk cleanly is left to the decoder to refuse.
bool dropEmptyIdat(const uint8_t* data, std::size_t size, std::vector<uint8_t>& copy) {
    std::vector<std::pair<std::size_t, std::size_t>> keep;  // [from, to) spans of the file
    std::size_t at = 8, spanStart = 0;
    bool dropped = false;
    while (at + 12 <= size) {
        const std::size_t length = bigEndian32(data + at);
        if (length > size - at - 12) return false;
        const bool emptyIdat = length == 0 && std::memcmp(data + at + 4, "IDAT", 4) == 0;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        if (emptyIdat) {
            keep.emplace_back(spanStart, at);
            spanStart = at + 12;
            dropped = true;
        }
        at += 12 + length;
        if (end) break;
    }
    if (!dropped) return false;
    keep.emplace_back(spanStart, size);
    copy.clear();
    for (const auto& span : keep) copy.insert(copy.end(), data + span.first, data + span.second);
    return true;
}

bool everyAlphaFull(const std::vector<uint8_t>& rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// A palette picture (what the asset build ships), decoded in its own buffer: the inflated rows
// (a byte a pixel and a filter byte a row) go at the far end of the RGBA buffer, and each row is
// unfiltered into a spare row and looked up into its pixels, which only ever overwrite rows
// already read. Decoding takes the picture's memory and its file's, not twice the picture's
// (stb_image inflates, unfilters and expands into three buffers, then it is copied out). False,
// leaving `out` alone, for anything else or anything amiss: the general decoder then takes it
// and says what is wrong.
bool decodePaletteInPlace(const uint8_t* data, std::size_t size, Image& out) {
    if (!isPng(data, size) || size < 33 || std::memcmp(data + 8, "\0\0\0\x0dIHDR", 8) != 0) return false;
    const uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    // 8-bit palette, standard compression and filtering, not interlaced.
    if (data[24] != 8 || data[25] != 3 || data[26] != 0 || data[27] != 0 || data[28] != 0) return false;
    if (!sizeOk(static_cast<int>(std::min<uint32_t>(w, 0x7fffffff)), static_cast<int>(std::min<uint32_t>(h, 0x7fffffff)), nullptr))
        return false;
    uint8_t palette[256][4] = {};
    for (auto& entry : palette) entry[3] = 255;
    int colours = 0;
    bool seenTrns = false;
    std::vector<std::pair<const uint8_t*, std::size_t>> idat;
    std::size_t compressedSize = 0;
    std::size_t at = 8;
    for (bool ended = false; !ended;) {
        if (at + 12 > size) return false;
        const std::size_t length = bigEndian32(data + at);
        if (length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (colours == 0) return false;
            if (length > 0) idat.emplace_back(body, length);
            compressedSize += length;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (colours != 0 || !idat.empty() || length == 0 || length % 3 != 0 || length > 768) return false;
            colours = static_cast<int>(length / 3);
            for (int i = 0; i < colours; ++i) std::memcpy(palette[i], body + 3 * i, 3);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (colours == 0 || seenTrns || !idat.empty() || length > static_cast<std::size_t>(colours)) return false;
            seenTrns = true;
            for (std::size_t i = 0; i < length; ++i) palette[i][3] = body[i];
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (at != 8 && !(type[0] & 0x20)) {
            return false;  // a critical chunk of another kind
        }
        at += 12 + length;
    }
    if (idat.empty() || compressedSize > 0x7fffffff) return false;
    std::vector<uint8_t> joined;  // the picture data, where the file splits it into chunks
    const uint8_t* compressed = idat.front().first;
    if (idat.size() > 1) {
        joined.reserve(compressedSize);
        for (const auto& part : idat) joined.insert(joined.end(), part.first, part.first + part.second);
        compressed = joined.data();
    }
    const std::size_t row = w, rawRow = row + 1;
    const std::size_t pixels = static_cast<std::size_t>(w) * h * 4, raw = rawRow * h;
    if (raw > 0x7fffffff) return false;
    std::vector<uint8_t> rgba(pixels);
    uint8_t* rows = rgba.data() + (pixels - raw);
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(rows), static_cast<int>(raw),
                                            reinterpret_cast<const char*>(compressed), static_cast<int>(compressedSize));
    if (got < 0 || static_cast<std::size_t>(got) != raw) return false;
    std::vector<uint8_t> prior(row, 0), cur(row);
    for (std::size_t y = 0; y < h; ++y) {
        const uint8_t* in = rows + y * rawRow;
        const uint8_t filter = in[0];
        std::memcpy(cur.data(), in + 1, row);
        switch (filter) {
            case 0: break;
            case 1:
                for (std::size_t x = 1; x < row; ++x) cur[x] = static_cast<uint8_t>(cur[x] + cur[x - 1]);
                break;
            case 2:
                for (std::size_t x = 0; x < row; ++x) cur[x] = static_cast<uint8_t>(cur[x] + prior[x]);
                break;
            case 3:
                for (std::size_t x = 0; x < row; ++x)
                    cur[x] = static_cast<uint8_t>(cur[x] + (((x ? cur[x - 1] : 0) + prior[x]) >> 1));
                break;
            case 4:
                for (std::size_t x = 0; x < row; ++x) {
                    const int a = x ? cur[x - 1] : 0, b = prior[x], c = x ? prior[x - 1] : 0;
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    cur[x] = static_cast<uint8_t>(cur[x] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
                }
                break;
            default: return false;
        }
        // Row y's pixels end where row y + 1's data starts at the earliest: nothing unread is hit.
        uint8_t* outRow = rgba.data() + y * row * 4;
        for (std::size_t x = 0; x < row; ++x) std::memcpy(outRow + 4 * x, palette[cur[x]], 4);
        prior.swap(cur);
    }
    Image result;
    result.width = static_cast<int>(w);
    result.height = static_cast<int>(h);
    result.rgba = std::move(rgba);
    result.opaque = everyAlphaFull(result.rgba);
    out = std::move(result);
    return true;
}

}  // namespace

bool readPngSize(const std::string& path, int& width, int& height, std::string* error) {
    // The signature and the header chunk are all that is needed.
    std::vector<uint8_t> head;
    if (!readFile(path, head, 64, error)) return false;
    if (!isPng(head.data(), head.size())) {
        setError(error, "not a PNG file");
        return false;
    }
    // Read from the header chunk itself: stbi_info of a palette picture reads on to its palette,
    // past the bytes read here.
    static const uint8_t kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (head.size() < 33 || std::memcmp(head.data() + 8, kIhdr, 8) != 0) {
        setError(error, "bad PNG header");
        return false;
    }
    const uint32_t w = bigEndian32(head.data() + 16), h = bigEndian32(head.data() + 20);
    if (w > 0x7fffffffu || h > 0x7fffffffu) {
        setError(error, "bad PNG header");
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return sizeOk(width, height, error);
}

bool decodePng(const uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (!isPng(data, size) || size > 0x7fffffff) {
        setError(error, "not a PNG file");
        return false;
    }
    const int len = static_cast<int>(size);
    int w = 0, h = 0, comp = 0;
    // Check the size in the header before the decoder allocates for it.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
        setError(error, stbi_failure_reason() ? stbi_failure_reason() : "bad PNG header");
        return false;
    }
    if (!sizeOk(w, h, error)) return false;
    if (decodePaletteInPlace(data, size, out)) return true;
    std::vector<uint8_t> cleaned;
    if (dropEmptyIdat(data, size, cleaned)) return decodePng(cleaned.data(), cleaned.size(), out, error);
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) {
        // The reason names an unknown chunk by its type, which in a spoilt file may start with a
        // zero byte: an empty reason.
        const char* why = stbi_failure_reason();
        setError(error, why && *why ? why : "corrupt PNG");
        return false;
    }
    Image result;
    result.width = w;
    result.height = h;
    result.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    // Known here, off the game thread, so that a renderer can draw opaque pictures unblended.
    result.opaque = comp == 1 || comp == 3 || everyAlphaFull(result.rgba);
    out = std::move(result);
    return true;
}

bool checkPng(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, 0x7fffffff, error)) return false;
    const uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    auto decodeInFull = [&] {
        Image img;
        return decodePng(data, size, img, error);
    };
    if (!isPng(data, size) || size < 33 || size > 0x7fffffff || std::memcmp(data + 12, "IHDR", 4) != 0)
        return decodeInFull();
    const uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    const int depth = data[24], kind = data[25], interlaced = data[28];
    const int channels = kind == 6 ? 4 : kind == 2 ? 3 : 0;
    if (depth != 8 || channels == 0 || interlaced != 0 || !sizeOk(static_cast<int>(w), static_cast<int>(h), nullptr))
        return decodeInFull();
    // The chunks in order; anything the fast walk does not follow goes to the decoder.
    std::vector<uint8_t> compressed;
    std::size_t at = 8;
    bool ended = false;
    while (!ended) {
        if (at + 12 > size) return decodeInFull();  // cut short
        const std::size_t length = bigEndian32(data + at);
        if (length > size - at - 12) return decodeInFull();
        const uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), data + at + 8, data + at + 8 + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (std::memcmp(type, "IHDR", 4) != 0 && !(type[0] & 0x20)) {
            return decodeInFull();  // a palette, or a critical chunk the decoder may refuse
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return decodeInFull();
        }
        at += 12 + length;
    }
    // Each row is its filter byte and its pixels; the decoder wants exactly that many bytes.
    const std::size_t row = 1 + static_cast<std::size_t>(w) * channels;
    const std::size_t want = row * h;
    if (compressed.empty() || want > 0x7fffffff) return decodeInFull();
    int got = 0;
    char* raw = stbi_zlib_decode_malloc_guesssize_headerflag(reinterpret_cast<const char*>(compressed.data()),
                                                            static_cast<int>(compressed.size()),
                                                            static_cast<int>(want), &got, 1);
    bool ok = raw && static_cast<std::size_t>(got) == want;
    for (std::size_t y = 0; ok && y < h; ++y) ok = static_cast<uint8_t>(raw[y * row]) <= 4;
    if (raw) STBI_FREE(raw);
    if (!ok) setError(error, "corrupt PNG");
    return ok;
}

bool loadPng(const std::string& path, Image& out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, 0x7fffffff, error)) return false;
    return decodePng(bytes.data(), bytes.size(), out, error);
}

bool savePng(const std::string& path, const Image& img, std::string* error) {
    if (!img.isValid()) {
        setError(error, "image size does not match its pixels");
        return false;
    }
    // Encode in memory first, so a picture that cannot be encoded leaves the path alone.
    std::vector<uint8_t> bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, img.width, img.height, 4, img.rgba.data(),
                                img.width * 4) ||
        bytes.empty()) {
        setError(error, "cannot encode the picture");
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        setError(error, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) setError(error, "cannot write " + path + ": " + std::strerror(errno));
    return ok;
}

}  // namespace frost
