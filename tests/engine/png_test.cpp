// Palette pictures (what the asset build ships) are decoded in their own buffer; these files are
// made here byte by byte, so every filter, a split picture data and a short transparency table
// are checked against the colours the indices stand for, not against another decoder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frost/image.h"

using namespace frost;

namespace {

void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

void chunk(std::string& png, const char* type, const std::string& body) {
    put32(png, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(type, 4) + body;
    png += typed;
    put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct PalettePng {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;             // a byte a pixel, rows top to bottom
    std::vector<uint8_t> rgb;                 // the palette, three bytes an entry
    std::vector<uint8_t> alpha;               // tRNS: the first entries' alpha (empty: none)
    std::vector<int> filters;                 // each row's filter, taken in turn
    int idatParts = 1;                        // how many chunks the picture data is split into

    std::string bytes() const {
        std::string raw;
        std::vector<uint8_t> prior(width, 0);
        for (int y = 0; y < height; ++y) {
            const int f = filters[y % filters.size()];
            raw += static_cast<char>(f);
            const uint8_t* cur = &indices[static_cast<std::size_t>(y) * width];
            for (int x = 0; x < width; ++x) {
                const int a = x ? cur[x - 1] : 0, b = prior[x], c = x ? prior[x - 1] : 0;
                const int predicted = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth(a, b, c) : 0;
                raw += static_cast<char>((cur[x] - predicted) & 0xff);
            }
            prior.assign(cur, cur + width);
        }
        uLongf size = compressBound(raw.size());
        std::string z(size, '\0');
        EXPECT_EQ(compress(reinterpret_cast<Bytef*>(&z[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size()),
                  Z_OK);
        z.resize(size);
        std::string png("\x89PNG\r\n\x1a\n", 8), head;
        put32(head, width);
        put32(head, height);
        head += std::string("\x08\x03\x00\x00\x00", 5);
        chunk(png, "IHDR", head);
        chunk(png, "PLTE", std::string(rgb.begin(), rgb.end()));
        if (!alpha.empty()) chunk(png, "tRNS", std::string(alpha.begin(), alpha.end()));
        chunk(png, "tEXt", std::string("Comment\0made here", 17));
        const std::size_t part = z.size() / idatParts + 1;
        for (std::size_t at = 0; at < z.size(); at += part) chunk(png, "IDAT", z.substr(at, part));
        chunk(png, "IEND", "");
        return png;
    }

    std::vector<uint8_t> expected() const {
        std::vector<uint8_t> out;
        for (uint8_t i : indices) {
            out.insert(out.end(), {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
            out.push_back(i < alpha.size() ? alpha[i] : 255);
        }
        return out;
    }
};

PalettePng picture(int w, int h, int colours, unsigned seed) {
    PalettePng p;
    p.width = w;
    p.height = h;
    std::srand(seed);
    for (int i = 0; i < colours * 3; ++i) p.rgb.push_back(static_cast<uint8_t>(std::rand()));
    // Smooth runs with jumps, so that every filter has something to predict.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.indices.push_back(static_cast<uint8_t>((x / 3 + y / 2 + (std::rand() % 5 == 0 ? std::rand() : 0)) % colours));
    p.filters = {0, 1, 2, 3, 4};
    return p;
}

bool decode(const std::string& png, Image& out, std::string* why = nullptr) {
    return decodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), out, why);
}

}  // namespace

TEST(PalettePngTest, DecodesEveryFilterToThePaletteColours) {
    struct Case {
        const char* what;
        int w, h, colours, parts;
        std::vector<uint8_t> alpha;
        std::vector<int> filters;
    };
    const Case cases[] = {
        {"every filter in turn", 37, 23, 200, 1, {}, {0, 1, 2, 3, 4}},
        {"paeth only", 64, 40, 256, 1, {}, {4}},
        {"average only (the row above and the pixel before)", 33, 9, 17, 1, {}, {3}},
        {"one column", 1, 30, 5, 1, {}, {0, 1, 2, 3, 4}},
        {"one row", 50, 1, 9, 1, {}, {4}},
        {"picture data split in four", 48, 31, 60, 4, {}, {2, 4, 1}},
        {"alpha for the first entries only", 29, 17, 40, 1, {0, 10, 128, 254}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        PalettePng p = picture(c.w, c.h, c.colours, static_cast<unsigned>(c.w * 131 + c.h));
        p.idatParts = c.parts;
        p.alpha = c.alpha;
        p.filters = c.filters;
        Image img;
        std::string why;
        ASSERT_TRUE(decode(p.bytes(), img, &why)) << c.what << ": " << why;
        EXPECT_EQ(img.width, c.w) << c.what;
        EXPECT_EQ(img.height, c.h) << c.what;
        EXPECT_EQ(img.rgba, p.expected()) << c.what;
        EXPECT_EQ(img.opaque, c.alpha.empty()) << c.what;
    }
}

TEST(PalettePngTest, ADamagedPaletteFileIsRefusedWithAReason) {
    PalettePng p = picture(40, 20, 30, 7);
    const std::string good = p.bytes();
    // A header a row taller than the picture data holds.
    std::string shortData = good;
    shortData[23] = static_cast<char>(shortData[23] + 1);
    std::string badFilter;
    {
        // A row filter the format does not have.
        PalettePng q = p;
        q.filters = {0, 0, 0, 9};
        badFilter = q.bytes();
    }
    const std::string cut = good.substr(0, good.size() / 2);
    const std::string* files[] = {&shortData, &badFilter, &cut};
    for (const std::string* file : files) {
        Image img;
        std::string why;
        EXPECT_FALSE(decode(*file, img, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(img.rgba.empty()) << "nothing of a refused file is kept";
    }
}
