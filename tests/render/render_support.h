#pragma once
// What the render tests share: a temporary asset directory with a fresh director, and a scene of
// opaque and see-through pictures with what it must look like, for each renderer that may draw
// opaque pictures unblended (that must look the same as blending them, and anything see-through,
// in the picture or by opacity, must still show what lies under it).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frost/frost.h"

namespace render_support {

// A fresh director on a width x height screen of points, its assets in a new temporary
// directory, which is returned ("" on failure, reported).
inline std::string openAssetDir(int width, int height) {
    char tmpl[] = "/tmp/frost-render-XXXXXX";
    if (!mkdtemp(tmpl)) {
        ADD_FAILURE() << "no temporary directory";
        return "";
    }
    frost::Files::instance().setAssetDir(tmpl);
    frost::Director::instance().reset();
    frost::Director::instance().setVisibleRect({0, 0}, {static_cast<float>(width), static_cast<float>(height)});
    frost::Director::instance().setWinSize({static_cast<float>(width), static_cast<float>(height)});
    return tmpl;
}

// Resets the director and removes the directory.
inline void closeAssetDir(const std::string& dir) {
    if (dir.empty()) return;
    frost::Director::instance().reset();
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
}

// Packs pictures of `dir` into one atlas page as the asset build does (each trimmed to its pixels
// with any alpha and one empty pixel around them, with a one-pixel border repeating its own edge),
// at odd places in the page, writes the page and atlas.txt, and removes the pictures' own files,
// so that only the atlas can draw them.
// `extra` adds to a picture's line (what the build finds: "parts ...", "opaque ...").
inline void packIntoAtlas(const std::string& dir, const std::vector<std::string>& names,
                          const std::map<std::string, std::string>& extra = {}) {
    using namespace frost;
    constexpr int kPageW = 256, kPageH = 128;
    Image page;
    page.width = kPageW;
    page.height = kPageH;
    page.rgba.assign(static_cast<std::size_t>(kPageW) * kPageH * 4, 0);
    std::string index = "page atlas_test_0.png 256 128\n";
    int at = 3;  // left edge of the next one, past its border
    for (const std::string& name : names) {
        Image img;
        ASSERT_TRUE(loadPng(dir + "/" + name, img)) << name;
        int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] != 0)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << name << " has nothing in it";
        x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
        x1 = std::min(img.width, x1 + 2), y1 = std::min(img.height, y1 + 2);
        const int w = x1 - x0, h = y1 - y0, px = at, py = 5;
        ASSERT_LE(px + w + 1, kPageW);
        ASSERT_LE(py + h + 1, kPageH);
        for (int y = -1; y <= h; ++y)
            for (int x = -1; x <= w; ++x) {
                const int sx = std::clamp(x0 + x, x0, x1 - 1), sy = std::clamp(y0 + y, y0, y1 - 1);
                std::copy_n(&img.rgba[(static_cast<std::size_t>(sy) * img.width + sx) * 4], 4,
                            &page.rgba[(static_cast<std::size_t>(py + y) * kPageW + px + x) * 4]);
            }
        index += "pic " + name + " atlas_test_0.png " + std::to_string(px) + " " + std::to_string(py) + " " +
                 std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(x0) + " " + std::to_string(y0) +
                 " " + std::to_string(img.width) + " " + std::to_string(img.height) +
                 (extra.count(name) ? " " + extra.at(name) : std::string()) + "\n";
        at += w + 5;
        std::remove((dir + "/" + name).c_str());
    }
    ASSERT_TRUE(savePng(dir + "/atlas_test_0.png", page));
    std::FILE* f = std::fopen((dir + "/atlas.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(index.c_str(), f);
    std::fclose(f);
}

// A 16 x 16 picture: blue, with a yellow top-left quarter (or a clear hole in the middle).
inline frost::Image tile(bool holed) {
    frost::Image img;
    img.width = img.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::array<uint8_t, 4> p = {0x20, 0x40, 0xd0, 0xff};
            if (!holed && x < 8 && y < 8) p = {0xf0, 0xe0, 0x20, 0xff};
            if (holed && x >= 6 && x < 10 && y >= 6 && y < 10) p = {0x20, 0x40, 0xd0, 0x00};
            img.rgba.insert(img.rgba.end(), p.begin(), p.end());
        }
    return img;
}

// The opaque scene: writes its pictures into `dir` (the asset directory) and fills `scene`, at least 256 x 192
// points.
inline void buildOpaqueScene(frost::Scene* scene, const std::string& dir) {
    using namespace frost;
    ASSERT_TRUE(savePng(dir + "/tile.png", tile(false)));
    ASSERT_TRUE(savePng(dir + "/holed.png", tile(true)));
    scene->addChild(ColorLayer::create({200, 40, 40, 255}));
    auto add = [&](const char* file, float x, float y, float rotation, uint8_t opacity) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        s->setScale(3.0f);
        s->setRotation(rotation);
        s->setOpacity(opacity);
        scene->addChild(s);
    };
    add("tile.png", 40, 100, 0, 255);
    add("tile.png", 120, 100, 180, 255);  // upside down
    add("tile.png", 200, 100, 0, 128);
    add("holed.png", 40, 30, 0, 255);
}

// Checks the drawn opaque scene (rows top to bottom; a point is a pixel).
inline void expectOpaqueSceneDrawn(const frost::Image& img) {
    auto at = [&](int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<std::size_t>(img.height - 1 - y) * img.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Case {
        const char* what;
        int x, y;
        std::array<int, 3> want;
    };
    const std::array<int, 3> yellow = {0xf0, 0xe0, 0x20}, blue = {0x20, 0x40, 0xd0}, under = {200, 40, 40};
    const Case cases[] = {
        {"upright, its yellow quarter", 40 - 12, 100 + 12, yellow},
        {"upright, blue", 40 + 12, 100 - 12, blue},
        {"upside down, its yellow quarter", 120 + 12, 100 - 12, yellow},
        {"upside down, blue", 120 - 12, 100 + 12, blue},
        {"at half opacity", 200 + 12, 100 - 12, {(0x20 + 200) / 2, (0x40 + 40) / 2, (0xd0 + 40) / 2}},
        {"through the hole", 40, 30, under},
        {"beside the hole", 40 + 15, 30, blue},
    };
    for (const Case& c : cases) {
        const auto got = at(c.x, c.y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 4) << c.what << ", channel " << i;
    }
}

}  // namespace render_support
