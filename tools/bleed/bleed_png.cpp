// bleed_png FILE...: gives every fully transparent texel next to a visible one the mean colour of
// its visible neighbours, alpha left at 0, and writes the picture back in place.
//
// Smooth scaling mixes neighbouring texels colour by colour, so without this the black of empty
// texels shows as a dark rim around every scaled picture. Doing it here, once, spares the game
// a pass over every picture it loads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#include <zlib.h>

// zlib packs the pictures tighter than stb's own deflate.
static unsigned char* zlibCompress(unsigned char* data, int len, int* outLen, int quality) {
    uLongf size = compressBound(static_cast<uLong>(len));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(len), quality) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}
#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

void bleed(std::vector<unsigned char>& px, int w, int h) {
    const std::vector<unsigned char> in = px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(std::size_t(y) * w + x) * 4];
            if (p[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const unsigned char* q = &in[(std::size_t(ny) * w + nx) * 4];
                    if (q[3] == 0) continue;
                    r += q[0], g += q[1], b += q[2], ++n;
                }
            if (n) p[0] = static_cast<unsigned char>(r / n), p[1] = static_cast<unsigned char>(g / n),
                   p[2] = static_cast<unsigned char>(b / n);
        }
}

bool bleedFile(const std::string& path) {
    int w = 0, h = 0, comp = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
    if (!data) {
        std::fprintf(stderr, "bleed_png: %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    std::vector<unsigned char> px(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    bleed(px, w, h);
    const std::string part = path + ".bleed";
    if (!stbi_write_png(part.c_str(), w, h, 4, px.data(), w * 4) || std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "bleed_png: cannot write %s\n", path.c_str());
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bleed_png FILE...\n");
        return 2;
    }
    stbi_write_png_compression_level = 9;
    int failed = 0;
    for (int i = 1; i < argc; ++i) failed += bleedFile(argv[i]) ? 0 : 1;
    return failed ? 1 : 0;
}
