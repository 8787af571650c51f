// Pictures are ready before they are first drawn, what cannot be seen is not drawn, and what no
// node uses goes once a scene change is over.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#if defined(__linux__)
#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "../../engine/src/preloader.h"
#include "fixture.h"

namespace {

using namespace frost;
using frost_test::EngineTest;

// Keeps "copies" as a GPU renderer would and notes when each was made and what each frame drew.
class RecordingRenderer : public Renderer {
public:
    void render(const DrawList& list, Size) override {
        const auto f = Director::instance().frameCount();
        for (const DrawBatch& b : list.batches()) {
            if (!b.texture) continue;
            if (!copies.count(b.texture)) ++drawnWithoutCopy;
            if (!firstDrawn.count(b.texture->file())) firstDrawn[b.texture->file()] = f;
        }
        lastBatches = list.batches().size();
    }
    bool upload(const Texture* tex) override {
        copies.insert(tex);
        const auto f = Director::instance().frameCount();
        uploadedAt[tex->file()] = f;
        pixelsIn[f] += static_cast<long>(tex->width()) * tex->height();
        ++uploadsIn[f];
        EXPECT_TRUE(tex->hasPixels()) << tex->file() << " uploaded before it was decoded";
        return true;
    }
    bool uploadsInParts() const override { return parts; }
    bool makingCostsItsArea() const override { return parts; }
    bool uploadRows(const Texture* tex, int from, int to) override {
        if (!parts) return upload(tex);
        auto& got = rowsOf[tex->file()];
        EXPECT_EQ(from, got.empty() ? 0 : got.back().second) << tex->file() << ": rows left out or sent twice";
        got.emplace_back(from, to);
        const auto f = Director::instance().frameCount();
        pixelsIn[f] += static_cast<long>(tex->width()) * (to - from);
        if (from == 0) madeIn[f] += static_cast<long>(tex->width()) * tex->height();  // the texture is made
        ++uploadsIn[f];
        if (to < tex->height()) return false;
        copies.insert(tex);
        uploadedAt[tex->file()] = f;
        return true;
    }
    bool hasCopy(const Texture* tex) const override { return copies.count(tex) != 0; }
    void textureReleased(const Texture* tex) override {
        copies.erase(tex);
        released.insert(tex->file());
    }

    std::set<const Texture*> copies;
    std::map<std::string, unsigned long long> uploadedAt, firstDrawn;
    std::map<unsigned long long, long> pixelsIn, uploadsIn, madeIn;  // by frame
    bool parts = false;  // takes pictures a few rows at a time
    std::map<std::string, std::vector<std::pair<int, int>>> rowsOf;
    std::set<std::string> released;
    int drawnWithoutCopy = 0;
    std::size_t lastBatches = 0;
};

class PreloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Director::instance().setRenderer(&renderer_);
    }
    void TearDown() override {
        Director::instance().reset();
        Director::instance().setRenderer(nullptr);
        EngineTest::TearDown();
    }
    // A picture wanted, decoded by the workers and uploaded, frame by frame (a few seconds at most).
    Texture* decodedByTheWorkers(Preloader& preloader, const std::string& name) {
        writePng(name, 8, 8);
        Texture* tex = TextureCache::instance().addImage(name);
        preloader.want(tex, &renderer_);
        for (int i = 0; i < 5000 && !renderer_.hasCopy(tex); ++i) {
            preloader.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            preloader.step(&renderer_, 1.0, 1L << 30);
        }
        return tex;
    }
    Scene* sceneWith(const std::vector<std::string>& pictures) {
        Scene* scene = Scene::create();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            writePng(pictures[i], 16 + static_cast<int>(i), 16);
            Sprite* s = Sprite::create(pictures[i]);
            s->setPosition(100.0f + 40.0f * static_cast<float>(i), 100);
            scene->addChild(s);
        }
        return scene;
    }
    RecordingRenderer renderer_;
};

TEST_F(PreloadTest, TheFirstScenesPicturesAreUploadedBeforeItsFirstFrameAndTheirPixelsFreed) {
    Scene* scene = sceneWith({"a.png", "b.png", "c.png"});
    Director::instance().runWithScene(scene);
    for (const char* f : {"a.png", "b.png", "c.png"}) {
        ASSERT_TRUE(renderer_.uploadedAt.count(f)) << f;
        EXPECT_EQ(renderer_.uploadedAt[f], 0u) << f << " was not ready when the scene was built";
        EXPECT_FALSE(TextureCache::instance().find(f)->hasPixels()) << f << " kept its pixels after upload";
    }
    frames(2);
    EXPECT_EQ(renderer_.drawnWithoutCopy, 0);
    EXPECT_EQ(Director::instance().preloadsPending(), 0u);
}

// The new scene (and every frame of an animation it was given) is uploaded through the
// preloader before it is drawn, never by the renderer while drawing.
TEST_F(PreloadTest, ANewScenesPicturesAndAnimationFramesAreReadyBeforeItShows) {
    Director& d = Director::instance();
    d.runWithScene(sceneWith({"old.png"}));
    frames(3);
    Scene* next = sceneWith({"n1.png", "n2.png"});
    for (int i = 1; i <= 4; ++i) writePng("walk_" + std::to_string(i) + ".png", 16, 16);
    Animation* walk = Animation::create({"walk_1.png", "walk_2.png", "walk_3.png", "walk_4.png"}, 0.3f);
    next->getChildren()[1]->runAction(animate(walk));  // n2.png's sprite walks
    d.replaceScene(next, 1.0f);
    // Past the fade and the animation, and until the decoding threads are done (frames never
    // wait for them: a picture still being decoded shows a moment later).
    frames(120);
    for (int i = 0; i < 100000 && d.preloadsPending() > 0; ++i) frames(1);
    ASSERT_EQ(d.preloadsPending(), 0u);
    for (const char* f : {"n1.png", "walk_1.png", "walk_2.png", "walk_3.png", "walk_4.png"}) {
        ASSERT_TRUE(renderer_.uploadedAt.count(f)) << f;
        EXPECT_FALSE(TextureCache::instance().find(f)->hasPixels()) << f;
        if (renderer_.firstDrawn.count(f)) {
            EXPECT_LE(renderer_.uploadedAt[f], renderer_.firstDrawn[f]) << f;
        }
    }
    frames(1);
    EXPECT_TRUE(renderer_.firstDrawn.count("n1.png"));
    EXPECT_TRUE(renderer_.firstDrawn.count("walk_4.png"));  // the last frame stays
    EXPECT_EQ(renderer_.drawnWithoutCopy, 0);
    settle();
    EXPECT_EQ(d.preloadsPending(), 0u);
}

// At a fade, what the new scene does not draw when it first shows (a pop-up's pictures) is neither
// decoded nor copied until the fade ends and the old scene's copies go; something made visible
// meanwhile is wanted when it is first drawn, and goes up then.
TEST_F(PreloadTest, WhatANewSceneDoesNotDrawAtFirstWaitsForTheFadesEnd) {
    Director& d = Director::instance();
    d.runWithScene(sceneWith({"old.png"}));
    frames(3);
    Scene* next = sceneWith({"shown.png", "popup.png", "later.png"});
    next->getChildren()[1]->setVisible(false);
    next->getChildren()[2]->setVisible(false);
    d.replaceScene(next, 1.0f);
    EXPECT_EQ(d.preloadsHeldBack(), 2u);
    const auto start = d.frameCount();
    next->getChildren()[2]->setVisible(true);  // shown from the middle of the fade on
    while (d.isFading()) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(renderer_.uploadedAt.count("popup.png")) << "copied beside the old scene's, frame " << d.frameCount();
    }
    const auto end = d.frameCount();
    EXPECT_EQ(d.preloadsHeldBack(), 0u);
    settle();
    frames(1);
    ASSERT_TRUE(renderer_.uploadedAt.count("popup.png"));
    EXPECT_GE(renderer_.uploadedAt["popup.png"], end);
    ASSERT_TRUE(renderer_.firstDrawn.count("later.png")) << "shown during the fade, never drawn";
    EXPECT_GE(renderer_.firstDrawn["later.png"], start + 30) << "the new scene shows from the middle of its fade";
    EXPECT_LE(renderer_.uploadedAt["shown.png"], renderer_.firstDrawn["shown.png"]);
    EXPECT_FALSE(renderer_.firstDrawn.count("popup.png"));
    EXPECT_EQ(renderer_.drawnWithoutCopy, 0);
    EXPECT_EQ(d.preloadsPending(), 0u);
}

// As a fade starts, what the old scene did not draw in its last frame (a pop-up parked off the
// screen, a hidden one) lets go of its copy: the old scene takes no input while it fades out.
// What the new scene holds, hidden or not, keeps its copy; one the old scene draws again after
// all goes to the renderer without one, which makes it again from the file.
TEST_F(PreloadTest, WhatTheOldSceneDidNotDrawLetsGoOfItsCopyAsTheFadeStarts) {
    Director& d = Director::instance();
    Scene* old = sceneWith({"shown.png", "popup.png", "parked.png", "shared.png"});
    old->getChildren()[1]->setVisible(false);
    old->getChildren()[2]->setPosition(-5000, 0);
    old->getChildren()[3]->setVisible(false);
    d.runWithScene(old);
    frames(3);
    ASSERT_EQ(renderer_.copies.size(), 4u);
    Scene* next = Scene::create();
    Sprite* shared = Sprite::create("shared.png");
    shared->setVisible(false);
    next->addChild(shared);
    d.replaceScene(next, 1.0f);
    EXPECT_EQ(renderer_.released, (std::set<std::string>{"popup.png", "parked.png"}));
    EXPECT_TRUE(renderer_.hasCopy(TextureCache::instance().find("shared.png")));
    frames(5);
    EXPECT_EQ(renderer_.drawnWithoutCopy, 0);
    EXPECT_FALSE(renderer_.firstDrawn.count("parked.png"));
    // The parked one comes back into view while the old scene fades out: drawn at once.
    old->getChildren()[2]->setPosition(200, 200);
    frames(1);
    EXPECT_EQ(renderer_.drawnWithoutCopy, 1);
    EXPECT_EQ(renderer_.firstDrawn["parked.png"], d.frameCount());
    frames(60);
    settle();
    EXPECT_FALSE(d.isFading());
    EXPECT_TRUE(renderer_.hasCopy(TextureCache::instance().find("shared.png")));
    EXPECT_EQ(d.preloadsPending(), 0u);
}

// However far the decoding is ahead, a frame uploads at most its budget of pixels (a picture
// bigger than that alone), and what is drawn waits for its own turn rather than being
// uploaded inside the frame: a short fade shows the scene before all of it is ready.
class PreloadBudgetTest : public PreloadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PreloadBudgetTest, AFrameUploadsNoMoreThanItsBudget) {
    renderer_.parts = GetParam();
    Director& d = Director::instance();
    d.runWithScene(sceneWith({"old.png"}));
    frames(3);
    Scene* next = Scene::create();
    auto add = [&](const std::string& file, int w, int h, float x) {
        writePng(file, w, h);
        Sprite* s = Sprite::create(file);
        s->setPosition(x, 300);
        next->addChild(s);
    };
    add("huge.png", 1100, 800, 500);  // more than a frame's budget by itself
    for (int i = 0; i < 6; ++i) add("half" + std::to_string(i) + ".png", 600, 600, 100.0f + 60 * i);
    for (int i = 0; i < 4; ++i) add("small" + std::to_string(i) + ".png", 100, 100, 50.0f + 100 * i);
    d.replaceScene(next, 0.1f);
    frames(1);  // hands the pictures to the decoding threads
    // Gives them time to get well ahead of the uploads, as they are in the game; the frames
    // below then have more ready than a frame may take.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frames(30);
    settle();
    ASSERT_EQ(d.preloadsPending(), 0u);
    // Taken in parts, a frame keeps to its budget, making a texture (which clears all of it)
    // counting as its whole area; taken whole, a bigger picture goes alone. Either way the
    // frame's first picture always moves on.
    for (const auto& [frame, pixels] : renderer_.pixelsIn) {
        const long made = renderer_.madeIn[frame];
        EXPECT_TRUE(pixels + made <= Director::kUploadBudgetPixels || renderer_.uploadsIn[frame] == 1)
            << "frame " << frame << " uploaded " << renderer_.uploadsIn[frame] << " pictures, " << pixels
            << " pixels, and made textures of " << made;
    }
    ASSERT_TRUE(renderer_.uploadedAt.count("huge.png"));
    if (renderer_.parts) {
        const auto& rows = renderer_.rowsOf["huge.png"];
        ASSERT_GE(rows.size(), 2u) << "the big picture went up in one go";
        EXPECT_EQ(rows.back().second, 800);
    }
    EXPECT_EQ(renderer_.drawnWithoutCopy, 0);
    frames(1);
    EXPECT_TRUE(renderer_.firstDrawn.count("half5.png"));
    EXPECT_LE(renderer_.uploadedAt["huge.png"], renderer_.firstDrawn["huge.png"]);
}

INSTANTIATE_TEST_SUITE_P(WholeOrInParts, PreloadBudgetTest, ::testing::Bool());

// A purge before a scene change drops what no node uses at once, and what the old scene held
// once the fade has ended and the old scene is gone; the trace shows the one purge.
TEST_F(PreloadTest, APurgeAlsoTakesTheOldScenesPicturesAfterTheFade) {
    Director& d = Director::instance();
    d.runWithScene(sceneWith({"old.png"}));
    writePng("stray.png", 8, 8);
    TextureCache::instance().addImage("stray.png");
    frames(2);
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().find("stray.png"), nullptr);
    d.replaceScene(sceneWith({"new.png"}), 0.5f);
    frames(10);
    EXPECT_NE(TextureCache::instance().find("old.png"), nullptr) << "dropped while the old scene still shows";
    frames(30);
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(TextureCache::instance().find("old.png"), nullptr);
    EXPECT_NE(TextureCache::instance().find("new.png"), nullptr);
    EXPECT_TRUE(renderer_.released.count("old.png"));  // its copy went with it
    EXPECT_EQ(events("purge").size(), 1u);
}

// Quads that cannot be seen are left out and do not split a run of one picture.
TEST_F(PreloadTest, WhatCannotBeSeenIsNotDrawn) {
    Director& d = Director::instance();
    writePng("p.png", 20, 20);
    writePng("q.png", 20, 20);
    Scene* scene = Scene::create();
    auto add = [&](const char* file, float x, float y) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    };
    add("p.png", 100, 100);
    add("q.png", 10000, 10000);            // parked far away
    add("q.png", 300, 2000);               // above the screen
    add("q.png", 300, 300)->setScale(0);   // squashed
    add("q.png", 300, 300)->setOpacity(0); // transparent
    Sprite* parent = add("q.png", 400, 400);
    parent->setScaleY(0);                  // and its child with it
    Sprite* child = Sprite::create("p.png");
    parent->addChild(child);
    add("p.png", -5, 200);                 // partly on screen: drawn
    d.runWithScene(scene);
    frames(1);
    const DrawList& list = d.lastDrawList();
    EXPECT_EQ(list.quadCount(), 2u);
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(renderer_.lastBatches, 1u);
    EXPECT_EQ(list.culledCount(), 2u);  // the transparent and squashed subtrees are not even visited
}

// Each particle file is read once and kept by name until the engine is reset.
TEST_F(PreloadTest, AParticleFileIsReadOnceAndKeptByName) {
    auto plist = [](int max) {
        return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(max) +
               "</integer><key>duration</key><real>0.5</real></dict></plist>";
    };
    writeFile("burst.plist", plist(7));
    ParticleSystem* a = ParticleSystem::create("burst.plist");
    writeFile("burst.plist", plist(9));
    ParticleSystem* b = ParticleSystem::create("burst.plist");
    EXPECT_EQ(a->config().maxParticles, 7);
    EXPECT_EQ(b->config().maxParticles, 7);
    Director::instance().reset();
    EXPECT_EQ(ParticleSystem::create("burst.plist")->config().maxParticles, 9);
    // A file that cannot be read is not kept: each try says so.
    ParticleSystem::create("none.plist");
    ParticleSystem::create("none.plist");
    EXPECT_EQ(events("missing_asset").size(), 2u);
}

// A decoder the test can hold up on the decoding threads; on the thread playing the game
// thread it decodes at once.
class HeldDecoder {
public:
    Preloader::Decoder decoder() {
        return [this](const std::string& path, Image& out, std::string* why) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (std::this_thread::get_id() == gameThread_) {
                ++here_;
            } else {
                ++onWorkers_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }
            lock.unlock();
            return loadPng(path, out, why);
        };
    }
    // Runs `f` on a thread of its own as the game thread; false if it did not end in time
    // (it was left waiting for a held worker; it ends once they are let go, and `unblock` run).
    template <class F>
    bool asTheGameThread(F f, const std::function<void()>& unblock = nullptr) {
        auto done = std::async(std::launch::async, [&] {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                gameThread_ = std::this_thread::get_id();
            }
            f();
        });
        const bool inTime = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!inTime) release();
        if (!inTime && unblock) unblock();
        done.wait();
        return inTime;
    }
    // Until `n` decodings are held on the workers. Work that a worker's lock kept from being
    // handed over goes at a later flush, as in the next frame.
    void waitForWorkers(int n, Preloader& preloader) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (onWorkers_ < n) {
            lock.unlock();
            preloader.flush();
            lock.lock();
            changed_.wait_for(lock, std::chrono::milliseconds(5), [&] { return onWorkers_ >= n; });
        }
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int here() const { return here_; }

private:
    std::thread::id gameThread_;  // none until asTheGameThread
    std::mutex mutex_;
    std::condition_variable changed_;
    int onWorkers_ = 0, here_ = 0;
    bool released_ = false;
};

// A picture needed now whose decoding thread does not get to run (all cores busy) is decoded
// on the game thread after a short wait; the worker's late result is thrown away, and forgetting
// the work never waits for a worker either.
TEST_F(PreloadTest, APictureNeededNowDoesNotWaitForAWorkerThatCannotRun) {
    HeldDecoder held;
    auto preloader = std::make_unique<Preloader>();
    preloader->setDecoder(held.decoder());
    writePng("needed.png", 20, 10);
    Texture* needed = TextureCache::instance().addImage("needed.png");
    preloader->want(needed, &renderer_);
    preloader->flush();
    held.waitForWorkers(1, *preloader);
    EXPECT_TRUE(held.asTheGameThread([&] { preloader->finishAll(&renderer_); })) << "it waited for the worker";
    EXPECT_EQ(held.here(), 1) << "the game thread did not decode it itself";
    EXPECT_TRUE(renderer_.hasCopy(needed));
    EXPECT_EQ(preloader->pending(), 0u);

    writePng("later.png", 12, 12);
    Texture* later = TextureCache::instance().addImage("later.png");
    preloader->want(later, &renderer_);
    preloader->flush();
    // A second worker takes it (there is one where the machine has three cores or more).
    if (std::thread::hardware_concurrency() >= 3) held.waitForWorkers(2, *preloader);
    EXPECT_TRUE(held.asTheGameThread([&] { preloader->clear(); })) << "clearing waited for a decoding thread";
    held.release();
    EXPECT_EQ(preloader->pending(), 0u);
    preloader.reset();  // joins the workers once they are done with the jobs they held
    EXPECT_FALSE(renderer_.hasCopy(later));
}

}  // namespace

namespace frost {
// Holds the decoding threads' lock, as a worker does that the scheduler put aside inside it.
struct PreloaderProbe {
    // Out of the analysis' sight: taken in one call and given back in another.
    static void hold(Preloader& p) NO_THREAD_SAFETY_ANALYSIS { p.mutex_.lock(); }
    static void letGo(Preloader& p) NO_THREAD_SAFETY_ANALYSIS { p.mutex_.unlock(); }
    // Whether the workers have decoded every picture wanted (game thread).
    static bool allDecoded(const Preloader& p) {
        for (const auto& [tex, job] : p.jobs_)
            if (!p.decoded(*job)) return false;
        return true;
    }
};
}  // namespace frost

namespace {

// With every picture decoded ahead, a frame takes as many as its budget of pixels holds, and
// no more: a renderer that makes each copy whole counts the making too. Small pictures all go
// in one frame, not one a frame after the fade. Stepped here, with the decoding done first, so
// the decoders' pace plays no part.
TEST_F(PreloadTest, AFrameTakesAsManyDecodedPicturesAsItsBudgetHolds) {
    struct Case {
        bool parts;
        long budget;
        std::vector<std::size_t> perFrame;  // pictures whole after each step
    };
    // Eight pictures of 100x100 (10 000 pixels, as many again to make in parts).
    const std::vector<Case> cases = {
        {true, Director::kUploadBudgetPixels, {8}},
        {false, Director::kUploadBudgetPixels, {8}},
        {true, 45000, {2, 2, 2, 2}},  // made and filled: 20 000 each
        {false, 45000, {4, 4}},       // filled only: 10 000 each
        {true, 40000, {2, 2, 2, 2}},  // exactly two
        {false, 10000, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.parts ? "in parts" : "whole") << ", budget " << c.budget);
        renderer_.parts = c.parts;
        renderer_.copies.clear();
        renderer_.rowsOf.clear();
        Preloader preloader;
        std::vector<Texture*> pics;
        for (int i = 0; i < 8; ++i) {
            const std::string name = "even" + std::to_string(round) + "_" + std::to_string(i) + ".png";
            writePng(name, 100, 100);
            pics.push_back(TextureCache::instance().addImage(name));
            preloader.want(pics.back(), &renderer_);
        }
        ++round;
        // Until the workers have decoded them all (handed over again if a worker held the lock).
        for (int i = 0; i < 20000 && !PreloaderProbe::allDecoded(preloader); ++i) {
            preloader.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(PreloaderProbe::allDecoded(preloader));
        std::vector<std::size_t> got;
        for (int frame = 0; frame < 20 && preloader.pending() > 0; ++frame) {
            const std::size_t before = renderer_.copies.size();
            preloader.step(&renderer_, 60.0, c.budget);  // time is no limit here
            got.push_back(renderer_.copies.size() - before);
        }
        EXPECT_EQ(got, c.perFrame);
        for (Texture* t : pics) {
            EXPECT_TRUE(renderer_.hasCopy(t)) << t->file();
            if (c.parts) {
                EXPECT_EQ(renderer_.rowsOf[t->file()].size(), 1u) << t->file() << " went up in parts";
            }
        }
    }
}

// A decoding thread in the idle class can be put aside for a long while with the workers' lock
// held. The game thread never waits for it: work it hands over waits for a later frame, a
// picture needed now is decoded here, and the rest (sounds, freeing pixels, forgetting) goes on.
TEST_F(PreloadTest, TheGameThreadNeverWaitsForTheWorkersLock) {
    HeldDecoder held;
    held.release();  // workers decode at once; the decoder counts what the game thread decodes
    Preloader preloader;
    preloader.setDecoder(held.decoder());
    // The workers start and decode a first picture (handed over by a later frame if one held
    // the lock).
    Texture* first = decodedByTheWorkers(preloader, "first.png");
    ASSERT_TRUE(renderer_.hasCopy(first));
    ASSERT_EQ(held.here(), 0);
    std::vector<Texture*> pics;
    for (int i = 0; i < 4; ++i) {
        writePng("p" + std::to_string(i) + ".png", 16, 16);
        pics.push_back(TextureCache::instance().addImage("p" + std::to_string(i) + ".png"));
    }
    std::atomic<int> ran{0};
    PreloaderProbe::hold(preloader);
    const bool inTime = held.asTheGameThread([&] {
        for (Texture* t : pics) preloader.want(t, &renderer_);
        preloader.runInBackground([&] { ++ran; });
        auto pixels = std::make_unique<Image>();
        pixels->rgba.resize(1 << 20);
        preloader.discard(std::move(pixels));
        preloader.trimMemory();
        preloader.flush();
        preloader.finishAll(&renderer_);
    }, [&] { PreloaderProbe::letGo(preloader); });
    EXPECT_TRUE(inTime) << "the game thread waited for the lock a worker held";
    EXPECT_EQ(held.here(), 4) << "the pictures needed now were decoded by the game thread";
    for (Texture* t : pics) EXPECT_TRUE(renderer_.hasCopy(t)) << t->file();
    EXPECT_EQ(ran, 0) << "the lock was held: the task could not have been handed over";
    if (inTime) PreloaderProbe::letGo(preloader);
    // The next frame hands it over.
    preloader.flush();
    for (int i = 0; i < 5000 && ran == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ran, 1);
}

// Workers that get no core leave what they are to free waiting; past a bound the game thread
// frees it itself, so memory does not grow while they wait.
TEST_F(PreloadTest, PixelsToFreeWaitForTheWorkersOnlyUpToABound) {
    HeldDecoder held;
    held.release();
    Preloader preloader;
    preloader.setDecoder(held.decoder());
    ASSERT_TRUE(renderer_.hasCopy(decodedByTheWorkers(preloader, "start.png"))) << "the workers run";
    PreloaderProbe::hold(preloader);  // as a worker put aside with the lock would
    const std::size_t page = 4u << 20;
    for (int i = 0; i < 5; ++i) {
        auto pixels = std::make_unique<Image>();
        pixels->rgba.resize(page);
        preloader.discard(std::move(pixels));
        preloader.flush();
    }
    EXPECT_EQ(preloader.pixelsToFree(), 2 * page) << "two wait for the workers, the rest were freed here";
    PreloaderProbe::letGo(preloader);
    for (int i = 0; i < 5000 && preloader.pixelsToFree() > 0; ++i) {
        preloader.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(preloader.pixelsToFree(), 0u);
}

// A scene change's peak of memory is the decoding: a picture going up still counts against what
// the workers may decode ahead until its copy is whole. The room is a page being decoded beside
// one going up: with two pages decoded, a third waits until the first is up.
TEST_F(PreloadTest, PixelsGoingUpStillCountAgainstTheDecodingAhead) {
    std::atomic<int> decoded{0}, frame{0}, thirdFrom{-1};
    Preloader preloader;
    preloader.setDecoder([&](const std::string& path, Image& out, std::string* why) {
        if (path.find("page_c") != std::string::npos) thirdFrom = frame.load();
        const bool ok = loadPng(path, out, why);
        ++decoded;
        return ok;
    });
    renderer_.parts = true;
    std::vector<Texture*> pages;
    for (const char* name : {"page_a.png", "page_b.png", "page_c.png"}) {
        writePng(name, 1024, 1024);
        pages.push_back(TextureCache::instance().addImage(name));
        preloader.want(pages.back(), &renderer_);
    }
    for (int i = 0; i < 5000 && decoded < 2; ++i) {
        preloader.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(decoded, 2);
    // A strip of the first a frame, with time between frames for the workers to decode more.
    const long strip = 1024L * 64;
    int firstWhole = -1;
    for (int i = 0; i < 5000 && !renderer_.hasCopy(pages[2]); ++i) {
        frame = i;
        preloader.step(&renderer_, 1.0, strip);
        if (firstWhole < 0 && renderer_.hasCopy(pages[0])) firstWhole = i;
        std::this_thread::sleep_for(std::chrono::milliseconds(firstWhole < 0 ? 30 : 1));
    }
    ASSERT_TRUE(renderer_.hasCopy(pages[2]));
    EXPECT_GE(firstWhole, 15) << "a strip a frame";
    EXPECT_GE(thirdFrom, firstWhole) << "the third was decoded while the first was still going up";
}

// What a bench waits on: busy from when the work is handed over until the decoding is done.
TEST_F(PreloadTest, TheDecodersSayWhenTheyAreAtWork) {
    HeldDecoder held;
    Preloader preloader;
    preloader.setDecoder(held.decoder());
    writePng("busy.png", 8, 8);
    preloader.want(TextureCache::instance().addImage("busy.png"), &renderer_);
    EXPECT_FALSE(preloader.decodersBusy()) << "nothing handed over yet";
    preloader.flush();
    held.waitForWorkers(1, preloader);
    EXPECT_TRUE(preloader.decodersBusy());
    held.release();
    for (int i = 0; i < 5000 && preloader.decodersBusy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(preloader.decodersBusy());
    EXPECT_EQ(preloader.pending(), 1u) << "decoded, still to upload";
}

#if defined(__linux__)
// Threads of this process in the idle scheduling class.
int idleThreads() {
    int n = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.' && sched_getscheduler(std::atoi(e->d_name)) == SCHED_IDLE) ++n;
    closedir(dir);
    return n;
}

// The decoding threads give way to every other thread (a software GL driver draws the present
// on a thread per core); the game thread keeps its own priority.
TEST_F(PreloadTest, DecodingThreadsGiveWayAndTheGameThreadDoesNot) {
    const int before = idleThreads();
    ASSERT_GE(before, 0);
    {
        Preloader preloader;
        writePng("p.png", 8, 8);
        preloader.want(TextureCache::instance().addImage("p.png"), &renderer_);
        preloader.finishAll(&renderer_);
        // The workers lower themselves as they start; give them the moment that takes.
        for (int i = 0; i < 2000 && idleThreads() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GT(idleThreads(), before);
        EXPECT_EQ(sched_getscheduler(static_cast<pid_t>(syscall(SYS_gettid))), SCHED_OTHER);
    }
    EXPECT_EQ(idleThreads(), before);
}
#endif

}  // namespace
