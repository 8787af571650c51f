// palette_png ORIGINAL QUANTIZED OUT: finishes a palette picture that pngquant made from ORIGINAL
// (an RGBA PNG whose empty texels next to visible ones carry their neighbours' colour) and writes
// it to OUT as an 8-bit palette PNG, or exits 3 when the palette picture differs visibly.
//
// pngquant gives every empty texel one colour, so the colour the asset build bled into the empty
// rim around each picture would be lost, and smooth scaling would show a dark rim again. Here each
// rim texel gets an empty palette entry of (about) its own colour: one for each of the palette's
// colours the rim is nearest to, as many as the palette has room for. And an entry stands for
// "solid" or "empty" only where every texel given it was so in the original, so which texels
// cover what lies under them is exactly as before.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#include <zlib.h>

namespace {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

bool readFile(const char* path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The palette (PLTE with tRNS) of a palette PNG.
bool readPalette(const std::vector<uint8_t>& png, std::vector<Rgba>& pal) {
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    std::size_t pos = 8;
    while (pos + 12 <= png.size()) {
        const uint32_t len = be32(&png[pos]);
        if (pos + 12 + len > png.size()) return false;
        const uint8_t* kind = &png[pos + 4];
        const uint8_t* body = &png[pos + 8];
        if (!std::memcmp(kind, "PLTE", 4)) {
            pal.resize(len / 3);
            for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = {body[3 * i], body[3 * i + 1], body[3 * i + 2], 255};
        } else if (!std::memcmp(kind, "tRNS", 4)) {
            for (std::size_t i = 0; i < len && i < pal.size(); ++i) pal[i].a = body[i];
        } else if (!std::memcmp(kind, "IEND", 4)) {
            break;
        }
        pos += 12 + len;
    }
    return !pal.empty();
}

void chunk(std::vector<uint8_t>& out, const char* kind, const std::vector<uint8_t>& body) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    const uint8_t len[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.insert(out.end(), len, len + 4);
    const std::size_t start = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start)));
    const uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    out.insert(out.end(), c, c + 4);
}

int dist2(const Rgba& a, const Rgba& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: palette_png ORIGINAL QUANTIZED OUT\n");
        return 2;
    }
    int w = 0, h = 0, n = 0, qw = 0, qh = 0;
    uint8_t* orig = stbi_load(argv[1], &w, &h, &n, 4);
    uint8_t* quant = stbi_load(argv[2], &qw, &qh, &n, 4);
    std::vector<uint8_t> qpng;
    std::vector<Rgba> pal;
    if (!orig || !quant || w != qw || h != qh || !readFile(argv[2], qpng) || !readPalette(qpng, pal)) {
        std::fprintf(stderr, "palette_png: cannot read %s or %s as a picture and its palette\n", argv[1], argv[2]);
        return 1;
    }
    const std::size_t count = std::size_t(w) * h;
    // Each texel's palette index, found from its colour.
    std::map<uint32_t, int> byColour;
    for (std::size_t i = pal.size(); i-- > 0;)
        byColour[uint32_t(pal[i].r) << 24 | uint32_t(pal[i].g) << 16 | uint32_t(pal[i].b) << 8 | pal[i].a] = int(i);
    std::vector<int> index(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* q = &quant[i * 4];
        auto it = byColour.find(uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]);
        if (it == byColour.end()) {
            std::fprintf(stderr, "palette_png: %s has a colour its palette lacks\n", argv[2]);
            return 1;
        }
        index[i] = it->second;
    }
    // Solid and empty as in the original: a texel that was solid (or empty, or in between) is
    // given an entry that is so too, the entry's twin of that opacity where its own is not.
    auto kindOf = [](int a) { return a == 255 ? 2 : a == 0 ? 0 : 1; };
    auto twinOf = [](Rgba c, int kind) {
        c.a = kind == 2 ? 255 : kind == 0 ? 0 : std::clamp<int>(c.a, 1, 254);
        return c;
    };
    std::vector<int> visible;
    for (std::size_t k = 0; k < pal.size(); ++k)
        if (pal[k].a > 0) visible.push_back(int(k));
    // What each texel wants: (entry, kind of opacity), with how many want it. The rim (empty
    // texels beside a visible one) wants the empty twin of the visible colour nearest its own.
    std::vector<std::pair<int, int>> want(count);
    std::map<std::pair<int, int>, long> wanted;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const int kind = kindOf(orig[i * 4 + 3]);
            int k = index[i];
            if (kind == 0 && !visible.empty()) {
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        edge = nx >= 0 && ny >= 0 && nx < w && ny < h &&
                               orig[(std::size_t(ny) * w + nx) * 4 + 3] != 0;
                    }
                if (edge) {
                    const Rgba own{orig[i * 4], orig[i * 4 + 1], orig[i * 4 + 2], 0};
                    k = visible[0];
                    for (int v : visible)
                        if (dist2(own, pal[v]) < dist2(own, pal[k])) k = v;
                }
            }
            want[i] = {k, kind};
            if (kindOf(pal[k].a) != kind || k != index[i]) ++wanted[want[i]];
        }
    // The most wanted twins get entries while there is room; opacity first, then the rim's colour.
    std::vector<std::tuple<int, long, std::pair<int, int>>> order;
    for (auto& [key, c] : wanted) order.push_back({kindOf(pal[key.first].a) == key.second ? 1 : 0, -c, key});
    std::sort(order.begin(), order.end());
    std::map<std::pair<int, int>, int> twin;
    const std::size_t own = pal.size();
    for (auto& [rimOnly, c, key] : order) {
        if (pal.size() >= 256) break;
        const Rgba t = twinOf(pal[key.first], key.second);
        // The entry itself may already be that twin (a rim texel near a colour of its kind).
        if (kindOf(pal[key.first].a) == key.second && t.a == pal[key.first].a) {
            twin[key] = key.first;
            continue;
        }
        twin[key] = int(pal.size());
        pal.push_back(t);
    }
    long unmet = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto it = twin.find(want[i]);
        if (it != twin.end()) index[i] = it->second;
        else if (kindOf(pal[index[i]].a) != want[i].second) ++unmet;
    }
    if (unmet > 0) std::fprintf(stderr, "palette_png: %s: %ld texels changed how opaque they are (no room)\n", argv[1], unmet);
    (void)own;

    // Entries with any transparency first, so tRNS stays short.
    std::vector<int> order2;
    for (std::size_t k = 0; k < pal.size(); ++k)
        if (pal[k].a < 255) order2.push_back(int(k));
    const std::size_t translucent = order2.size();
    for (std::size_t k = 0; k < pal.size(); ++k)
        if (pal[k].a == 255) order2.push_back(int(k));
    std::vector<int> newIndex(pal.size());
    for (std::size_t j = 0; j < order2.size(); ++j) newIndex[order2[j]] = int(j);

    std::vector<uint8_t> ihdr = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                                 uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h),
                                 8, 3, 0, 0, 0};
    std::vector<uint8_t> plte, trns;
    for (int k : order2) {
        plte.push_back(pal[k].r);
        plte.push_back(pal[k].g);
        plte.push_back(pal[k].b);
    }
    for (std::size_t j = 0; j < translucent; ++j) trns.push_back(pal[order2[j]].a);
    std::vector<uint8_t> raw;
    raw.reserve(count + h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // optipng chooses the filters afterwards
        for (int x = 0; x < w; ++x) raw.push_back(uint8_t(newIndex[index[std::size_t(y) * w + x]]));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> idat(size);
    if (compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return 1;
    idat.resize(size);

    // The result, against the original, where it shows: a texel's colour weighs as much as it is seen.
    double err = 0, seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba& p = pal[index[i]];
        const uint8_t* o = &orig[i * 4];
        const double a = std::max(o[3], p.a) / 255.0;
        err += a * (std::abs(p.r - o[0]) + std::abs(p.g - o[1]) + std::abs(p.b - o[2])) / 3.0 + std::abs(p.a - o[3]);
        seen += 1;
    }
    const double mean = seen > 0 ? err / seen : 0;
    if (mean > 1.5) {
        std::fprintf(stderr, "palette_png: %s differs by %.2f a texel on average; kept whole\n", argv[1], mean);
        return 3;
    }

    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>("\x89PNG\r\n\x1a\n"),
                             reinterpret_cast<const uint8_t*>("\x89PNG\r\n\x1a\n") + 8);
    chunk(out, "IHDR", ihdr);
    chunk(out, "PLTE", plte);
    if (!trns.empty()) chunk(out, "tRNS", trns);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    const std::string part = std::string(argv[3]) + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0 ||
        std::rename(part.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "palette_png: cannot write %s\n", argv[3]);
        return 1;
    }
    stbi_image_free(orig);
    stbi_image_free(quant);
    return 0;
}
