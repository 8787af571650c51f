#include "particle_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "frost/files.h"
#include "frost/log.h"
#include "frost/texture.h"
#include "stb_image.h"

namespace frost {

namespace {

// An embedded particle picture is a few kilobytes; anything near these limits is an attack or junk.
constexpr std::size_t kMaxInflated = 16u << 20;
constexpr uint32_t kMaxSide = 4096;

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

bool base64Decode(const std::string& in, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(in.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = base64Value(c);
        if (v < 0 || padding) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return !out.empty();
}

// Skips a gzip member's header (RFC 1952); the deflate data follows. 0 when it is not one.
std::size_t gzipHeaderSize(const std::vector<uint8_t>& in) {
    if (in.size() < 18 || in[0] != 0x1f || in[1] != 0x8b || in[2] != 8) return 0;
    const uint8_t flags = in[3];
    std::size_t p = 10;
    if (flags & 4) {  // extra field
        if (p + 2 > in.size()) return 0;
        p += 2 + (in[p] | (in[p + 1] << 8));
    }
    for (uint8_t bit : {uint8_t(8), uint8_t(16)}) {  // file name, comment: zero-terminated
        if (!(flags & bit)) continue;
        while (p < in.size() && in[p] != 0) ++p;
        ++p;
    }
    if (flags & 2) p += 2;  // header CRC
    return p < in.size() ? p : 0;
}

// zlib or gzip data, inflated by the PNG decoder's own inflater (one decompressor for every
// host). The output buffer grows to kMaxInflated at most, so a bomb stops there.
bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& why) {
    const std::size_t skip = gzipHeaderSize(in);
    const bool gzip = in.size() >= 2 && in[0] == 0x1f && in[1] == 0x8b;
    if (gzip && skip == 0) {
        why = "the compressed data is corrupt";
        return false;
    }
    const char* data = reinterpret_cast<const char*>(in.data()) + skip;
    const int len = static_cast<int>(std::min<std::size_t>(in.size() - skip, 0x7fffffff));
    for (std::size_t cap = 64u << 10;; cap *= 2) {
        cap = std::min(cap, kMaxInflated);
        out.resize(cap);
        char* dst = reinterpret_cast<char*>(out.data());
        const int n = gzip ? stbi_zlib_decode_noheader_buffer(dst, static_cast<int>(cap), data, len)
                           : stbi_zlib_decode_buffer(dst, static_cast<int>(cap), data, len);
        if (n >= 0) {
            out.resize(static_cast<std::size_t>(n));
            return true;
        }
        // A failure is either corrupt data or a full buffer; only a bigger buffer tells which.
        if (cap == kMaxInflated) {
            out.clear();
            why = "the compressed data is corrupt, truncated or too large";
            return false;
        }
    }
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

bool decodeEmbeddedPng(const std::string& base64, Image& out, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    std::vector<uint8_t> raw;
    if (!base64Decode(base64, raw)) return fail("the embedded texture is not base64");
    std::vector<uint8_t> inflated;
    const std::vector<uint8_t>* png = &raw;
    bool gzip = raw.size() >= 2 && raw[0] == 0x1f && raw[1] == 0x8b;
    bool zlib = raw.size() >= 2 && (raw[0] & 0x0f) == 8 && ((raw[0] << 8) | raw[1]) % 31 == 0;
    if (gzip || zlib) {
        std::string why;
        if (!inflateAll(raw, inflated, why)) {
            if (error) *error = why;
            return false;
        }
        png = &inflated;
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png->size() < 24 || !std::equal(kSignature, kSignature + 8, png->begin()))
        return fail("the embedded texture is not a PNG");
    // Check the size in the header before the decoder allocates for it.
    uint32_t w = bigEndian32(png->data() + 16), h = bigEndian32(png->data() + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return fail("the embedded texture has an absurd size");
    std::string why;
    if (!decodePng(png->data(), png->size(), out, &why)) {
        if (error) *error = "the embedded PNG does not decode: " + why;
        return false;
    }
    return true;
}

Texture* softDotTexture() {
    static const std::string kKey = "frost:soft-dot";
    if (Texture* t = TextureCache::instance().find(kKey)) return t;
    constexpr int kSide = 32;
    Image img;
    img.width = img.height = kSide;
    img.rgba.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            float a = (1 - d * d) * (1 - d * d);  // soft edge, fuller middle
            uint8_t* px = &img.rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return TextureCache::instance().addImage(kKey, std::move(img));
}

Texture* particleTexture(const ParticleConfig& c) {
    TextureCache& cache = TextureCache::instance();
    if (!c.textureFile.empty() && cache.has(c.textureFile)) return cache.addImage(c.textureFile);
    if (!c.textureImageData.empty()) {
        // One texture per distinct embedded picture, however many systems use it.
        char key[48];
        std::snprintf(key, sizeof key, "frost:embedded:%zx:%zu", std::hash<std::string>{}(c.textureImageData),
                      c.textureImageData.size());
        if (Texture* t = cache.find(key)) return t;
        Image img;
        std::string why;
        if (decodeEmbeddedPng(c.textureImageData, img, &why)) return cache.addImage(key, std::move(img));
        log("particle texture %s: %s; drawing soft dots instead",
            c.textureFile.empty() ? "(embedded)" : c.textureFile.c_str(), why.c_str());
        return softDotTexture();
    }
    // A missing file gets the cache's placeholder and its log line.
    if (!c.textureFile.empty()) return cache.addImage(c.textureFile);
    return softDotTexture();
}

}  // namespace frost
