// Timed actions and the action manager.
#include "frost/action.h"

#include <algorithm>
#include <cmath>

#include "frost/director.h"
#include "frost/node.h"
#include "frost/sprite.h"

namespace frost {

namespace {

// Durations and steps come as floats (0.1f is not 0.1, 1/60f is not 1/60): a step that lands
// within this of the end is the end, and leaves nothing over for what comes next.
double tolerance(float duration) { return 1e-6 * (1.0 + std::min(duration, 1e6f)); }
// Six steps of 0.1f add up to about 0.60000001, a hair short of 0.6f at about 0.60000002. The gap
// is far below the tolerance, so the sixth step ends the action and no extra frame is needed.
bool reachedEnd(double elapsed, float duration) { return elapsed + tolerance(duration) >= duration; }
// An excess within the tolerance counts as exactly zero, so rounding dust isn't passed on as time
// to the next part or round. The repeats rely on this when they test whether anything is left.
double overshoot(double elapsed, float duration) {
    double over = elapsed - duration;
    return over > tolerance(duration) ? over : 0.0;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// A composite or repeat may finish many zero-length parts in one step; this bounds the work.
constexpr int kMaxLoopsPerStep = 100000;

}  // namespace

// ---------------------------------------------------------------- FiniteAction

void FiniteAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Clearing the progress here is what lets one object run many times: the repeats call this
    // again on the same inner action after each round.
    elapsed_ = 0;
    leftover_ = 0;
    done_ = false;
}

// Advances the clock, then hands update() the fraction done. With duration 0.5, 0.4 elapsed and a
// step of 0.15, the action ends, leaves 0.05 over and gets update(1). A negative dt adds nothing,
// and a zero-length action ends on its first step even when dt is 0.
void FiniteAction::step(float dt) {
    if (done_) return;
    if (dt > 0) elapsed_ += dt;
    if (duration_ <= 0 || reachedEnd(elapsed_, duration_)) {
        // Set before update(), which may run a call-back: a step made from inside it then returns
        // at once instead of running the end twice.
        done_ = true;
        leftover_ = overshoot(elapsed_, duration_);
        update(1.0f);
    } else {
        update(static_cast<float>(elapsed_ / duration_));
    }
}

bool FiniteAction::isDone() const { return done_; }

// ---------------------------------------------------------------- Animation

Animation* Animation::create(const std::vector<std::string>& files, float delay) {
    return makeAutoreleased<Animation>(files, delay);
}

// Loads one texture per file name, so frames_ and files_ keep the same length and order, and an
// index into one is valid for the other. Each texture is retained here and released in the
// destructor or by the next init(). A negative delay becomes 0.
bool Animation::init(const std::vector<std::string>& files, float delay) {
    files_ = files;
    delay_ = delay > 0 ? delay : 0;
    for (Texture* t : frames_) t->release();
    frames_.clear();
    for (const std::string& f : files_) {
        Texture* t = TextureCache::instance().addImage(f);
        t->retain();
        frames_.push_back(t);
        Director::instance().preload(t);
    }
    return true;
}

Animation::~Animation() {
    for (Texture* t : frames_) t->release();
}

// ---------------------------------------------------------------- interval actions

namespace {

// Moves along a straight line from where the node stands at the start. Each update sets the
// position from the start point and not from the last step, so errors don't add up, but two moves
// running on one node overwrite each other.
class MoveAction : public FiniteAction {
public:
    MoveAction(float d, Vec2 v, bool relative) : FiniteAction(d), v_(v), relative_(relative) {}
    // The start point is read here and not in the constructor, so a repeated relative move goes on
    // from where the last round ended: moving by (10, 0) three times from x = 0 ends at x = 30.
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        if (!t) return;
        start_ = t->getPosition();
        end_ = relative_ ? start_ + v_ : v_;
    }
    void update(float t) override {
        if (!target_) return;
        // The last step sets the stored end itself, because start plus difference can miss it
        // slightly in float arithmetic.
        target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
    }
    // Copies what was asked for, not the progress: the clone has no start or end point until it is
    // started itself.
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<MoveAction>(duration_, v_, relative_);
    }

private:
    Vec2 v_, start_, end_;
    bool relative_;
};

// A straight move with parabolic hops added to y.
class JumpAction : public FiniteAction {
public:
    JumpAction(float d, Vec2 v, float height, int jumps, bool relative)
        : FiniteAction(d), v_(v), height_(height), jumps_(jumps), relative_(relative) {}
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        if (!t) return;
        start_ = t->getPosition();
        delta_ = relative_ ? v_ : v_ - start_;
    }
    void update(float t) override {
        if (!target_) return;
        // The landing leaves the hop out altogether, so the node comes down exactly on the end
        // point.
        if (t >= 1) {
            target_->setPosition(start_ + delta_);
            return;
        }
        float hop = 0;
        if (jumps_ > 0) {
            // The fraction within the current hop. With 2 jumps and height 40, t = 0.25 gives 0.5
            // and the full 40 points, and t = 0.5 gives 0, the touchdown between the hops. The
            // factor 4 makes the peak equal to height_, since frac * (1 - frac) is at most 0.25.
            // With no jumps the path is a plain line.
            float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
            hop = height_ * 4 * frac * (1 - frac);
        }
        target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + hop);
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<JumpAction>(duration_, v_, height_, jumps_, relative_);
    }

private:
    Vec2 v_, start_, delta_;
    float height_;
    int jumps_;
    bool relative_;
};

// The relative form multiplies the scale found at the start: a node at 2 scaled by 1.5 ends at 3.
// The two axes are worked out separately.
class ScaleAction : public FiniteAction {
public:
    ScaleAction(float d, float sx, float sy, bool relative)
        : FiniteAction(d), sx_(sx), sy_(sy), relative_(relative) {}
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        if (!t) return;
        startX_ = t->getScaleX();
        startY_ = t->getScaleY();
        endX_ = relative_ ? startX_ * sx_ : sx_;
        endY_ = relative_ ? startY_ * sy_ : sy_;
    }
    void update(float t) override {
        if (!target_) return;
        if (t >= 1)
            target_->setScale(endX_, endY_);
        else
            target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<ScaleAction>(duration_, sx_, sy_, relative_);
    }

private:
    float sx_, sy_, startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
    bool relative_;
};

// The relative form keeps the whole angle, so a turn by 720 really goes round twice; the absolute
// form never turns more than half a circle.
class RotateAction : public FiniteAction {
public:
    RotateAction(float d, float deg, bool relative) : FiniteAction(d), deg_(deg), relative_(relative) {}
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        if (!t) return;
        start_ = t->getRotation();
        if (relative_) {
            diff_ = deg_;
            end_ = start_ + deg_;
        } else {
            // The short way round; the last step lands on the asked angle itself.
            diff_ = std::fmod(deg_ - start_, 360.0f);
            // fmod keeps the sign of its first argument, so the difference lies between -360 and
            // 360 and both corrections are needed. From 350 to 10 it is -340, which becomes +20:
            // the node turns through 360 up to nearly 370, and the last step sets 10.
            if (diff_ > 180) diff_ -= 360;
            if (diff_ < -180) diff_ += 360;
            end_ = deg_;
        }
    }
    void update(float t) override {
        if (!target_) return;
        target_->setRotation(t >= 1 ? end_ : start_ + diff_ * t);
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<RotateAction>(duration_, deg_, relative_);
    }

private:
    float deg_, start_ = 0, diff_ = 0, end_ = 0;
    bool relative_;
};

// Fades from the opacity the node has at the start, so a fade in does not begin at 0 by itself: on
// a node that is already opaque it changes nothing.
class FadeAction : public FiniteAction {
public:
    FadeAction(float d, uint8_t to) : FiniteAction(d), to_(to) {}
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        if (t) from_ = t->getOpacity();
    }
    void update(float t) override {
        if (!target_) return;
        if (t >= 1) {
            target_->setOpacity(to_);
            return;
        }
        float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
        // Rounds to the nearest step instead of cutting off: halfway from 255 to 0 is 127.5, which
        // becomes 128. The clamp keeps the value in range for the narrowing cast.
        target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<FadeAction>(duration_, to_);
    }

private:
    uint8_t to_, from_ = 255;
};

class BlinkAction : public FiniteAction {
public:
    BlinkAction(float d, int count) : FiniteAction(d), count_(count) {}
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        if (t) original_ = t->isVisible();
    }
    void update(float t) override {
        if (!target_) return;
        // The end restores the visibility found at the start, so a hidden node is hidden again
        // after blinking. Testing the count here also keeps the division below from dividing by
        // zero.
        if (t >= 1 || count_ <= 0) {
            target_->setVisible(original_);
            return;
        }
        // Each blink: hidden for the first half of its slice, shown for the second.
        float slice = 1.0f / static_cast<float>(count_);
        // With 2 blinks a slice is 0.5: t = 0.6 is 0.1 into the second slice and hidden, t = 0.8
        // is 0.3 into it and shown.
        float m = std::fmod(t, slice);
        target_->setVisible(m > slice / 2);
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<BlinkAction>(duration_, count_);
    }

private:
    int count_;
    bool original_ = true;
};

class WaitAction : public FiniteAction {
public:
    explicit WaitAction(float d) : FiniteAction(d) {}
    void update(float) override {}
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<WaitAction>(duration_);
    }
};

// Has no length, so FiniteAction::step() calls update() once, on the first step after each start.
class VisibilityAction : public FiniteAction {
public:
    explicit VisibilityAction(bool show) : FiniteAction(0), show_(show) {}
    void update(float) override {
        if (target_) target_->setVisible(show_);
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<VisibilityAction>(show_);
    }

private:
    bool show_;
};

// Calls the function once per start, on the first step. A clone copies the function object,
// including whatever it captured by value.
class CallBackAction : public FiniteAction {
public:
    explicit CallBackAction(std::function<void(Node*)> fn) : FiniteAction(0), fn_(std::move(fn)) {}
    void update(float) override {
        if (target_ && fn_) fn_(target_);
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<CallBackAction>(fn_);
    }

private:
    std::function<void(Node*)> fn_;
};

// Shows the pictures of an Animation in turn on a sprite. It holds its own reference to the
// animation, taken in the constructor and given back in the destructor, and each clone takes
// another.
class AnimateAction : public FiniteAction {
public:
    explicit AnimateAction(Animation* a) : FiniteAction(a ? a->duration() : 0), animation_(a) {
        if (animation_) animation_->retain();
    }
    ~AnimateAction() override {
        if (animation_) animation_->release();
    }
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        // A target that isn't a Sprite gives null here; the action then still takes its full time
        // but shows nothing.
        sprite_ = dynamic_cast<Sprite*>(t);
        // No picture has the index -1, so the first update after each start sets the texture even
        // if the last run ended on that same picture.
        shown_ = -1;
    }
    void stop() override {
        sprite_ = nullptr;
        FiniteAction::stop();
    }
    void update(float t) override {
        if (!sprite_ || !animation_) return;
        const auto& files = animation_->files();
        if (files.empty()) return;
        const int n = static_cast<int>(files.size());
        // Picture i from i * delay on; the small bias keeps a step that lands on a boundary
        // from showing the previous picture because of rounding.
        int i = t >= 1 ? n - 1 : static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-4f));
        // The bias can push the index one too far just before the end: with 4 pictures, t =
        // 0.99999 gives about 4.00006, so 4 is brought back to 3.
        i = std::clamp(i, 0, n - 1);
        if (i == shown_) return;
        shown_ = i;
        sprite_->setTexture(animation_->frame(static_cast<std::size_t>(i)));
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<AnimateAction>(animation_);
    }

private:
    Animation* animation_;  // retained
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

// ---------------------------------------------------------------- composites

// What sequence and spawn share: their parts, a copy of them, and update() as stepping forward.
template <class Self>
class CompositeAction : public FiniteAction {
public:
    // Takes the parts by reference so that the duration, worked out from them in the same call,
    // is read before they move.
    CompositeAction(float duration, std::vector<ActionPtr>&& parts)
        : FiniteAction(duration), parts_(std::move(parts)) {}
    // Jumps to fraction t of the whole (only forward).
    void update(float t) override {
        // Turns a fraction of the whole into the time still missing: with duration 2, 0.5 elapsed
        // and t = 0.75 it steps by 1.0. A target already passed gives a step of 0. The subclasses'
        // step() must not call update(), or the two would call each other.
        double want = static_cast<double>(t) * duration_ - elapsed_;
        step(static_cast<float>(std::max(0.0, want)));
    }
    // Clones each part in order and builds a new composite from them, which works out its duration
    // again. Self therefore needs a constructor that takes just the parts.
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        std::vector<ActionPtr> copy;
        copy.reserve(parts_.size());
        for (const auto& p : parts_) copy.push_back(p->cloneFinite());
        return std::make_unique<Self>(std::move(copy));
    }

protected:
    std::vector<ActionPtr> parts_;
};

// Runs its parts one after another. A part is started only when its turn comes, so it reads the
// position, scale or opacity that the parts before it left behind.
class SequenceAction : public CompositeAction<SequenceAction> {
public:
    explicit SequenceAction(std::vector<ActionPtr> parts)
        : CompositeAction(totalDuration(parts), std::move(parts)) {}
    // Adds up in double so that float rounding doesn't build up over many parts. The sum is what
    // update() scales by; step() ends when the last part is done, whatever the sum says.
    static float totalDuration(const std::vector<ActionPtr>& parts) {
        double d = 0;
        for (const auto& p : parts) d += p->getDuration();
        return static_cast<float>(d);
    }
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        index_ = 0;
        started_ = false;
    }
    void stop() override {
        // Only the part under way is stopped. After the last part index_ equals the size, so the
        // bounds test has to come first.
        if (index_ < parts_.size() && started_) parts_[index_]->stop();
        FiniteAction::stop();
    }
    // Passes the time one part leaves over to the next. With parts of 0.3 and 0.5 a step of 0.4
    // ends the first and puts 0.1 into the second, so the sequence doesn't lose time at the joins.
    // An empty sequence is done at once with the whole dt left over.
    void step(float dt) override {
        if (done_) return;
        if (dt > 0) elapsed_ += dt;
        float left = dt > 0 ? dt : 0;
        for (int guard = 0; index_ < parts_.size(); ++guard) {
            // The action isn't done at this point: it goes on from the same index in the next
            // step, but the time still left in this one is dropped.
            if (guard >= kMaxLoopsPerStep) return;
            FiniteAction& part = *parts_[index_];
            if (!started_) {
                part.startWithTarget(target_);
                started_ = true;
            }
            // Called even when nothing is left, so that zero-length parts, such as a call-back
            // after a wait, happen in the same step in which the wait ends.
            part.step(left);
            if (!part.isDone()) return;
            left = part.leftover();
            ++index_;
            started_ = false;
        }
        done_ = true;
        leftover_ = left;
    }

private:
    std::size_t index_ = 0;
    bool started_ = false;
};

// Runs its parts side by side and is done when the last of them is. They are all started together,
// so each reads the node as it was before any of them changed it.
class SpawnAction : public CompositeAction<SpawnAction> {
public:
    explicit SpawnAction(std::vector<ActionPtr> parts)
        : CompositeAction(longest(parts), std::move(parts)) {}
    static float longest(const std::vector<ActionPtr>& parts) {
        float d = 0;
        for (const auto& p : parts) d = std::max(d, p->getDuration());
        return d;
    }
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        for (auto& p : parts_) p->startWithTarget(t);
    }
    void stop() override {
        for (auto& p : parts_) p->stop();
        FiniteAction::stop();
    }
    void step(float dt) override {
        if (done_) return;
        if (dt > 0) elapsed_ += dt;
        bool all = true;
        // What is left over belongs to the part that ended last, so the smallest value counts. If
        // parts with 0.2 and 0.4 to go get a step of 0.5, they leave 0.3 and 0.1, and the spawn
        // leaves 0.1. Parts that ended in earlier steps take no part in this.
        double left = dt > 0 ? dt : 0;
        for (auto& p : parts_) {
            if (!p->isDone()) {
                p->step(dt);
                if (p->isDone()) left = std::min(left, static_cast<double>(p->leftover()));
            }
            all = all && p->isDone();
        }
        if (all) {
            done_ = true;
            leftover_ = left;
        }
    }
};

class RepeatAction : public FiniteAction {
public:
    // The inner action must not be null. Its duration is read for the base class, which is
    // initialised before inner_ takes the pointer over.
    RepeatAction(ActionPtr inner, unsigned times)
        : FiniteAction(static_cast<float>(static_cast<double>(inner->getDuration()) * times)),
          inner_(std::move(inner)), times_(times) {}
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        count_ = 0;
        if (times_ > 0) inner_->startWithTarget(t);
    }
    void stop() override {
        inner_->stop();
        FiniteAction::stop();
    }
    // Runs the one inner action again and again, carrying over the time each round leaves. With an
    // inner action of 0.2 and 3 rounds, a step of 0.5 finishes two rounds and puts 0.1 into the
    // third. Zero rounds finish at once without touching the inner action.
    void step(float dt) override {
        if (done_) return;
        if (dt > 0) elapsed_ += dt;
        float left = dt > 0 ? dt : 0;
        if (times_ == 0) {
            done_ = true;
            leftover_ = left;
            return;
        }
        for (int guard = 0; guard < kMaxLoopsPerStep; ++guard) {
            inner_->step(left);
            if (!inner_->isDone()) return;
            left = inner_->leftover();
            // The count is tested before the restart, so after the last round the inner action is
            // not started again and the whole remainder goes to the caller.
            if (++count_ >= times_) {
                done_ = true;
                leftover_ = left;
                return;
            }
            inner_->startWithTarget(target_);
            // Zero-length repeats all happen now; timed ones go on with what is left of dt.
            if (left <= 0 && inner_->getDuration() > 0) return;
        }
    }
    void update(float t) override {
        double want = static_cast<double>(t) * duration_ - elapsed_;
        step(static_cast<float>(std::max(0.0, want)));
    }
    std::unique_ptr<FiniteAction> cloneFinite() const override {
        return std::make_unique<RepeatAction>(inner_->cloneFinite(), times_);
    }

private:
    ActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
};

// Derives from Action and not from FiniteAction, so it can't be a part of a sequence, spawn or
// repeat, which need their parts to end.
class RepeatForeverAction : public Action {
public:
    explicit RepeatForeverAction(ActionPtr inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        inner_->startWithTarget(t);
    }
    void stop() override {
        inner_->stop();
        Action::stop();
    }
    void step(float dt) override {
        if (!target_) return;
        float left = dt > 0 ? dt : 0;
        // Goes through as many rounds as fit: with a body of 0.2 a step of 0.5 finishes two and
        // leaves the third 0.1 in. A finished body is restarted before returning, so the next step
        // always finds it ready.
        for (int guard = 0; guard < kMaxLoopsPerStep; ++guard) {
            inner_->step(left);
            if (!inner_->isDone()) return;
            left = inner_->leftover();
            inner_->startWithTarget(target_);
            // A zero-length body runs once a frame, not forever within one.
            if (inner_->getDuration() <= 0 || left <= 0) return;
        }
    }
    // The manager therefore never retires this action by itself; it runs until it is removed.
    bool isDone() const override { return false; }
    std::unique_ptr<Action> clone() const override {
        return std::make_unique<RepeatForeverAction>(inner_->cloneFinite());
    }

private:
    ActionPtr inner_;
};

// The composites follow each part's pointer without a test, so nulls have to go before they are
// built. The order of the others is kept, and a caller can pass null for a part it wants to leave
// out.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> v) {
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    return v;
}

}  // namespace

// ---------------------------------------------------------------- factories

ActionPtr moveTo(float duration, Vec2 p) { return std::make_unique<MoveAction>(duration, p, false); }
ActionPtr moveBy(float duration, Vec2 delta) { return std::make_unique<MoveAction>(duration, delta, true); }
ActionPtr scaleTo(float duration, float s) { return std::make_unique<ScaleAction>(duration, s, s, false); }
ActionPtr scaleTo(float duration, float sx, float sy) {
    return std::make_unique<ScaleAction>(duration, sx, sy, false);
}
ActionPtr scaleBy(float duration, float s) { return std::make_unique<ScaleAction>(duration, s, s, true); }
ActionPtr rotateTo(float duration, float degrees) {
    return std::make_unique<RotateAction>(duration, degrees, false);
}
ActionPtr rotateBy(float duration, float degrees) {
    return std::make_unique<RotateAction>(duration, degrees, true);
}
ActionPtr jumpTo(float duration, Vec2 p, float height, int jumps) {
    return std::make_unique<JumpAction>(duration, p, height, jumps, false);
}
ActionPtr jumpBy(float duration, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpAction>(duration, delta, height, jumps, true);
}
ActionPtr fadeIn(float duration) { return std::make_unique<FadeAction>(duration, 255); }
ActionPtr fadeOut(float duration) { return std::make_unique<FadeAction>(duration, 0); }
ActionPtr fadeTo(float duration, uint8_t opacity) { return std::make_unique<FadeAction>(duration, opacity); }
ActionPtr blink(float duration, int count) { return std::make_unique<BlinkAction>(duration, count); }
ActionPtr show() { return std::make_unique<VisibilityAction>(true); }
ActionPtr hide() { return std::make_unique<VisibilityAction>(false); }
ActionPtr wait(float duration) { return std::make_unique<WaitAction>(duration); }
ActionPtr callBack(std::function<void(Node*)> fn) { return std::make_unique<CallBackAction>(std::move(fn)); }
ActionPtr animate(Animation* animation) { return std::make_unique<AnimateAction>(animation); }
ActionPtr sequence(std::vector<ActionPtr> actions) {
    return std::make_unique<SequenceAction>(withoutNulls(std::move(actions)));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
    return std::make_unique<SpawnAction>(withoutNulls(std::move(actions)));
}
ActionPtr repeat(ActionPtr action, unsigned times) {
    // RepeatAction reads the duration in its constructor, so a null is replaced by a wait of no
    // length, which does nothing.
    if (!action) action = wait(0);
    return std::make_unique<RepeatAction>(std::move(action), times);
}
std::unique_ptr<Action> repeatForever(ActionPtr action) {
    if (!action) action = wait(0);
    return std::make_unique<RepeatForeverAction>(std::move(action));
}

// ---------------------------------------------------------------- ActionManager

ActionHandle ActionManager::add(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return {};
    Action* raw = action.get();
    // Started at once, not on the first step: a move added now begins from the node's position
    // now, even if the node is moved before the next frame.
    raw->startWithTarget(target);
    // Shares a pointer to the action, not ownership of it: the entry below owns the action.
    auto alive = std::make_shared<Action* const>(raw);
    ActionHandle handle(alive);
    // Steps from the next frame on, whether added between frames or by an action's call-back.
    entries_.push_back(Entry{std::move(action), target, frame_, false, std::move(alive)});
    return handle;
}

void ActionManager::removeAllFor(const Node* target) {
    for (auto& e : entries_)
        if (e.target == target) kill(e);
    // While update() runs, the entries must keep their places, because it walks them by index and
    // the action being stepped may be the one removed. Its own compact() at the end clears them
    // out.
    if (!updating_) compact();
}

void ActionManager::remove(Action* action) {
    // The pointer is only compared with the entries, never followed, so an action that is not in
    // the list is simply not found.
    if (!action) return;
    for (auto& e : entries_)
        if (e.action.get() == action) kill(e);
    if (!updating_) compact();
}

std::size_t ActionManager::countFor(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        // During update() dead entries are still in the list, so they have to be left out of the
        // count.
        return !e.dead && e.target == target;
    }));
}

std::size_t ActionManager::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void ActionManager::removeEverything() {
    for (auto& e : entries_) kill(e);
    if (!updating_) compact();
}

void ActionManager::compact() {
    // Stable, in place and allocation-free once the graveyard has grown to its size.
    std::size_t kept = 0;
    // Moves the live entries down over the dead ones. From A, dead B, C the action of B goes to
    // the graveyard, C moves into the second slot, and the third is erased. The order in which
    // actions step stays the same.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) {
            graveyard_.push_back(std::move(entries_[i].action));
            continue;
        }
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
    }
    if (kept == entries_.size()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    // Destroyed only now that the list is whole again: a destructor may release an animation or
    // whatever a call-back holds, and that may come back here.
    std::vector<std::unique_ptr<Action>> dying;
    // The actions are destroyed from a local list, so a destructor that leads back into compact()
    // adds to the empty member and not to the list being cleared.
    dying.swap(graveyard_);
    dying.clear();
    if (graveyard_.empty()) graveyard_.swap(dying);  // keep the capacity for next time
}

void ActionManager::update(float dt, const std::function<bool(const Node*)>& only) {
    // A call-back that leads back here gets no extra step.
    if (updating_) return;  // no nested updates
    updating_ = true;
    const std::size_t n = entries_.size();  // entries added meanwhile wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        // The count alone doesn't hold back an action added earlier in the same frame, before this
        // call; the birth frame does.
        if (entries_[i].dead || entries_[i].bornFrame >= frame_) continue;
        // Actions of nodes the filter turns down get no time at all, so they go on later from
        // where they stood.
        if (only && !only(entries_[i].target)) continue;
        // Copied out because a call-back may add an action, which can reallocate entries_.
        // References into it would not outlive the step, so the entry is looked up by index again
        // afterwards.
        Action* action = entries_[i].action.get();
        Node* target = entries_[i].target;
        // A call-back may remove the node; it must live until its step is over.
        target->retain();
        action->step(dt);
        // If the action was removed during its own step, the entry is already dead and must not be
        // ended a second time.
        if (!entries_[i].dead && action->isDone()) {
            kill(entries_[i]);
            action->stop();
        }
        // Comes after stop(), which may still use the node. This can be the last reference;
        // updating_ is still set, so removals that follow from it leave the list in place.
        target->release();
    }
    // Cleared before compact(), so that removals made by the destructors it runs are compacted too
    // and don't wait for the next update.
    updating_ = false;
    compact();
}

}  // namespace frost
