// Screenshot test: a fixed scene drawn through SdlRenderer on SDL's software renderer must match
// reference.png within a small per-pixel tolerance. SNOWBUS_UPDATE_REFERENCE=1 rewrites it.
// Built a second time with RENDER_WITH_GLES2, the same tests draw through Gles2Renderer against
// its own reference (GL samples pictures smoothly where the software renderer picks texels, so
// edges and soft gradients differ by a few levels), and the two references are held close.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "frost/frost.h"
#include "render_support.h"
#include "sdl/SoftwareCanvas.h"
#ifdef RENDER_WITH_GLES2
#include "gles2_canvas.h"
#endif

#ifndef RENDER_REFERENCE
#error "RENDER_REFERENCE must name the reference picture"
#endif

namespace {

using namespace frost;

#ifdef RENDER_WITH_GLES2
using TestCanvas = frost_test::Gles2Canvas;
bool canvasAvailable(std::string* why) { return TestCanvas::available(why); }
#else
using TestCanvas = SoftwareCanvas;
bool canvasAvailable(std::string*) { return true; }
#endif

constexpr int kW = 256, kH = 192;
constexpr int kTolerance = 3;  // per channel, out of 255

Image picture(int w, int h, uint32_t (*pixel)(int x, int y, int w, int h)) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixel(x, y, w, h);
            uint8_t* o = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            o[0] = p >> 24, o[1] = (p >> 16) & 255, o[2] = (p >> 8) & 255, o[3] = p & 255;
        }
    return img;
}

// What the asset build does to every shipped picture: empty texels next to visible ones take the
// mean colour of their visible neighbours, alpha left at 0.
Image bled(Image img) {
    const Image in = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            if (p[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                    const uint8_t* q = &in.rgba[(static_cast<std::size_t>(ny) * img.width + nx) * 4];
                    if (q[3] == 0) continue;
                    r += q[0], g += q[1], b += q[2], ++n;
                }
            if (n) p[0] = uint8_t(r / n), p[1] = uint8_t(g / n), p[2] = uint8_t(b / n);
        }
    return img;
}

// A flag that shows which way it faces: red field, yellow band at the top, a white square at
// the right end and a transparent notch at the bottom left.
uint32_t flag(int x, int y, int w, int h) {
    if (x < w / 4 && y >= h * 3 / 4) return 0;
    if (x >= w - 8 && y >= h / 2 - 4 && y < h / 2 + 4) return 0xffffffff;
    if (y < h / 4) return 0xffd020ff;
    return 0xd02030ff;
}
// A soft green disc, transparent at the edge.
uint32_t disc(int x, int y, int w, int h) {
    float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
    float d = dx * dx + dy * dy;
    if (d >= 1) return 0;
    return 0x30c050'00u | static_cast<uint32_t>(255 * (1 - d));
}
uint32_t spark(int x, int y, int w, int h) {
    float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
    float d = dx * dx + dy * dy;
    return d >= 1 ? 0 : 0xffffff'00u | static_cast<uint32_t>(255 * (1 - d));
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!canvasAvailable(&why)) GTEST_SKIP() << why;
        dir_ = render_support::openAssetDir(kW, kH);
        ASSERT_FALSE(dir_.empty());
        std::string err;
        ASSERT_TRUE(savePng(dir_ + "/flag.png", bled(picture(32, 20, flag)), &err)) << err;
        ASSERT_TRUE(savePng(dir_ + "/disc.png", bled(picture(24, 24, disc)), &err)) << err;
        ASSERT_TRUE(savePng(dir_ + "/spark.png", bled(picture(8, 8, spark)), &err)) << err;
    }
    void TearDown() override {
        if (dir_.empty()) return;
        if (scene_) scene_->release();
        render_support::closeAssetDir(dir_);
    }

    Sprite* add(Node* parent, const char* file, float x, float y) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    }

    // The fixed scene. `nudge` moves the plain flag right by that many points.
    void build(float nudge = 0) {
        scene_ = Scene::create();
        scene_->retain();
        scene_->addChild(ColorLayer::createGradient({40, 70, 140, 255}, {210, 230, 250, 160}));

        add(scene_, "flag.png", 30 + nudge, 160);                               // as it is
        add(scene_, "flag.png", 80, 160)->setRotation(30);                     // clockwise
        add(scene_, "flag.png", 130, 160)->setFlippedX(true);                  // mirrored
        add(scene_, "flag.png", 200, 160)->setScale(2.0f, 0.75f);              // per axis
        add(scene_, "flag.png", 30, 110)->setOpacity(110);                     // see-through
        Sprite* corner = add(scene_, "flag.png", 60, 90);                      // anchored at a corner
        corner->setAnchorPoint({0, 0});
        corner->setScale(-1.0f, 1.0f);                                         // negative scale
        // A child follows its parent's whole transform, opacity included.
        Sprite* parent = add(scene_, "disc.png", 120, 95);
        parent->setRotation(-20);
        parent->setScale(1.5f, 1.0f);
        parent->setOpacity(200);
        Sprite* child = add(parent, "flag.png", 24, 24);
        child->setScale(0.5f);
        child->setRotation(45);
        // Equal z in order of adding; higher z on top even when added first.
        add(scene_, "disc.png", 185, 100)->setLocalZOrder(1);
        add(scene_, "flag.png", 195, 95);

        // Particles that depend on no random draw: every variance is zero.
        ParticleConfig pc;
        pc.maxParticles = 12;
        pc.life = 0.6f;
        pc.angle = 90;
        pc.speed = 60;
        pc.gravity = {20, 0};
        pc.startColor = {1.0f, 0.8f, 0.2f, 1.0f};
        pc.endColor = {1.0f, 0.2f, 0.1f, 0.2f};
        pc.startSize = 10;
        pc.endSize = 4;
        pc.textureFile = "spark.png";
        pc.blend = BlendFunc::additive();
        ParticleSystem* ps = ParticleSystem::createWithConfig(pc);
        ps->setPosition(40, 20);
        scene_->addChild(ps);
        for (int i = 0; i < 30; ++i) ps->update(1.0f / 60.0f);
    }

    DrawList sceneList() const {
        DrawList list;
        scene_->visit(list, Affine{}, 255);
        return list;
    }

    // Draws the list on a canvas already open and compares with the reference, exactly.
    void expectReferenceOn(TestCanvas& canvas, const DrawList& list) {
        canvas.render(list, {kW, kH});
        Image img;
        std::string err;
        ASSERT_TRUE(canvas.read(img, &err)) << err;
        Image ref = reference();
        ASSERT_EQ(ref.rgba.size(), img.rgba.size());
        int worst = 0;
        EXPECT_EQ(differing(img, ref, &worst), 0) << "worst " << worst;
    }

    Image draw() {
        DrawList list;
        scene_->visit(list, Affine{}, 255);
        return drawList(list);
    }

    // What the GL ES 2 renderer makes of a list, read back; its draw calls are kept.
    Image drawList(const DrawList& list) {
        TestCanvas canvas;
        std::string err;
        Image img;
        EXPECT_TRUE(canvas.open(kW, kH, &err)) << err;
        canvas.render(list, {kW, kH});
        EXPECT_TRUE(canvas.read(img, &err)) << err;
        drawCalls_ = canvas.renderer()->lastDrawCalls();
        return img;
    }

    // Pixels further than the tolerance from the reference; the largest difference in *worst.
    static long differing(const Image& a, const Image& b, int* worst) {
        long bad = 0;
        *worst = 0;
        for (std::size_t p = 0; p + 3 < a.rgba.size() && p + 3 < b.rgba.size(); p += 4) {
            int d = 0;
            for (std::size_t c = p; c < p + 4; ++c) d = std::max(d, std::abs(int(a.rgba[c]) - int(b.rgba[c])));
            *worst = std::max(*worst, d);
            if (d > kTolerance) ++bad;
        }
        return bad;
    }

    Image reference() {
        Image ref;
        std::string err;
        EXPECT_TRUE(loadPng(RENDER_REFERENCE, ref, &err)) << err << " (SNOWBUS_UPDATE_REFERENCE=1 makes it)";
        return ref;
    }

    std::string dir_;
    Scene* scene_ = nullptr;
    int drawCalls_ = 0;
};

TEST_F(RenderTest, FixedSceneMatchesReference) {
    build();
    Image img = draw();
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    const char* update = std::getenv("SNOWBUS_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        std::string err;
        ASSERT_TRUE(savePng(RENDER_REFERENCE, img, &err)) << err;
        GTEST_SKIP() << "rewrote " << RENDER_REFERENCE;
    }
    Image ref = reference();
    ASSERT_EQ(ref.width, kW);
    ASSERT_EQ(ref.height, kH);
    int worst = 0;
    long bad = differing(img, ref, &worst);
    if (bad > 0) {
        std::string out = ::testing::TempDir() + "render_actual.png";
        savePng(out, img);
        ADD_FAILURE() << bad << " pixels differ by more than " << kTolerance << " (worst " << worst
                      << "); this run's picture: " << out;
    }
}

#ifdef SOFTWARE_REFERENCE
// Both renderers draw the same picture: what differs is filtering at edges, not what is where.
TEST_F(RenderTest, CloseToTheSoftwareRenderersPicture) {
    build();
    Image img = draw();
    Image soft;
    std::string err;
    ASSERT_TRUE(loadPng(SOFTWARE_REFERENCE, soft, &err)) << err;
    ASSERT_EQ(soft.rgba.size(), img.rgba.size());
    int worst = 0;
    const long bad = differing(img, soft, &worst);
    long total = 0;
    for (std::size_t i = 0; i < img.rgba.size(); ++i) total += std::abs(int(img.rgba[i]) - int(soft.rgba[i]));
    const double mean = double(total) / double(img.rgba.size());
    EXPECT_LT(bad, kW * kH / 20) << "pixels beyond the tolerance";
    EXPECT_LT(mean, 4.0) << "mean difference per channel";
}
#endif

#ifdef RENDER_WITH_GLES2
template <class F>
void forEachPicture(const DrawList& list, F f) {
    for (const DrawBatch& b : list.batches())
        if (b.texture) f(b.texture);
}

// A lost context: nothing is drawn or uploaded while it is gone. Made again, the renderer builds
// its program and buffers anew, and the director sends every picture still in use through the
// preloader again, decoded from the files (the renderer freed their pixels), before anything is
// drawn; the picture is the one before.
TEST_F(RenderTest, ALostContextComesBackWithItsPicture) {
    build();
    const DrawList list = sceneList();
    TestCanvas canvas;
    std::string err;
    ASSERT_TRUE(canvas.open(kW, kH, &err)) << err;
    Gles2Renderer* r = canvas.renderer();
    r->setReleasePixels(true);
    Director& d = Director::instance();
    d.setRenderer(r);
    expectReferenceOn(canvas, list);
    const Texture* flag = TextureCache::instance().find("flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->hasPixels()) << "the renderer kept the decoded pixels";

    r->contextLost();
    forEachPicture(list, [&](const Texture* t) { EXPECT_FALSE(r->upload(t)) << t->file() << " went into a lost context"; });
    canvas.render(list, {kW, kH});
    EXPECT_EQ(r->lastDrawCalls(), 0);

    ASSERT_TRUE(canvas.loseContext(&err)) << err;
    forEachPicture(list, [&](const Texture* t) { EXPECT_FALSE(r->hasCopy(t)) << t->file() << " kept a void copy"; });
    d.reloadTextures();
    EXPECT_EQ(d.preloadsPending(), 0u);
    forEachPicture(list, [&](const Texture* t) { EXPECT_TRUE(r->hasCopy(t)) << t->file() << " was not sent again"; });
    expectReferenceOn(canvas, list);
    d.setRenderer(nullptr);
}

// A browser drawing at a lower resolution than its canvas's: the picture goes whole into the
// framebuffer's top left part, and what lies beyond that is neither cleared nor drawn on.
TEST_F(RenderTest, AnOutputAreaHoldsThePictureAtTheFramebuffersTopLeft) {
    build();
    const DrawList list = sceneList();
    constexpr int kFW = kW + 70, kFH = kH + 50;
    TestCanvas canvas;
    std::string err;
    ASSERT_TRUE(canvas.open(kFW, kFH, &err)) << err;
    canvas.render(list, {kW, kH});  // over the whole framebuffer first
    Image whole, part;
    ASSERT_TRUE(canvas.read(whole, &err)) << err;
    canvas.renderer()->setOutputArea(kW, kH, kFH);
    canvas.render(list, {kW, kH});
    ASSERT_TRUE(canvas.read(part, &err)) << err;
    const Image ref = reference();
    ASSERT_EQ(ref.width, kW);
    auto px = [](const Image& img, int x, int y) { return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4]; };
    auto apart = [](const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > kTolerance) return true;
        return false;
    };
    const uint8_t black[4] = {0, 0, 0, 255};
    long inside = 0, beyond = 0, beyondDrawn = 0;
    for (int y = 0; y < kFH; ++y)
        for (int x = 0; x < kFW; ++x) {
            if (x < kW && y < kH) {
                inside += apart(px(part, x, y), px(ref, x, y));
            } else {
                beyond += apart(px(part, x, y), px(whole, x, y));
                beyondDrawn += apart(px(whole, x, y), black);
            }
        }
    ASSERT_GT(beyondDrawn, 1000) << "the first picture left the part beyond the area black: nothing to keep";
    EXPECT_EQ(inside, 0) << "pixels of the area apart from the reference";
    EXPECT_EQ(beyond, 0) << "pixels beyond the area cleared or drawn on";
}
#endif

#ifndef RENDER_WITH_GLES2
// Building the driver's shaders before the first frame draws nothing that stays, and leaves no
// state behind that would change how the game's own frames come out.
TEST_F(RenderTest, WarmingUpLeavesNoTrace) {
    build();
    TestCanvas canvas;
    std::string err;
    ASSERT_TRUE(canvas.open(kW, kH, &err)) << err;
    canvas.renderer()->warmUp();
    Image after;
    ASSERT_TRUE(canvas.read(after, &err)) << err;
    for (std::size_t p = 0; p + 3 < after.rgba.size(); p += 4)
        ASSERT_TRUE(after.rgba[p] == 0 && after.rgba[p + 1] == 0 && after.rgba[p + 2] == 0) << "pixel " << p / 4;
    expectReferenceOn(canvas, sceneList());
}

// Pictures uploaded a few rows at a time come out as they do uploaded whole.
TEST_F(RenderTest, PicturesUploadedInPartsMatchTheReference) {
    build();
    const DrawList list = sceneList();
    TestCanvas canvas;
    std::string err;
    ASSERT_TRUE(canvas.open(kW, kH, &err)) << err;
    SdlRenderer* r = canvas.renderer();
    ASSERT_TRUE(r->uploadsInParts());
    for (const DrawBatch& b : list.batches()) {
        if (!b.texture || r->hasCopy(b.texture)) continue;
        const int h = b.texture->height();
        for (int from = 0; from < h; from += 7) {
            EXPECT_EQ(r->uploadRows(b.texture, from, std::min(h, from + 7)), from + 7 >= h) << b.texture->file();
            EXPECT_EQ(r->hasCopy(b.texture), from + 7 >= h) << b.texture->file();
        }
    }
    expectReferenceOn(canvas, list);
}
#endif

// Drawn from an atlas page (trimmed, among other pictures), the fixed scene is the same picture.
TEST_F(RenderTest, FixedSceneFromAnAtlasMatchesReference) {
    render_support::packIntoAtlas(dir_, {"spark.png", "flag.png", "disc.png"});
    build();
    const DrawList list = sceneList();
    for (const DrawBatch& b : list.batches()) {
        if (!b.texture) continue;
        EXPECT_EQ(b.texture->file(), "atlas_test_0.png");
    }
    Image img = draw();
    Image ref = reference();
    ASSERT_EQ(ref.rgba.size(), img.rgba.size());
    int worst = 0;
    EXPECT_EQ(differing(img, ref, &worst), 0) << "worst " << worst;
}

// A picture with a wide empty border, drawn turned and scaled: trimmed to what shows in it and
// drawn from a page, it covers the same pixels with the same colours. (SDL's software renderer
// works out each copy's texels from its corners, in fixed point, and filters some copies and not
// others, so there pixels within a texel of an edge of the picture or of a colour in it may come
// out apart; GL takes the same texels.)
TEST_F(RenderTest, ATrimmedPictureLooksAsItDidWhole) {
    std::string err;
    ASSERT_TRUE(savePng(dir_ + "/framed.png", bled(picture(60, 40, [](int x, int y, int, int) -> uint32_t {
        return x >= 22 && x < 40 && y >= 9 && y < 21 ? (x < 30 ? 0xe02040ffu : 0x30c0f0c0u) : 0u;
    })), &err)) << err;
    auto drawFramed = [&] {
        if (scene_) scene_->release();
        scene_ = Scene::create();
        scene_->retain();
        scene_->addChild(ColorLayer::create({250, 250, 240, 255}));
        Sprite* a = add(scene_, "framed.png", 70.4f, 90.7f);
        a->setScale(2.6f, 1.9f);
        a->setRotation(17);
        Sprite* b = add(scene_, "framed.png", 180, 100);
        b->setScale(0.6f);
        b->setFlippedX(true);
        return draw();
    };
    const Image whole = drawFramed();
    Director::instance().reset();
    render_support::packIntoAtlas(dir_, {"framed.png"});
    const Image packed = drawFramed();
#ifdef RENDER_WITH_GLES2
    int worst = 0;
    EXPECT_EQ(differing(packed, whole, &worst), 0) << "worst " << worst;
#else
    auto at = [&](const Image& img, int x, int y) {
        return &img.rgba[(static_cast<std::size_t>(std::clamp(y, 0, kH - 1)) * kW + std::clamp(x, 0, kW - 1)) * 4];
    };
    auto near = [](const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > kTolerance) return false;
        return true;
    };
    // A texel further or nearer, at the 2.6 times scale: three pixels.
    long changed = 0, inside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (near(at(packed, x, y), at(whole, x, y))) continue;
            ++changed;
            bool edge = false;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) edge = edge || !near(at(whole, x + dx, y + dy), at(whole, x, y));
            inside += !edge;
        }
    EXPECT_EQ(inside, 0) << "pixels away from every edge came out apart";
    EXPECT_LT(changed, 400) << "more than the edges' pixels";
#endif
}

// A picture drawn upright over another covers it where it is solid, so what lies under there is
// not filled (cut back from a side, or drawn as the pieces around it): the screen comes out as it
// did.
TEST_F(RenderTest, WhatASolidPictureCoversIsNotDrawnAndNothingChanges) {
    std::string err;
    ASSERT_TRUE(savePng(dir_ + "/slab.png", bled(picture(40, 30, [](int x, int y, int, int) -> uint32_t {
        return y < 20 ? 0x2050e0ffu : (y < 26 && x > 4 && x < 36 ? 0x20e050a0u : 0u);
    })), &err)) << err;
    ASSERT_TRUE(savePng(dir_ + "/stripe.png", bled(picture(8, 8, [](int, int, int, int) { return 0xf0d020ffu; })), &err));
    auto drawSlab = [&](std::size_t* occluded) {
        if (scene_) scene_->release();
        scene_ = Scene::create();
        scene_->retain();
        scene_->addChild(ColorLayer::create({30, 30, 30, 255}));
        add(scene_, "stripe.png", 100.3f, 100.6f)->setScale(6, 4);  // cut back from its top
        add(scene_, "stripe.png", 200.3f, 100.6f)->setScale(12, 8);  // a hole cut in its middle
        add(scene_, "slab.png", 100, 100)->setScale(2);
        add(scene_, "slab.png", 200, 100)->setScale(2);
        DrawList list;
        scene_->visit(list, Affine{}, 255);
        *occluded = list.occludedCount();
        return draw();
    };
    std::size_t occluded = 0;
    const Image whole = drawSlab(&occluded);
    EXPECT_EQ(occluded, 0u);
    Director::instance().reset();
    render_support::packIntoAtlas(dir_, {"slab.png"}, {{"slab.png", "opaque 1 1 39 19"}});
    const Image packed = drawSlab(&occluded);
    EXPECT_EQ(occluded, 2u) << "each stripe";
    int worst = 0;
    EXPECT_EQ(differing(packed, whole, &worst), 0) << "worst " << worst;
}

// A shade over the whole screen, and the fade's black, come out the same darkening what lies
// under them as drawn over it (over what the fixed scene has but its additive sparks, which the
// list leaves to a shade drawn over them).
TEST_F(RenderTest, AShadeDrawnAsDarkerColoursLooksAsDrawnOverTheScene) {
    build();
    for (Node* n : std::vector<Node*>(scene_->getChildren()))
        if (std::string(n->kind()) == "particles") scene_->removeChild(n);
    scene_->addChild(ColorLayer::create({0, 0, 0, 100}));
    auto drawn = [&](bool folding) {
        DrawList list;
        list.setCullRect({0, 0, kW, kH});
        list.setFolding(folding);
        scene_->visit(list, Affine{}, 255);
        EXPECT_EQ(list.foldedCount(), folding ? 1u : 0u);
        return drawList(list);
    };
    const Image over = drawn(false), folded = drawn(true);
    int worst = 0;
    EXPECT_EQ(differing(folded, over, &worst), 0) << "worst " << worst;
}

// The tolerance is tight enough that one point of movement is caught.
TEST_F(RenderTest, OnePointMoveIsCaught) {
    build(1.0f);
    Image img = draw();
    Image ref = reference();
    ASSERT_EQ(ref.rgba.size(), img.rgba.size());
    int worst = 0;
    EXPECT_GT(differing(img, ref, &worst), 10);
    EXPECT_GT(worst, 60);
}

// Sprites of one picture in a row go out together: one draw call per run of a picture.
TEST_F(RenderTest, ConsecutiveDrawsOfOnePictureAreBatched) {
    scene_ = Scene::create();
    scene_->retain();
    for (int i = 0; i < 12; ++i) add(scene_, i < 8 ? "flag.png" : "disc.png", 20.0f * i, 50)->setRotation(10.0f + i);
    DrawList list;
    scene_->visit(list, Affine{}, 255);
    EXPECT_EQ(list.quadCount(), 12u);
    EXPECT_EQ(list.batches().size(), 2u);
    draw();
    EXPECT_EQ(drawCalls_, 2);
}

}  // namespace

namespace {

// One untextured quad of `color` with `blend` over a grey canvas; the centre pixel.
std::array<int, 3> blendOverGrey(frost::BlendFunc blend, frost::Color4B color) {
    using namespace frost;
    DrawList list;
    Vertex grey[4], top[4];
    const float xs[4] = {0, 0, 8, 8}, ys[4] = {8, 0, 8, 0};
    for (int i = 0; i < 4; ++i) {
        grey[i].x = top[i].x = xs[i];
        grey[i].y = top[i].y = ys[i];
        grey[i].r = grey[i].g = grey[i].b = 100;
        top[i].r = color.r, top[i].g = color.g, top[i].b = color.b, top[i].a = color.a;
    }
    list.addQuad(nullptr, BlendFunc::alpha(), grey);
    list.addQuad(nullptr, blend, top);
    TestCanvas canvas;
    Image img;
    EXPECT_TRUE(canvas.open(8, 8));
    canvas.render(list, {8, 8});
    EXPECT_TRUE(canvas.read(img));
    const uint8_t* p = &img.rgba[(4 * 8 + 4) * 4];
    return {p[0], p[1], p[2]};
}

TEST(RenderBlend, ParticleBlendFunctionsMapToSdlModes) {
    std::string why;
    if (!canvasAvailable(&why)) GTEST_SKIP() << why;
    struct Case {
        frost::BlendFunc blend;
        frost::Color4B color;
        std::array<int, 3> want;
    };
    const Case cases[] = {
        {{770, 771}, {200, 0, 50, 128}, {150, 50, 75}},   // alpha: halfway
        {{770, 1}, {200, 0, 50, 128}, {200, 100, 125}},   // additive: half the colour added
        {{1, 1}, {200, 0, 50, 128}, {200, 100, 125}},     // treated as additive
        {{774, 0}, {128, 255, 0, 255}, {50, 100, 0}},     // multiply
    };
    for (const Case& c : cases) {
        auto got = blendOverGrey(c.blend, c.color);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.want[i], 3) << c.blend.src << "/" << c.blend.dst << " channel " << i;
    }
}

#ifndef RENDER_WITH_GLES2
TEST(RenderBlend, PremultipliedFallsBackToAlphaOnTheSoftwareRenderer) {
    frost::SoftwareCanvas canvas;
    ASSERT_TRUE(canvas.open(4, 4));
    EXPECT_EQ(canvas.renderer()->blendModeFor({1, 771}), SDL_BLENDMODE_BLEND);
    EXPECT_EQ(canvas.renderer()->blendModeFor({770, 771}), SDL_BLENDMODE_BLEND);
    EXPECT_EQ(canvas.renderer()->blendModeFor({770, 1}), SDL_BLENDMODE_ADD);
}
#endif

}  // namespace

namespace {

// A red square with an empty border, bled as the asset build does, drawn four times its size
// over white: drawn as it comes, smooth scaling must not bring in the black of the empty texels
// further out as a dark rim.
TEST_F(RenderTest, ScaledPicturesHaveNoDarkRim) {
    std::string err;
    ASSERT_TRUE(savePng(dir_ + "/square.png", bled(picture(8, 8, [](int x, int y, int, int) -> uint32_t {
        return x >= 2 && x < 6 && y >= 2 && y < 6 ? 0xff0000ffu : 0x00000000u;
    })), &err)) << err;
    scene_ = Scene::create();
    scene_->retain();
    scene_->addChild(ColorLayer::create({255, 255, 255, 255}));
    add(scene_, "square.png", 100.3f, 90.6f)->setScale(4.0f, 5.0f);
    Image img = draw();
    int darkest = 255;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) darkest = std::min<int>(darkest, img.rgba[i]);
    EXPECT_GE(darkest, 250);
}

// The software renderer keeps blending them; GL ES 2 draws them unblended.
TEST_F(RenderTest, OpaquePicturesLookTheSameDrawnUnblended) {
    scene_ = Scene::create();
    scene_->retain();
    render_support::buildOpaqueScene(scene_, dir_);
    render_support::expectOpaqueSceneDrawn(draw());
}

// A quarter turn either way shows the picture turned, not mirrored (SDL's software renderer takes
// an upright rectangle of triangles for a copy, and a copy cannot turn).
TEST_F(RenderTest, QuarterTurnsAreTurnedNotMirrored) {
    ASSERT_TRUE(savePng(dir_ + "/tile.png", render_support::tile(false)));
    scene_ = Scene::create();
    scene_->retain();
    struct Case {
        float rotation, x;
        int yellowX, yellowY;  // where the yellow quarter (top left, upright) must be, from the centre
    };
    const Case cases[] = {{90, 60, +12, +12}, {-90, 140, -12, -12}, {270, 210, -12, -12}};
    for (const Case& c : cases) {
        Sprite* s = add(scene_, "tile.png", c.x, 100);
        s->setScale(3.0f);
        s->setRotation(c.rotation);
    }
    const Image img = draw();
    auto red = [&](int x, int y) { return img.rgba[(static_cast<std::size_t>(kH - 1 - y) * kW + x) * 4]; };
    for (const Case& c : cases) {
        const int cx = static_cast<int>(c.x);
        EXPECT_GT(red(cx + c.yellowX, 100 + c.yellowY), 0xc0) << c.rotation << ": yellow where it turned to";
        EXPECT_LT(red(cx - c.yellowX, 100 + c.yellowY), 0x40) << c.rotation << ": blue across from it";
        EXPECT_LT(red(cx + c.yellowX, 100 - c.yellowY), 0x40) << c.rotation << ": blue, not mirrored there";
    }
}

}  // namespace

namespace {

// What the director draws of a scene it runs: culled to its screen, as the game's frames are.
DrawList directorsList(Scene* scene) {
    Director::instance().runWithScene(scene);
    DrawList list;
    Director::instance().buildDrawList(list);
    return list;
}

// As the game draws: the director's own list, culled to its screen, gives the reference picture.
TEST_F(RenderTest, TheDirectorsCulledListDrawsTheReference) {
    build();
    TestCanvas canvas;
    std::string err;
    ASSERT_TRUE(canvas.open(kW, kH, &err)) << err;
    expectReferenceOn(canvas, directorsList(scene_));
}

// Pictures half over every edge and in every corner of a wide and a tall screen, drawn through
// the director's cull rectangle: each shows its inner half.
TEST_F(RenderTest, PicturesAtEveryEdgeShowThroughTheDirector) {
    ASSERT_TRUE(savePng(dir_ + "/tile.png", render_support::tile(false)));
    const std::pair<int, int> screens[] = {{kW, kH}, {kH, kW}};
    for (const auto& [w, h] : screens) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Director::instance().reset();
        Director::instance().setVisibleRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)});
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create({200, 40, 40, 255}));
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const Vec2 spots[] = {{0, fh / 2}, {fw, fh / 2}, {fw / 2, 0}, {fw / 2, fh},
                              {0, 0},      {fw, 0},      {0, fh},      {fw, fh}};
        for (const Vec2& at : spots) add(scene, "tile.png", at.x, at.y)->setScale(2.0f);  // 32 x 32
        TestCanvas canvas;
        std::string err;
        ASSERT_TRUE(canvas.open(w, h, &err)) << err;
        canvas.render(directorsList(scene), {fw, fh});
        Image img;
        ASSERT_TRUE(canvas.read(img, &err)) << err;
        for (const Vec2& at : spots) {
            // 6 points in from the spot, towards the middle of the screen: on the picture.
            const int x = std::clamp(static_cast<int>(at.x) + (at.x == 0 ? 6 : at.x == fw ? -7 : 0), 0, w - 1);
            const int y = std::clamp(static_cast<int>(at.y) + (at.y == 0 ? 6 : at.y == fh ? -7 : 0), 0, h - 1);
            const uint8_t* p = &img.rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
            EXPECT_FALSE(p[0] == 200 && p[1] == 40 && p[2] == 40) << "nothing drawn at " << at.x << "," << at.y;
        }
    }
}

}  // namespace
