#pragma once
// What the render tests share: a temporary asset directory with a fresh director, and a scene of
// opaque and see-through pictures with what it must look like, for each renderer that may draw
// opaque pictures unblended (that must look the same as blending them, and anything see-through,
// in the picture or by opacity, must still show what lies under it).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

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
