#include "frost/director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include "frost/audio.h"
#include "frost/log.h"
#include "frost/particles.h"
#include "frost/ref.h"
#include "frost/scene.h"
#include "frost/texture.h"
#include "frost/trace.h"
#include "preloader.h"

namespace frost {

namespace {

// A node and everything under it.
void collectNodes(const Node* node, std::unordered_set<const void*>& out) {
    if (!node) return;
    out.insert(node);
    for (const Node* child : node->getChildren()) collectNodes(child, out);
}

}  // namespace

GLView* GLView::create(const std::string& name) {
    auto* v = new GLView;
    v->name_ = name;
    v->autorelease();
    return v;
}

GLView::ContextAttrs& GLView::attrs() {
    static ContextAttrs a;
    return a;
}

Director& Director::instance() {
    // Never destroyed: nodes released during exit still reach the scheduler and dispatcher.
    static Director* d = new Director;
    return *d;
}

Director::Director() : preloader_(std::make_unique<Preloader>()) {}
Director::~Director() = default;

void Director::setRenderer(Renderer* r) {
    if (r == renderer_) return;
    // What was on its way belonged to the old renderer.
    preloader_->clear();
    renderer_ = r;
}

void Director::preload(Texture* tex) {
    // A packed picture's pixels are its page's; one with nothing in it has nothing to load.
    if (tex && tex->page()) preloader_->want(tex->page(), renderer_);
}

void Director::reloadTextures() {
    // What was on its way went to the old copies.
    preloader_->clear();
    if (!renderer_) return;
    for (Texture* tex : TextureCache::instance().inUse()) preload(tex);
    preloader_->finishAll(renderer_);
}

void Director::setPictureDecoder(PictureDecoder* decoder) { preloader_->setBackgroundDecoder(decoder); }

std::size_t Director::preloadsPending() const { return preloader_->pending(); }
std::size_t Director::preloadPixelBytes() const {
    return preloader_->pixelsWaiting() + preloader_->pixelsToFree();
}
bool Director::preloadDecodersBusy() const { return preloader_->decodersBusy(); }
void Director::runInBackground(std::function<void()> task) { preloader_->runInBackground(std::move(task)); }
void Director::discardPixels(std::unique_ptr<Image> pixels) { preloader_->discard(std::move(pixels)); }

bool Director::isPictureReady(const Texture* tex) const {
    return !tex || !tex->page() || !preloader_->onItsWay(tex->page());
}

void Director::setGLView(GLView* v) {
    if (v == view_) return;
    if (v) v->retain();
    if (view_) view_->release();
    view_ = v;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("runWithScene: no scene");
        return;
    }
    if (running_) {
        replaceScene(scene, 0);
        return;
    }
    scene->retain();
    running_ = scene;
    TraceEvent("scene").str("name", scene->traceName()).num("fade", 0).emit();
    // The first scene shows in the coming frame: its pictures are made ready now.
    preloader_->finishAll(renderer_);
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) {
        log("replaceScene: no scene");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // The application ends after this frame: nothing may start on its way out.
    if (scene == running_ || ended_) return;
    if (outgoing_) finishFade();
    if (!(fadeSeconds > 0)) fadeSeconds = 0;
    scene->retain();
    Scene* old = running_;
    running_ = scene;
    events_.forgetTouches();
    TraceEvent("scene").str("name", scene->traceName()).num("fade", fadeSeconds).emit();
    if (fadeSeconds == 0) {
        // Gone at the end of this frame: the caller may be one of its handlers.
        old->cleanup();
        old->autorelease();
        return;
    }
    outgoing_ = old;
    fadeDuration_ = fadeSeconds;
    fadeElapsed_ = 0;
    fadeStartFrame_ = frames_;
}

void Director::finishFade() {
    if (!outgoing_) return;
    Scene* old = outgoing_;
    outgoing_ = nullptr;
    fadeElapsed_ = fadeDuration_ = 0;
    old->cleanup();
    old->autorelease();
    // The new scene was built (and said what it plays) in the frame the fade started.
    Audio::instance().releaseEffectsUnusedSince(fadeStartFrame_);
}

void Director::openOverlay(Scene* overlay) {
    if (!overlay || overlay == overlay_) return;
    closeOverlay();
    overlay->retain();
    overlay_ = overlay;
    events_.forgetTouches();
}

void Director::closeOverlay() {
    if (!overlay_) return;
    Scene* old = overlay_;
    overlay_ = nullptr;
    // Gone at the end of this frame: the caller may be one of its handlers.
    old->cleanup();
    old->autorelease();
}

void Director::end() {
    if (ended_) return;
    ended_ = true;
    TraceEvent("end").emit();
}

void Director::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    inputBeforeStop_ = input_.size();
}

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    // A touch cancelled on the way out still reaches the game; only what came later goes.
    if (input_.size() > inputBeforeStop_) input_.resize(inputBeforeStop_);
}

void Director::queueTouchBegan(int id, Vec2 p) { input_.push_back({Input::Began, id, p, KeyCode::Unknown}); }
void Director::queueTouchMoved(int id, Vec2 p) { input_.push_back({Input::Moved, id, p, KeyCode::Unknown}); }
void Director::queueTouchEnded(int id, Vec2 p) { input_.push_back({Input::Ended, id, p, KeyCode::Unknown}); }
void Director::queueTouchCancelled(int id, Vec2 p) {
    input_.push_back({Input::Cancelled, id, p, KeyCode::Unknown});
}
void Director::queueKeyPressed(KeyCode k) { input_.push_back({Input::KeyDown, 0, {}, k}); }
void Director::queueKeyReleased(KeyCode k) { input_.push_back({Input::KeyUp, 0, {}, k}); }

void Director::dispatch(const Input& in) {
    switch (in.kind) {
        case Input::Began: events_.dispatchTouchBegan(in.id, in.p); break;
        case Input::Moved: events_.dispatchTouchMoved(in.id, in.p); break;
        case Input::Ended: events_.dispatchTouchEnded(in.id, in.p); break;
        case Input::Cancelled: events_.dispatchTouchCancelled(in.id, in.p); break;
        case Input::KeyDown: events_.dispatchKeyPressed(in.key); break;
        case Input::KeyUp: events_.dispatchKeyReleased(in.key); break;
    }
}

namespace {

// Milliseconds since `from`, and `from` moved on to now.
double lap(std::chrono::steady_clock::time_point& from) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - from).count();
    from = now;
    return ms;
}

}  // namespace

void Director::mainLoop(float dt) {
    times_ = FrameTimes{};
    auto at = std::chrono::steady_clock::now();
    ++frames_;
    // On the fixed clock the time is the frame count, not a sum of floats.
    if (std::fabs(static_cast<double>(dt) - 1.0 / 60.0) < 1e-6)
        time_ = static_cast<double>(frames_) / 60.0;
    else
        time_ += dt;
    scheduler_.setFrame(frames_);
    actions_.setFrame(frames_);
    if (!animating_) return;  // background: nothing moves, input is held until startAnimation

    // Input queued since the last frame. A handler may start a fade: what is left is dropped.
    while (!input_.empty()) {
        const Input in = input_.front();
        input_.pop_front();
        if (outgoing_ && !overlay_) {
            events_.forgetTouches();
            continue;
        }
        dispatch(in);
    }
    times_.input = lap(at);

    // An overlay holds the world below it still, while its own timers and actions go on. One
    // opened by a timer or an action stops the rest of that frame; one that closes itself from a
    // timer of its own keeps the rest of that frame still too.
    const bool heldAfterInput = overlay_ != nullptr;
    const auto held = [&] { return heldAfterInput || overlay_ != nullptr; };
    std::unordered_set<const void*> overlayNodes;
    const auto inOverlay = [&](const void* target) { return overlayNodes.count(target) > 0; };
    if (held()) {
        collectNodes(overlay_, overlayNodes);
        scheduler_.update(dt, inOverlay);
    } else {
        scheduler_.update(dt);
    }
    times_.timers = lap(at);
    if (held()) {
        overlayNodes.clear();
        collectNodes(overlay_, overlayNodes);
        actions_.update(dt, [&](const Node* n) { return inOverlay(n); });
    } else {
        actions_.update(dt);
    }
    times_.actions = lap(at);
    if (!held()) ParticleSystem::updateAll(dt);
    times_.particles = lap(at);

    // Pictures on their way are uploaded a few a frame (during a fade, while the old scene still
    // shows); any that this frame draws are finished first.
    preloader_->step(renderer_, uploadBudgetSeconds_, uploadBudgetPixels_);
    times_.uploads = lap(at);
    buildDrawList(drawList_);
    times_.drawList = lap(at);
    preloader_->finish(renderer_, drawList_);
    times_.finish = lap(at);
    if (renderer_ && drawing_) renderer_->render(drawList_, getFrameSize());
    times_.render = lap(at);

    if (outgoing_ && !held() && frames_ > fadeStartFrame_) {
        fadeElapsed_ += dt;
        // Half a frame of slack, as for timers: a d-second fade ends after round(d * 60) frames.
        if (fadeElapsed_ + 0.5f * dt >= fadeDuration_) finishFade();
    }
    AutoreleasePool::instance().drain();
    // A purge asked for around a scene change also takes what the old scene held, once it is
    // gone; the memory freed goes back to the system off the game thread.
    if (!outgoing_ && TextureCache::instance().sweepPending() && renderer_) preloader_->trimMemory();
    preloader_->flush();
    times_.after = lap(at);
}

void Director::idle() {
    if (!renderer_) return;
    preloader_->prepareCopies(renderer_, kUploadBudgetPixels);
    renderer_->idle();
}

Size Director::getFrameSize() const {
    const float farX = visibleOrigin_.x + visibleSize_.width, farY = visibleOrigin_.y + visibleSize_.height;
    if (winSize_.width >= farX && winSize_.height >= farY) return winSize_;
    return {std::max(0.0f, farX), std::max(0.0f, farY)};
}

void Director::buildDrawList(DrawList& list) const {
    list.clear();
    // What lies wholly off the screen is left out of the list.
    const float x0 = std::min(0.0f, visibleOrigin_.x), y0 = std::min(0.0f, visibleOrigin_.y);
    const float x1 = std::max(visibleSize_.width, visibleOrigin_.x + visibleSize_.width);
    const float y1 = std::max(visibleSize_.height, visibleOrigin_.y + visibleSize_.height);
    list.setCullRect({x0, y0, x1 - x0, y1 - y0});
    buildScenes(list);
    if (overlay_) overlay_->visit(list, Affine{}, 255);
}

void Director::buildScenes(DrawList& list) const {
    if (!outgoing_) {
        if (running_) running_->visit(list, Affine{}, 255);
        return;
    }
    // Through black: the old scene darkens for the first half, the new one brightens for the second.
    const float t = fadeDuration_ > 0 ? std::min(1.0f, std::max(0.0f, fadeElapsed_ / fadeDuration_)) : 1.0f;
    float black;
    if (t < 0.5f) {
        outgoing_->visit(list, Affine{}, 255);
        black = t * 2.0f;
    } else {
        running_->visit(list, Affine{}, 255);
        black = (1.0f - t) * 2.0f;
    }
    const uint8_t a = static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, black)) * 255.0f));
    if (a == 0) return;
    const float x0 = visibleOrigin_.x, y0 = visibleOrigin_.y;
    const float x1 = x0 + visibleSize_.width, y1 = y0 + visibleSize_.height;
    Vertex q[4];
    q[0].x = x0; q[0].y = y1;
    q[1].x = x0; q[1].y = y0;
    q[2].x = x1; q[2].y = y1;
    q[3].x = x1; q[3].y = y0;
    for (Vertex& v : q) {
        v.r = v.g = v.b = 0;
        v.a = a;
    }
    list.addQuad(nullptr, BlendFunc::alpha(), q);
}

void Director::reset() {
    input_.clear();
    Scene* running = running_;
    Scene* outgoing = outgoing_;
    running_ = outgoing_ = nullptr;
    closeOverlay();
    fadeDuration_ = fadeElapsed_ = 0;
    fadeStartFrame_ = 0;
    if (outgoing) {
        outgoing->cleanup();
        outgoing->release();
    }
    if (running) {
        running->cleanup();
        running->release();
    }
    AutoreleasePool::instance().drain();
    scheduler_.unscheduleEverything();
    actions_.removeEverything();
    events_.removeAll();
    events_.setSingleTouch(false);
    preloader_->clear();
    TextureCache::instance().removeAll();
    ParticleSystem::forgetParsedFiles();
    drawList_.clear();
    frames_ = 0;
    time_ = 0;
    scheduler_.setFrame(0);
    actions_.setFrame(0);
    ended_ = false;
    animating_ = true;
}

static Application* g_app = nullptr;

Application::Application() { g_app = this; }
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}
Application* Application::instance() { return g_app; }

}  // namespace frost
