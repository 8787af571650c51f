// Pictures the asset build packed into atlas pages: found by their own names, drawn from their
// page, trimmed to what shows in them with nothing moved, and invisible to the game otherwise.
#include <algorithm>

#include "fixture.h"

namespace {

using namespace frost;
using frost_test::EngineTest;

class AtlasTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One 64 x 32 page: "flag.png" is a 40 x 30 picture whose 10 x 6 part at (20, 4) shows,
        // at (2, 3) of the page; "chip.png" (8 x 8, all of it) at (40, 10); "blank.png" has
        // nothing in it.
        writePng("atlas_t_0.png", 64, 32);
        writeFile("atlas.txt",
                  "# packed\n"
                  "page atlas_t_0.png 64 32\n"
                  "pic flag.png atlas_t_0.png 2 3 10 6 20 4 40 30\n"
                  "pic chip.png atlas_t_0.png 40 10 8 8 0 0 8 8\n"
                  "pic blank.png - 0 0 0 0 0 0 800 520\n");
        scene_ = Scene::create();
        scene_->retain();
    }
    void TearDown() override {
        scene_->release();
        EngineTest::TearDown();
    }
    Sprite* add(const std::string& file, float x, float y) {
        Sprite* s = Sprite::create(file);
        s->setPosition({x, y});
        scene_->addChild(s);
        return s;
    }
    DrawList draw() {
        DrawList list;
        scene_->visit(list, Affine{}, 255);
        return list;
    }
    Scene* scene_ = nullptr;
};

// Corners of quad k (tl, bl, tr, br).
const Vertex* quad(const DrawList& list, std::size_t k) { return &list.vertices()[4 * k]; }

TEST_F(AtlasTest, APackedPictureKeepsItsSizeAndDrawsOnlyWhatShowsWhereItWas) {
    Sprite* flag = add("flag.png", 100, 200);
    EXPECT_EQ(flag->getContentSize().width, 40);
    EXPECT_EQ(flag->getContentSize().height, 30);
    EXPECT_EQ(flag->imageFile(), "flag.png");
    const Rect box = flag->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 80);
    EXPECT_FLOAT_EQ(box.minY(), 185);
    EXPECT_TRUE(events("missing_asset").empty());

    const DrawList list = draw();
    ASSERT_EQ(list.quadCount(), 1u);
    const Vertex* q = quad(list, 0);
    // The frame's left edge is at 80 and its top at 215: the part shown spans x 100..110 and,
    // 4 pixels down from the top, y 211..205.
    EXPECT_FLOAT_EQ(q[0].x, 100);
    EXPECT_FLOAT_EQ(q[0].y, 211);
    EXPECT_FLOAT_EQ(q[3].x, 110);
    EXPECT_FLOAT_EQ(q[3].y, 205);
    // From the page, where the build put it.
    EXPECT_EQ(list.batches()[0].texture, flag->getTexture()->page());
    EXPECT_EQ(list.batches()[0].texture->file(), "atlas_t_0.png");
    EXPECT_FLOAT_EQ(q[0].u, 2 / 64.0f);
    EXPECT_FLOAT_EQ(q[0].v, 3 / 32.0f);
    EXPECT_FLOAT_EQ(q[3].u, 12 / 64.0f);
    EXPECT_FLOAT_EQ(q[3].v, 9 / 32.0f);
}

TEST_F(AtlasTest, MirroredTurnedAndScaledThePartShownStaysInItsPlace) {
    struct Case {
        bool flipX, flipY;
        float x0, y0, x1, y1;  // where the part shown lies (min and max), frame at (80..120, 185..215)
    };
    const Case cases[] = {
        {false, false, 100, 205, 110, 211},
        {true, false, 90, 205, 100, 211},   // mirrored across the frame's middle (x 100)
        {false, true, 100, 189, 110, 195},
        {true, true, 90, 189, 100, 195},
    };
    for (const Case& c : cases) {
        scene_->removeAllChildren();
        Sprite* flag = add("flag.png", 100, 200);
        flag->setFlippedX(c.flipX);
        flag->setFlippedY(c.flipY);
        const DrawList list = draw();
        ASSERT_EQ(list.quadCount(), 1u);
        const Vertex* q = quad(list, 0);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int k = 0; k < 4; ++k) {
            x0 = std::min(x0, q[k].x), x1 = std::max(x1, q[k].x);
            y0 = std::min(y0, q[k].y), y1 = std::max(y1, q[k].y);
        }
        EXPECT_FLOAT_EQ(x0, c.x0) << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(y0, c.y0) << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(x1, c.x1) << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(y1, c.y1) << c.flipX << c.flipY;
        // The page's left column of the part is at the picture's left, wherever that went.
        const float uLeftAt = q[0].u < q[2].u ? q[0].x : q[2].x;
        EXPECT_FLOAT_EQ(uLeftAt, c.flipX ? c.x1 : c.x0);
    }
    // Turned a quarter and doubled: the part's corner moves with the frame.
    scene_->removeAllChildren();
    Sprite* flag = add("flag.png", 0, 0);
    flag->setScale(2);
    flag->setRotation(90);
    const DrawList list = draw();
    const Vertex* q = quad(list, 0);
    // The part's top-left is 20 right and 4 down of the frame's top-left (-20, 15) before the
    // turn: (0, 11) from the centre, doubled (0, 22), turned a quarter clockwise: (22, 0).
    EXPECT_NEAR(q[0].x, 22, 1e-3);
    EXPECT_NEAR(q[0].y, 0, 1e-3);
}

TEST_F(AtlasTest, APictureWithNothingInItIsNeverDrawnButKeepsItsSize) {
    Sprite* blank = add("blank.png", 512, 384);
    EXPECT_EQ(blank->getContentSize().width, 800);
    EXPECT_EQ(blank->getContentSize().height, 520);
    EXPECT_EQ(blank->imageFile(), "blank.png");
    EXPECT_EQ(blank->getTexture()->page(), nullptr);
    Director::instance().preload(blank->getTexture());
    EXPECT_TRUE(Director::instance().isPictureReady(blank->getTexture()));
    add("chip.png", 10, 10);
    const DrawList list = draw();
    EXPECT_EQ(list.quadCount(), 1u) << "only the chip";
    EXPECT_TRUE(events("missing_asset").empty());
}

TEST_F(AtlasTest, PicturesOfOnePageAreOneBatchAndAnotherPictureKeepsTheFrame) {
    Sprite* a = add("chip.png", 10, 10);
    add("flag.png", 100, 100);
    add("chip.png", 300, 10);
    DrawList list = draw();
    EXPECT_EQ(list.quadCount(), 3u);
    EXPECT_EQ(list.batches().size(), 1u);
    // The chip's frame (8 x 8) given the flag: the frame stays, and shows the flag's top-left
    // 8 x 8, where nothing of it shows; given the blank picture, nothing either.
    a->setTexture("flag.png");
    EXPECT_EQ(a->getContentSize().width, 8);
    list = draw();
    EXPECT_EQ(list.quadCount(), 2u);
    // A frame big enough to reach the part that shows draws that part of it.
    Sprite* big = Sprite::create("blank.png");
    scene_->addChild(big);
    big->setPosition({400, 260});  // frame 0..800 x 0..520
    big->setTexture("flag.png");
    list = draw();
    ASSERT_EQ(list.quadCount(), 3u);
    const Vertex* q = quad(list, 2);
    EXPECT_FLOAT_EQ(q[0].x, 20);
    EXPECT_FLOAT_EQ(q[0].y, 516);
    EXPECT_FLOAT_EQ(q[3].x, 30);
    EXPECT_FLOAT_EQ(q[3].y, 510);
}

TEST_F(AtlasTest, ThePageIsWhatIsLoadedAndLetGoOf) {
    Texture* flag = TextureCache::instance().addImage("flag.png");
    Texture* chip = TextureCache::instance().addImage("chip.png");
    ASSERT_EQ(flag->page(), chip->page());
    Texture* page = flag->page();
    EXPECT_EQ(page->width(), 64);
    EXPECT_EQ(page->height(), 32);
    EXPECT_TRUE(TextureCache::instance().has("flag.png"));
    EXPECT_TRUE(TextureCache::instance().has("blank.png"));
    EXPECT_FALSE(TextureCache::instance().has("gone.png"));
    // Its own pixels, cut out of the page where asked for.
    const Image& px = flag->pixels();
    ASSERT_EQ(px.width, 40);
    EXPECT_EQ(px.rgba[(5 * 40 + 21) * 4 + 3], 200) << "in the part that shows";
    EXPECT_EQ(px.rgba[(1 * 40 + 1) * 4 + 3], 0) << "outside it";
    // Let go of (the renderer hears of it) with the last of its pictures, not before.
    struct Listening : Renderer {
        void render(const DrawList&, Size) override {}
        void textureReleased(const Texture* t) override { released.push_back(t->file()); }
        std::vector<std::string> released;
    } renderer;
    Sprite* s = add("chip.png", 0, 0);
    Director::instance().setRenderer(&renderer);
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(renderer.released, std::vector<std::string>{"flag.png"}) << "the chip holds the page";
    scene_->removeChild(s);
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(renderer.released, (std::vector<std::string>{"flag.png", "chip.png", "atlas_t_0.png"}));
    Director::instance().setRenderer(nullptr);
}

TEST_F(AtlasTest, NamesInNoAtlasAreFilesOrPlaceholdersAsBefore) {
    writePng("own.png", 12, 10);
    Sprite* own = add("own.png", 50, 50);
    EXPECT_FALSE(own->getTexture()->isPacked());
    EXPECT_EQ(own->getTexture()->page(), own->getTexture());
    Sprite* gone = add("gone.png", 50, 50);
    EXPECT_TRUE(gone->getTexture()->isPlaceholder());
    EXPECT_EQ(gone->getContentSize().width, Texture::kPlaceholderSize);
    EXPECT_EQ(events("missing_asset").size(), 1u);
}

// A picture two scenes draw among their own pictures is packed with each: it comes from the
// newest of its pages in use, so a scene does not keep another's page up for one small picture.
TEST_F(AtlasTest, APictureWithCopiesComesFromTheNewestOfItsPagesInUse) {
    writePng("atlas_u_0.png", 32, 32);
    writePng("atlas_v_0.png", 32, 32);
    writeFile("atlas.txt",
              "page atlas_u_0.png 32 32\n"
              "page atlas_v_0.png 32 32\n"
              "pic star.png atlas_u_0.png 0 0 8 8 0 0 8 8\n"
              "copy star.png atlas_v_0.png 10 10 8 8 0 0 8 8\n"
              "pic u.png atlas_u_0.png 10 10 4 4 0 0 4 4\n"
              "pic v.png atlas_v_0.png 0 0 4 4 0 0 4 4\n");
    Director::instance().reset();
    TextureCache& cache = TextureCache::instance();
    Texture* own = cache.addImage("star.png");  // no page in use: its own place
    own->retain();
    EXPECT_EQ(own->page()->file(), "atlas_u_0.png");
    Texture* v = cache.addImage("v.png");
    v->retain();
    Texture* copy = cache.addImage("star.png");  // the other page is the newer one
    EXPECT_EQ(copy->page()->file(), "atlas_v_0.png");
    EXPECT_NE(copy, own);
    EXPECT_EQ(copy->file(), "star.png");
    EXPECT_EQ(copy->width(), 8);
    EXPECT_EQ(cache.addImage("star.png"), copy) << "the same while that stands";
    // Its own page goes, then comes back as the newest: its own place again.
    own->release();
    cache.removeUnusedTextures();
    Texture* u = cache.addImage("u.png");
    u->retain();
    EXPECT_EQ(cache.addImage("star.png")->page()->file(), "atlas_u_0.png");
    u->release();
    v->release();
}

// Pages say which scene's they are: a copy among a scene's pictures is taken as soon as any page
// of that scene is in use, though its own page is not made yet.
TEST_F(AtlasTest, ACopyIsTakenOnceAnyPageOfItsSceneIsInUse) {
    writePng("atlas_common_0.png", 32, 32);
    writePng("atlas_shop_0.png", 32, 32);
    writePng("atlas_shop_tools_0.png", 32, 32);
    writeFile("atlas.txt",
              "page atlas_common_0.png 32 32 common\n"
              "page atlas_shop_0.png 32 32 shop\n"
              "page atlas_shop_tools_0.png 32 32 shop\n"
              "pic home.png atlas_common_0.png 0 0 4 4 0 0 4 4\n"
              "pic arrow.png atlas_common_0.png 8 8 4 4 0 0 4 4\n"
              "copy arrow.png atlas_shop_tools_0.png 8 8 4 4 0 0 4 4\n"
              "pic counter.png atlas_shop_0.png 0 0 4 4 0 0 4 4\n");
    Director::instance().reset();
    add("home.png", 0, 0);
    add("counter.png", 0, 0);  // the shop's first page
    Sprite* arrow = add("arrow.png", 0, 0);
    EXPECT_EQ(arrow->getTexture()->page()->file(), "atlas_shop_tools_0.png");
}

// A sparse picture is drawn as its separate parts, each where it was.
TEST_F(AtlasTest, ASparsePictureIsDrawnAsItsParts) {
    writeFile("atlas.txt",
              "page atlas_t_0.png 64 32\n"
              "pic pair.png atlas_t_0.png 20 0 30 20 5 5 40 30 parts 2 5 5 12 12 28 18 35 25\n");
    Director::instance().reset();
    add("pair.png", 20, 15);  // frame 0..40 x 0..30
    const DrawList list = draw();
    ASSERT_EQ(list.quadCount(), 2u);
    EXPECT_EQ(list.batches().size(), 1u);
    const Vertex* a = quad(list, 0);
    const Vertex* b = quad(list, 1);
    EXPECT_FLOAT_EQ(a[0].x, 5);
    EXPECT_FLOAT_EQ(a[0].y, 25);
    EXPECT_FLOAT_EQ(a[3].x, 12);
    EXPECT_FLOAT_EQ(a[3].y, 18);
    EXPECT_FLOAT_EQ(a[0].u, 20 / 64.0f);
    EXPECT_FLOAT_EQ(b[0].x, 28);
    EXPECT_FLOAT_EQ(b[3].y, 5);
    EXPECT_FLOAT_EQ(b[0].u, (20 + 23) / 64.0f);
    EXPECT_FLOAT_EQ(b[0].v, 13 / 32.0f);
}

// What lies under the solid part of a picture drawn upright at full opacity is not filled: a
// quad it covers from one side across is cut back to the rest, one it covers whole has no area.
TEST_F(AtlasTest, WhatASolidPartCoversIsCutFromTheQuadsUnderIt) {
    writeFile("atlas.txt",
              "page atlas_t_0.png 128 64\n"
              "pic slab.png atlas_t_0.png 0 0 120 40 0 0 120 40 opaque 0 0 120 30\n");
    writePng("under.png", 10, 10);
    Director::instance().reset();
    auto under = [&] {
        Sprite* s = add("under.png", 100, 100);  // 50..150 x 75..125
        s->setScale(10, 5);
        return s;
    };
    under();
    Sprite* hidden = add("under.png", 100, 115);  // 95..105 x 110..120: all under the solid part
    (void)hidden;
    add("slab.png", 100, 110);  // frame 40..160 x 90..130, solid from its top (130) down to 100
    DrawList list = draw();
    ASSERT_EQ(list.quadCount(), 3u);
    const Vertex* q = quad(list, 0);
    // Cut back to 75..100, and its picture's rows with it (v 0 at its top, 125).
    EXPECT_FLOAT_EQ(q[0].y, 100);
    EXPECT_FLOAT_EQ(q[1].y, 75);
    EXPECT_NEAR(q[0].v, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(q[1].v, 1);
    const Vertex* h = quad(list, 1);
    EXPECT_EQ(h[0].x, h[3].x);
    EXPECT_EQ(h[0].y, h[3].y);
    EXPECT_EQ(list.occludedCount(), 2u);

    // Turned, or seen through, it hides nothing.
    for (int way = 0; way < 2; ++way) {
        scene_->removeAllChildren();
        under();
        Sprite* slab = add("slab.png", 100, 110);
        if (way == 0) slab->setRotation(5);
        if (way == 1) slab->setOpacity(254);
        list = draw();
        EXPECT_EQ(list.occludedCount(), 0u) << way;
        EXPECT_FLOAT_EQ(quad(list, 0)[0].y, 125) << way;
    }
}

// A solid part narrower than its picture: what lies under the picture beside it is kept to the
// solid part's very edge on each side, so no seam of the scene underneath goes missing.
TEST_F(AtlasTest, AHoleEndsExactlyAtTheSolidPartsEdges) {
    writeFile("atlas.txt",
              "page atlas_t_0.png 128 64\n"
              "pic slab.png atlas_t_0.png 0 0 120 40 0 0 120 40 opaque 10 0 110 30\n");
    writePng("under.png", 10, 10);
    Director::instance().reset();
    Sprite* under = add("under.png", 100, 100);  // 30..170 x 75..125
    under->setScale(14, 5);
    add("slab.png", 100, 110);  // frame 40..160 x 90..130, solid 50..150 x 100..130
    DrawList list = draw();
    ASSERT_EQ(list.occludedCount(), 1u);
    // The slab's own quad aside, the pieces of the picture under it: below, left and right.
    float belowTop = 0, leftEnd = 0, rightStart = 0;
    int pieces = 0;
    for (std::size_t k = 0; k < list.quadCount(); ++k) {
        const Vertex* q = quad(list, k);
        const float x0 = std::min(q[0].x, q[2].x), x1 = std::max(q[0].x, q[2].x);
        const float y0 = std::min(q[0].y, q[1].y), y1 = std::max(q[0].y, q[1].y);
        if (x0 == 40 && x1 == 160) continue;  // the slab
        ++pieces;
        if (y0 == 75) belowTop = y1;
        else if (x0 == 30) leftEnd = x1;
        else if (x1 == 170) rightStart = x0;
    }
    EXPECT_EQ(pieces, 3);
    EXPECT_FLOAT_EQ(belowTop, 100);
    EXPECT_FLOAT_EQ(leftEnd, 50);
    EXPECT_FLOAT_EQ(rightStart, 150);
}

// Drawn right after a picture of a page that has a copy of it, a picture goes on in the same call
// from that copy, wherever it was made from.
TEST_F(AtlasTest, APictureDrawnAfterItsCopysPageIsDrawnFromThere) {
    writePng("atlas_a_0.png", 32, 32);
    writePng("atlas_b_0.png", 32, 32);
    writeFile("atlas.txt",
              "page atlas_a_0.png 32 32 a\n"
              "page atlas_b_0.png 32 32 b\n"
              "pic star.png atlas_a_0.png 0 0 8 8 0 0 8 8\n"
              "copy star.png atlas_b_0.png 16 16 8 8 0 0 8 8\n"
              "pic onA.png atlas_a_0.png 10 10 4 4 0 0 4 4\n"
              "pic onB.png atlas_b_0.png 0 0 4 4 0 0 4 4\n");
    Director::instance().reset();
    add("onB.png", 0, 0);
    add("star.png", 10, 10);
    add("onA.png", 0, 0);
    add("star.png", 20, 20);
    const DrawList list = draw();
    ASSERT_EQ(list.quadCount(), 4u);
    ASSERT_EQ(list.batches().size(), 2u) << "b (and the star from its copy there), then a";
    EXPECT_EQ(list.batches()[0].texture->file(), "atlas_b_0.png");
    EXPECT_EQ(list.batches()[0].indexCount, 12u);
    EXPECT_FLOAT_EQ(quad(list, 1)[0].u, 16 / 32.0f);
    EXPECT_FLOAT_EQ(quad(list, 3)[0].u, 0);
}

TEST_F(AtlasTest, LinesTheEngineCannotUseAreSkippedAndSaidSo) {
    writeFile("atlas.txt",
              "page atlas_t_0.png 64 32\n"
              "pic far.png atlas_t_0.png 60 3 10 6 20 4 40 30\n"   // past the page's edge
              "pic nopage.png atlas_x_9.png 0 0 4 4 0 0 4 4\n"
              "pic good.png atlas_t_0.png 0 0 4 4 0 0 4 4\n"
              "pic corner.png atlas_t_0.png 54 26 10 6 0 0 10 6\n"  // up to the page's last column and row
              "junk\n");
    Director::instance().reset();  // reads the index again
    EXPECT_TRUE(TextureCache::instance().addImage("good.png")->isPacked());
    EXPECT_TRUE(TextureCache::instance().addImage("corner.png")->isPacked());
    EXPECT_TRUE(TextureCache::instance().addImage("far.png")->isPlaceholder());
    int skipped = 0;
    for (const std::string& l : logs) skipped += l.find("atlas.txt line") != std::string::npos;
    EXPECT_EQ(skipped, 3);
}

TEST_F(AtlasTest, ParticlesOfAPackedPictureDrawOnlyWhatShows) {
    // A particle file whose texture is the flag, emitting one particle of size 40 at the centre.
    ParticleConfig config;
    config.textureFile = "flag.png";
    config.maxParticles = 100;  // one every 0.1 s
    config.duration = -1;
    config.life = 10;
    config.speed = 0;
    config.startSize = config.endSize = 40;
    ParticleSystem* ps = ParticleSystem::createWithConfig(config);
    ASSERT_NE(ps, nullptr);
    ps->setPosition({0, 0});
    scene_->addChild(ps);
    Director::instance().runWithScene(scene_);
    frames(10);
    const DrawList list = draw();
    ASSERT_GE(list.quadCount(), 1u);
    const Vertex* q = quad(list, 0);
    // The particle's 40 x 40 square around (0, 0) stands for the 40 x 30 picture: x 20..30 of 40
    // is 0..10, and y 4..10 of 30 (down from the top) is 20 - 40 * 4/30 .. 20 - 40 * 10/30.
    EXPECT_NEAR(q[0].x, 0, 1e-3);
    EXPECT_NEAR(q[3].x, 10, 1e-3);
    EXPECT_NEAR(q[0].y, 20 - 40 * 4 / 30.0f, 1e-3);
    EXPECT_NEAR(q[3].y, 20 - 40 * 10 / 30.0f, 1e-3);
    EXPECT_EQ(list.batches()[0].texture->file(), "atlas_t_0.png");
    EXPECT_FLOAT_EQ(q[0].u, 2 / 64.0f);
}

}  // namespace
