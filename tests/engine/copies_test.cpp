// What every renderer that keeps copies of pictures does alike (CopyingRenderer), on a backend
// that only notes what it was asked to do.
#include <map>
#include <vector>

#include "fixture.h"
#include "frost/copies.h"

namespace {

using namespace frost;
using frost_test::EngineTest;

class NotingRenderer : public CopyingRenderer {
public:
    ~NotingRenderer() override { destroyAll(); }
    void render(const DrawList& list, Size) override {
        startFrame();
        for (const DrawBatch& b : list.batches())
            if (b.texture) copyFor(b.texture);
    }
    using CopyingRenderer::copyFor;
    using CopyingRenderer::startFrame;

    struct Made {
        int width, height;
        std::vector<std::pair<int, int>> rows;
        bool destroyed = false;
    };
    std::map<Copy, Made> made;
    bool refuse = false;  // makeCopy fails
    int makes = 0;

protected:
    Copy makeCopy(const Texture&, int width, int height) override {
        ++makes;
        if (refuse) return kNoCopy;
        const Copy c = made.size() + 1;
        made[c] = {width, height, {}};
        return c;
    }
    void fillRows(Copy copy, const Image& img, int from, int to) override {
        EXPECT_EQ(made[copy].width, img.width);
        EXPECT_FALSE(made[copy].destroyed);
        made[copy].rows.emplace_back(from, to);
    }
    void destroyCopy(Copy copy) override {
        EXPECT_FALSE(made[copy].destroyed) << "destroyed twice";
        made[copy].destroyed = true;
    }
};

class CopiesTest : public EngineTest {
protected:
    Texture* picture(const std::string& name, int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 128);
        Texture* t = TextureCache::instance().addImage(name, std::move(img));
        t->retain();
        held.push_back(t);
        return t;
    }
    void TearDown() override {
        for (Texture* t : held) t->release();
        EngineTest::TearDown();
    }
    std::vector<Texture*> held;
};

TEST_F(CopiesTest, APictureGoesUpInPartsAndCountsWithItsLastRow) {
    NotingRenderer r;
    Texture* t = picture("tall", 4, 100);
    EXPECT_FALSE(r.uploadRows(t, 0, 40));
    EXPECT_FALSE(r.hasCopy(t)) << "a part is not a copy yet";
    EXPECT_FALSE(r.uploadRows(t, 40, 80));
    EXPECT_TRUE(r.uploadRows(t, 80, 120));
    EXPECT_TRUE(r.hasCopy(t));
    ASSERT_EQ(r.made.size(), 1u);
    const auto want = std::vector<std::pair<int, int>>{{0, 40}, {40, 80}, {80, 100}};
    EXPECT_EQ(r.made.begin()->second.rows, want);

    // Needed whole before its last part came: the part made so far is filled to the end.
    Texture* u = picture("other", 4, 100);
    EXPECT_FALSE(r.uploadRows(u, 0, 10));
    EXPECT_NE(r.copyFor(u), 0u);
    EXPECT_EQ(r.made.size(), 2u) << "one copy, not a second";
    EXPECT_TRUE(r.hasCopy(u));
}

TEST_F(CopiesTest, ACopyThatCannotBeMadeIsTriedOnce) {
    NotingRenderer r;
    r.refuse = true;
    Texture* t = picture("refused", 8, 8);
    EXPECT_FALSE(r.upload(t));
    EXPECT_TRUE(r.hasCopy(t)) << "remembered, so the preloader does not offer it again";
    EXPECT_FALSE(r.upload(t));
    EXPECT_EQ(r.copyFor(t), 0u);
    EXPECT_EQ(r.makes, 1);
    EXPECT_EQ(r.counts().failed, 1);
    Texture* parts = picture("refused in parts", 8, 64);
    EXPECT_FALSE(r.uploadRows(parts, 0, 8));
    EXPECT_FALSE(r.uploadRows(parts, 8, 16));
    EXPECT_EQ(r.makes, 2);
}

TEST_F(CopiesTest, ACopyLetGoOfIsReusedByAPictureOfTheSameSize) {
    NotingRenderer r;
    Texture* a = picture("a", 100, 50);
    ASSERT_TRUE(r.upload(a));
    const auto first = r.copyFor(a);
    r.textureReleased(a);
    EXPECT_FALSE(r.hasCopy(a));
    Texture* other = picture("other size", 50, 100);
    ASSERT_TRUE(r.upload(other));
    EXPECT_NE(r.copyFor(other), first) << "another size makes its own";
    Texture* b = picture("b", 100, 50);
    EXPECT_FALSE(r.uploadRows(b, 0, 10));
    EXPECT_TRUE(r.uploadRows(b, 10, 50));
    EXPECT_EQ(r.copyFor(b), first) << "the same size takes the spare";
    EXPECT_EQ(r.made.size(), 2u);
    EXPECT_EQ(r.counts().reused, 1);
    EXPECT_FALSE(r.made[first].destroyed);
    // b's rows are all in it again, so nothing of a shows.
    EXPECT_EQ(r.made[first].rows.back(), std::make_pair(10, 50));
}

TEST_F(CopiesTest, WhatThePoolCannotKeepIsDestroyedAFewAFrame) {
    NotingRenderer r;
    // Twelve pictures let go of at once, each of its own size: the pool keeps what it can.
    std::vector<Texture*> pics;
    for (int i = 0; i < 12; ++i) {
        pics.push_back(picture("p" + std::to_string(i), 1024, 1023 - i));
        ASSERT_TRUE(r.upload(pics.back()));
    }
    for (Texture* t : pics) r.textureReleased(t);
    EXPECT_LE(r.sparePixels(), CopyingRenderer::kSparePixels);
    auto destroyed = [&] {
        int n = 0;
        for (auto& m : r.made) n += m.second.destroyed;
        return n;
    };
    EXPECT_EQ(destroyed(), 0) << "nothing is destroyed outside a frame";
    int frames = 0;
    for (int last = -1; destroyed() != last; ++frames) {
        last = destroyed();
        r.startFrame();
        EXPECT_LE(destroyed() - last, 1) << "a screenful a frame";
    }
    EXPECT_EQ(destroyed(), 11) << "the pool keeps one of these";
    EXPECT_GT(r.sparePixels(), 0);
    // The oldest go first; the newest wait in the pool.
    EXPECT_TRUE(r.made[1].destroyed);
    EXPECT_FALSE(r.made[12].destroyed);
}

// Between frames (idle) a copy is made ahead for the next upload and old ones are let go of; a
// frame then only fills, and lets nothing go.
TEST_F(CopiesTest, CopiesAreMadeAndLetGoOfBetweenFrames) {
    NotingRenderer r;
    Texture* t = picture("next", 64, 64);
    EXPECT_TRUE(r.prepareCopy(t));
    EXPECT_EQ(r.makes, 1);
    EXPECT_FALSE(r.hasCopy(t)) << "made, not filled";
    EXPECT_FALSE(r.prepareCopy(t)) << "made already";
    EXPECT_EQ(r.makes, 1) << "once";
    EXPECT_FALSE(r.uploadRows(t, 0, 32));
    EXPECT_TRUE(r.uploadRows(t, 32, 64));
    EXPECT_EQ(r.makes, 1) << "the frame filled the copy made before it";
    const auto want = std::vector<std::pair<int, int>>{{0, 32}, {32, 64}};
    EXPECT_EQ(r.made.begin()->second.rows, want);

    // Six pages of an old scene let go of at once (more than the pool keeps): between frames,
    // about four screenfuls go at once, so they do not sit beside the next scene's.
    std::vector<Texture*> gone;
    for (int i = 0; i < 6; ++i) {
        gone.push_back(picture("big" + std::to_string(i), 1024, 1024 + i));
        ASSERT_TRUE(r.upload(gone.back()));
    }
    for (Texture* g : gone) r.textureReleased(g);
    r.idle();
    auto destroyed = [&] {
        int n = 0;
        for (auto& m : r.made) n += m.second.destroyed;
        return n;
    };
    EXPECT_EQ(destroyed(), 4) << "four big copies between frames";
    r.startFrame();
    EXPECT_EQ(destroyed(), 4) << "and none in a frame, once the host says when it is between frames";
    r.idle();
    EXPECT_EQ(destroyed(), 6);
}

// A spare copy is taken again within a frame or two of a scene change, or not at all: one left
// for a second of frames goes, between frames, rather than sit beside the next scene's pictures.
TEST_F(CopiesTest, ASpareCopyNotTakenAgainGoesAfterASecond) {
    NotingRenderer r;
    Texture* a = picture("kept a while", 100, 50);
    ASSERT_TRUE(r.upload(a));
    const auto first = r.copyFor(a);
    r.textureReleased(a);
    for (long i = 0; i < CopyingRenderer::kSpareIdles; ++i) r.idle();
    EXPECT_FALSE(r.made[first].destroyed) << "still within its second";
    EXPECT_EQ(r.sparePixels(), 100 * 50);
    Texture* b = picture("takes it", 100, 50);
    ASSERT_TRUE(r.upload(b));
    EXPECT_EQ(r.copyFor(b), first) << "taken again within its second";
    r.textureReleased(b);
    r.idle();
    EXPECT_FALSE(r.made[first].destroyed) << "its second starts again when it is let go of again";
    for (long i = 0; i < CopyingRenderer::kSpareIdles; ++i) r.idle();
    EXPECT_TRUE(r.made[first].destroyed);
    EXPECT_EQ(r.sparePixels(), 0);
    // Frames alone (a host that never says when it is between frames) keep the pool as it was.
    Texture* c = picture("frames only", 100, 50);
    NotingRenderer framesOnly;
    ASSERT_TRUE(framesOnly.upload(c));
    const auto copy = framesOnly.copyFor(c);
    framesOnly.textureReleased(c);
    for (long i = 0; i < 3 * CopyingRenderer::kSpareIdles; ++i) framesOnly.startFrame();
    EXPECT_FALSE(framesOnly.made[copy].destroyed);
}

// Between frames the director has a screenful of copies made for the pictures on their way; a
// copy made between earlier frames and not filled yet does not take that room again, so each
// picture's copy is made between frames, none in a frame.
TEST_F(CopiesTest, EveryPictureOnItsWayGetsItsCopyBetweenFrames) {
    NotingRenderer r;
    Director& d = Director::instance();
    d.setRenderer(&r);
    for (int i = 0; i < 3; ++i) d.preload(picture("screen" + std::to_string(i), 1024, 768));
    for (int i = 1; i <= 3; ++i) {
        d.idle();
        EXPECT_EQ(r.makes, i) << "one screenful made between frames, after " << i;
    }
    d.idle();
    EXPECT_EQ(r.makes, 3) << "each made once";
    d.setRenderer(nullptr);
}

TEST_F(CopiesTest, ALostContextForgetsEveryCopyAndDestroysNone) {
    NotingRenderer r;
    Texture* a = picture("a", 16, 16);
    Texture* b = picture("b", 16, 64);
    ASSERT_TRUE(r.upload(a));
    EXPECT_FALSE(r.uploadRows(b, 0, 8));
    Texture* gone = picture("gone", 16, 16);
    ASSERT_TRUE(r.upload(gone));
    r.textureReleased(gone);
    r.forgetCopies();
    EXPECT_FALSE(r.hasCopy(a));
    EXPECT_FALSE(r.hasCopy(b));
    EXPECT_EQ(r.sparePixels(), 0);
    for (auto& m : r.made) EXPECT_FALSE(m.second.destroyed);
    // Made afresh: not the old copy, which went with the context.
    ASSERT_TRUE(r.upload(a));
    EXPECT_EQ(r.made.size(), 4u);
    r.made.clear();  // nothing of the old context may be destroyed at the end either
    r.forgetCopies();
}

// The context comes back: what the scene shows goes up again through the preloader, decoded
// again from its file since its pixels were freed once uploaded.
TEST_F(CopiesTest, AfterALostContextThePicturesInUseGoUpAgain) {
    writePng("shown.png", 32, 32);
    writePng("let_go.png", 32, 32);
    NotingRenderer r;
    r.setReleasePixels(true);
    Director& d = Director::instance();
    d.setRenderer(&r);
    Scene* scene = Scene::create();
    Sprite* shown = Sprite::create("shown.png");
    scene->addChild(shown);
    scene->addChild(Sprite::create("let_go.png"));
    d.runWithScene(scene);
    frames(1);
    Texture* tex = shown->getTexture();
    ASSERT_TRUE(r.hasCopy(tex));
    EXPECT_FALSE(tex->hasPixels());
    scene->removeChild(scene->getChildren().back());
    frames(1);
    r.forgetCopies();
    const std::size_t madeBefore = r.made.size();
    d.reloadTextures();
    // Whole before the next frame, and only the picture in use.
    EXPECT_TRUE(r.hasCopy(tex));
    EXPECT_EQ(r.made.size(), madeBefore + 1);
    EXPECT_EQ(d.preloadsPending(), 0u);
    d.setRenderer(nullptr);
}

TEST(CopyingRendererBlend, EveryRendererDrawsTheSameFewBlendModes) {
    struct Case {
        BlendFunc given, drawn;
    };
    const Case cases[] = {
        {{770, 771}, {770, 771}},  // alpha
        {{770, 1}, {770, 1}},      // additive
        {{1, 1}, {770, 1}},        // additive too
        {{774, 0}, {774, 0}},      // multiply
        {{0, 768}, {774, 0}},      // multiply, said the other way
        {{1, 771}, {1, 771}},      // premultiplied, as given
        {{772, 773}, {772, 773}},  // any known pair as given
        {{5, 6}, {770, 771}},      // not GL factors: alpha
        {{776, 1}, {770, 771}},
    };
    for (const Case& c : cases) {
        const BlendFunc got = CopyingRenderer::drawnFactors(c.given);
        EXPECT_EQ(got, c.drawn) << c.given.src << "/" << c.given.dst << " drawn as " << got.src << "/" << got.dst;
    }
}

}  // namespace
