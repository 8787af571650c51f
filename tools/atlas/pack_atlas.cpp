// pack_atlas IN_DIR OUT_DIR GROUP PAGE_SIDE NAME...: packs the pictures IN_DIR/NAME (already
// edge-bled) into atlas pages OUT_DIR/atlas_GROUP_N.png and prints what the game needs to find
// each picture again, one line each:
//
//   page FILE W H                      a page and its size
//   pic NAME FILE X Y W H OX OY FW FH  NAME's content: the W x H pixels at (X, Y) of FILE are those
//                                      at (OX, OY) of the FW x FH picture (top-left origin); the
//                                      rest of the picture is fully transparent
//   pic NAME - 0 0 0 0 0 0 FW FH       a picture with nothing in it: nothing to draw
//
// and after FH, where they apply:
//
//   parts N X0 Y0 X1 Y1 ...            the part kept is drawn as these N rectangles of the picture
//                                      (sparse pictures: stars, lettering); nothing else of it shows
//   opaque X0 Y0 X1 Y1                 a rectangle of the picture fully opaque, a pixel in from its
//                                      sides inside it: what is drawn under it there does not show
//   loose NAME                         not packed (opaque, or too big for a page): shipped as is
//
// GROUP "-" packs nothing: it only finds the pictures with nothing in them among those named, and
// says the rest are loose.
//
// Each picture is trimmed to the pixels with any alpha and one transparent pixel around them (so
// smooth scaling reaches exactly as far as it did), and keeps a one-pixel border of its own edge
// pixels in the page: sampling there finds what clamping to its own edge found, never a
// neighbour's pixels (a picture as wide as the page needs none at the sides: the page's own edge
// clamps). The pictures go into pages in the order given, each page taking the next run of them,
// so pictures drawn one after another share a page. Pages are PAGE_SIDE wide; the last of a group
// is only as tall as it needs to be, in steps of an eighth, so pages of a few sizes recur and the
// renderer can reuse its copies.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#include <zlib.h>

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

constexpr int kMargin = 1;  // transparent pixels kept around the content
constexpr int kGutter = 1;  // edge pixels repeated around each picture in the page

struct Box {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
    long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

struct Picture {
    std::string name;
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the kept part, [x0, x1) x [y0, y1)
    bool empty = false, opaque = true;
    int page = -1, px0 = 0, py0 = 0;  // where the kept part lies in its page
    std::vector<Box> parts;           // empty: the kept part is drawn whole
    Box solid{0, 0, 0, 0};            // fully opaque, a pixel in; empty when there is none worth it
    int cw() const { return x1 - x0; }
    int ch() const { return y1 - y0; }
    unsigned alpha(int x, int y) const { return px[(std::size_t(y) * w + x) * 4 + 3]; }
};

constexpr int kMaxParts = 24;
constexpr double kPartsWorthIt = 0.7;  // parts are drawn when they cover at most this of the kept part
constexpr long kSolidWorthIt = 128 * 128;

// The separate blobs of what shows (the pixels with any alpha and one around them), as boxes that
// neither overlap nor touch: drawn alone, each covers what its part of the picture covered.
std::vector<Box> partsOf(const Picture& p) {
    const int w = p.cw(), h = p.ch();
    std::vector<char> shows(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool any = false;
            for (int dy = -1; dy <= 1 && !any; ++dy)
                for (int dx = -1; dx <= 1 && !any; ++dx) {
                    const int sx = p.x0 + x + dx, sy = p.y0 + y + dy;
                    any = sx >= 0 && sy >= 0 && sx < p.w && sy < p.h && p.alpha(sx, sy) != 0;
                }
            shows[std::size_t(y) * w + x] = any;
        }
    std::vector<int> label(shows.size(), -1);
    std::vector<Box> boxes;
    std::vector<int> stack;
    for (std::size_t start = 0; start < shows.size(); ++start) {
        if (!shows[start] || label[start] >= 0) continue;
        Box b{w, h, 0, 0};
        label[start] = static_cast<int>(boxes.size());
        stack.push_back(static_cast<int>(start));
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::size_t n = std::size_t(ny) * w + nx;
                    if (shows[n] && label[n] < 0) {
                        label[n] = label[start];
                        stack.push_back(static_cast<int>(n));
                    }
                }
        }
        boxes.push_back(b);
        if (boxes.size() > 4 * kMaxParts) return {};
    }
    // Boxes that overlap or touch become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                Box& a = boxes[i];
                const Box& b = boxes[j];
                if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes.erase(boxes.begin() + static_cast<long>(j));
                merged = true;
            }
    }
    long area = 0;
    for (const Box& b : boxes) area += b.area();
    if (boxes.size() < 2 || boxes.size() > kMaxParts || area > kPartsWorthIt * w * h) return {};
    for (Box& b : boxes) b = {b.x0 + p.x0, b.y0 + p.y0, b.x1 + p.x0, b.y1 + p.y0};
    return boxes;
}

// The biggest rectangle of fully opaque pixels (row by row, the largest rectangle under the
// column heights), a pixel in from its sides inside the picture, so that smooth scaling samples
// only opaque pixels there (at the picture's own edge its border in the page repeats them).
Box solidOf(const Picture& p) {
    std::vector<int> height(static_cast<std::size_t>(p.w), 0);
    Box best{0, 0, 0, 0};
    std::vector<int> stack;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) height[x] = p.alpha(x, y) == 255 ? height[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= p.w; ++x) {
            const int hx = x < p.w ? height[x] : 0;
            while (!stack.empty() && height[stack.back()] >= hx) {
                const int top = height[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const Box b{left, y + 1 - top, x, y + 1};
                if (b.area() > best.area()) best = b;
            }
            stack.push_back(x);
        }
    }
    best = {best.x0 > 0 ? best.x0 + 1 : 0, best.y0 > 0 ? best.y0 + 1 : 0, best.x1 < p.w ? best.x1 - 1 : p.w,
            best.y1 < p.h ? best.y1 - 1 : p.h};
    if (best.x1 <= best.x0 || best.y1 <= best.y0 || best.area() < kSolidWorthIt) return {0, 0, 0, 0};
    return best;
}

bool load(const std::string& path, Picture& p) {
    int comp = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &comp, 4);
    if (!data) {
        std::fprintf(stderr, "pack_atlas: %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    p.px.assign(data, data + std::size_t(p.w) * p.h * 4);
    stbi_image_free(data);
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned a = p.px[(std::size_t(y) * p.w + x) * 4 + 3];
            if (a != 255) p.opaque = false;
            if (a == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    p.empty = x1 < 0;
    if (!p.empty) {
        p.x0 = std::max(0, x0 - kMargin), p.y0 = std::max(0, y0 - kMargin);
        p.x1 = std::min(p.w, x1 + 1 + kMargin), p.y1 = std::min(p.h, y1 + 1 + kMargin);
    }
    return true;
}

// Bottom-left skyline packing into pages of one width.
struct Page {
    struct Segment {
        int x, w, y;
    };
    int width, height, used = 0;
    std::vector<Segment> sky;  // left to right, covering the width
    Page(int w, int h) : width(w), height(h), sky{{0, w, 0}} {}
    // The lowest place for a w x h box (then the leftmost); false when there is none.
    bool find(int w, int h, int& bx, int& by) const {
        bool found = false;
        for (std::size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            if (x + w > width) break;
            int y = 0;
            for (std::size_t j = i; j < sky.size() && sky[j].x < x + w; ++j) y = std::max(y, sky[j].y);
            if (y + h > height || (found && y >= by)) continue;
            found = true, bx = x, by = y;
        }
        return found;
    }
    void place(int bx, int by, int w, int h) {
        std::vector<Segment> next;
        for (const Segment& s : sky) {
            const int s0 = s.x, s1 = s.x + s.w;
            if (s1 <= bx || s0 >= bx + w) {
                next.push_back(s);
                continue;
            }
            if (s0 < bx) next.push_back({s0, bx - s0, s.y});
            if (s1 > bx + w) next.push_back({bx + w, s1 - bx - w, s.y});
        }
        next.push_back({bx, w, by + h});
        std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
        sky.clear();
        for (const Segment& s : next) {
            if (!sky.empty() && sky.back().y == s.y)
                sky.back().w += s.w;
            else
                sky.push_back(s);
        }
        used = std::max(used, by + h);
    }
};

bool writePage(const std::string& path, const std::vector<Picture*>& in, int w, int h) {
    std::vector<unsigned char> page(std::size_t(w) * h * 4, 0);
    for (const Picture* p : in) {
        for (int y = -kGutter; y < p->ch() + kGutter; ++y)
            for (int x = -kGutter; x < p->cw() + kGutter; ++x) {
                const int dx = p->px0 + x, dy = p->py0 + y;
                if (dx < 0 || dx >= w) continue;  // a picture as wide as the page
                // The gutter repeats the nearest kept pixel.
                const int sx = std::clamp(p->x0 + x, p->x0, p->x1 - 1);
                const int sy = std::clamp(p->y0 + y, p->y0, p->y1 - 1);
                std::memcpy(&page[(std::size_t(dy) * w + dx) * 4], &p->px[(std::size_t(sy) * p->w + sx) * 4], 4);
            }
    }
    const std::string part = path + ".part";
    if (!stbi_write_png(part.c_str(), w, h, 4, page.data(), w * 4) || std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "pack_atlas: cannot write %s\n", path.c_str());
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: pack_atlas IN_DIR OUT_DIR GROUP PAGE_SIDE NAME...\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2], group = argv[3];
    const int side = std::atoi(argv[4]);
    if (side < 64) {
        std::fprintf(stderr, "pack_atlas: page side %d is too small\n", side);
        return 2;
    }
    stbi_write_png_compression_level = 9;
    std::vector<Picture> pics(static_cast<std::size_t>(argc - 5));
    for (int i = 5; i < argc; ++i) {
        pics[i - 5].name = argv[i];
        if (!load(in + "/" + argv[i], pics[i - 5])) return 1;
    }
    // Opaque pictures keep their own texture (drawn unblended, covering what lies below); one too
    // big for a page does too.
    std::vector<Picture*> packed;
    const bool packing = group != "-";
    for (Picture& p : pics) {
        if (p.empty) continue;
        if (!packing || p.opaque || p.cw() > side || p.ch() + 2 * kGutter > side) {
            std::printf("loose %s\n", p.name.c_str());
            continue;
        }
        p.parts = partsOf(p);
        p.solid = solidOf(p);
        packed.push_back(&p);
    }
    std::vector<Page> pages;
    for (Picture* p : packed) {
        // As wide as the page: from its left edge to its right, with no border at the sides.
        const bool full = p->cw() + 2 * kGutter > side;
        const int bw = full ? side : p->cw() + 2 * kGutter, bh = p->ch() + 2 * kGutter;
        // The page being filled, else a new one: each page takes the next run of them.
        int x = 0, y = 0;
        if (pages.empty() || !pages.back().find(bw, bh, x, y)) {
            pages.emplace_back(side, side);
            pages.back().find(bw, bh, x, y);
        }
        pages.back().place(x, y, bw, bh);
        p->page = static_cast<int>(pages.size() - 1);
        p->px0 = full ? 0 : x + kGutter, p->py0 = y + kGutter;
    }
    for (std::size_t k = 0; k < pages.size(); ++k) {
        // The last page only as tall as it needs, in steps of an eighth of a page.
        int h = side;
        if (k + 1 == pages.size()) h = std::min(side, (pages[k].used + side / 8 - 1) / (side / 8) * (side / 8));
        const std::string file = "atlas_" + group + "_" + std::to_string(k) + ".png";
        std::vector<Picture*> on;
        for (Picture* p : packed)
            if (p->page == static_cast<int>(k)) on.push_back(p);
        if (!writePage(out + "/" + file, on, side, h)) return 1;
        std::printf("page %s %d %d\n", file.c_str(), side, h);
        for (Picture* p : on) {
            std::printf("pic %s %s %d %d %d %d %d %d %d %d", p->name.c_str(), file.c_str(), p->px0, p->py0, p->cw(),
                        p->ch(), p->x0, p->y0, p->w, p->h);
            if (!p->parts.empty()) {
                std::printf(" parts %zu", p->parts.size());
                for (const Box& b : p->parts) std::printf(" %d %d %d %d", b.x0, b.y0, b.x1, b.y1);
            }
            if (p->solid.area() > 0) std::printf(" opaque %d %d %d %d", p->solid.x0, p->solid.y0, p->solid.x1, p->solid.y1);
            std::printf("\n");
        }
    }
    for (const Picture& p : pics)
        if (p.empty) std::printf("pic %s - 0 0 0 0 0 0 %d %d\n", p.name.c_str(), p.w, p.h);
    return 0;
}
