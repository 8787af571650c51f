#pragma once
// Timed actions on nodes. Build them with the functions below and hand them to Node::runAction:
//
//   node->runAction(sequence(moveTo(0.8f, {512, 650}), moveTo(0.2f, {512, 660})));
//
// An action started during frame N takes its first step in frame N + 1 (so a callBack run from a
// touch handler calls its function one frame later). Every interval action ends exactly on its
// end state; a sequence passes the time left over from one step to the next.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frost/ref.h"
#include "frost/types.h"

namespace frost {
class Texture;
}

namespace frost {

class Node;

class Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    virtual std::unique_ptr<Action> clone() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a known duration (instant actions have duration 0).
class FiniteAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Sets the state at fraction t of the action (0..1); interval actions implement this.
    virtual void update(float t) = 0;
    std::unique_ptr<Action> clone() const override { return cloneFinite(); }
    virtual std::unique_ptr<FiniteAction> cloneFinite() const = 0;
    void step(float dt) override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    float elapsed() const { return static_cast<float>(elapsed_); }
    // Time past the end in the step that finished the action; a sequence hands it to the next one.
    float leftover() const { return static_cast<float>(leftover_); }

protected:
    explicit FiniteAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_;
    double elapsed_ = 0;  // double: a long action summed from 1/60 s steps must end on time
    double leftover_ = 0;
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<FiniteAction>;

// A list of picture files shown one after another, `delay` seconds each.
// Its pictures are loaded when it is made and held while it lives, so every frame is ready
// before it first shows.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<std::string>& files, float delay);
    bool init(const std::vector<std::string>& files, float delay);
    ~Animation() override;
    const std::vector<std::string>& files() const { return files_; }
    // The picture of frame i (one per file), retained by the animation.
    Texture* frame(std::size_t i) const { return i < frames_.size() ? frames_[i] : nullptr; }
    float delayPerFrame() const { return delay_; }
    float duration() const { return delay_ * static_cast<float>(files_.size()); }

private:
    std::vector<std::string> files_;
    std::vector<Texture*> frames_;
    float delay_ = 0;
};

ActionPtr moveTo(float duration, Vec2 p);
ActionPtr moveBy(float duration, Vec2 delta);
ActionPtr scaleTo(float duration, float s);
ActionPtr scaleTo(float duration, float sx, float sy);
ActionPtr scaleBy(float duration, float s);
ActionPtr rotateTo(float duration, float degrees);
ActionPtr rotateBy(float duration, float degrees);
// `jumps` hops of the given height while moving to p / by delta.
ActionPtr jumpTo(float duration, Vec2 p, float height, int jumps);
ActionPtr jumpBy(float duration, Vec2 delta, float height, int jumps);
ActionPtr fadeIn(float duration);   // to opacity 255 from the current opacity
ActionPtr fadeOut(float duration);  // to opacity 0 from the current opacity
ActionPtr fadeTo(float duration, uint8_t opacity);
// `count` blinks over the duration; the node's visibility is restored at the end.
ActionPtr blink(float duration, int count);
ActionPtr show();
ActionPtr hide();
ActionPtr wait(float duration);
ActionPtr callBack(std::function<void(Node*)> fn);  // called with the action's node
// Calls a member function of `obj` with the node: callBack(this, &Scene::ClickedPlay).
template <class T>
ActionPtr callBack(T* obj, void (T::*fn)(Node*)) {
    return callBack([obj, fn](Node* n) { (obj->*fn)(n); });
}
// Plays the animation on a sprite; the sprite keeps showing the last picture.
ActionPtr animate(Animation* animation);
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);  // together; lasts as long as the longest
ActionPtr repeat(ActionPtr action, unsigned times);
std::unique_ptr<Action> repeatForever(ActionPtr action);

template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return spawn(std::move(v));
}

// What runAction hands back: it knows whether its action is still running. Once the action has
// ended (done, stopped, or gone with its node or scene) it reports so and gives nullptr, instead
// of a pointer to a freed action. Default-constructed, it runs nothing.
//
//   frost::ActionHandle busAnimate = bus->runAction(animate(busFrames));
//   ...
//   if (busAnimate.running()) bus->stopAction(busAnimate);
class ActionHandle {
public:
    ActionHandle() = default;
    bool running() const { return !alive_.expired(); }
    explicit operator bool() const { return running(); }
    // The action while it runs, otherwise nullptr. Do not keep the pointer.
    Action* get() const {
        auto alive = alive_.lock();
        return alive ? *alive : nullptr;
    }

private:
    friend class ActionManager;
    explicit ActionHandle(std::weak_ptr<Action* const> alive) : alive_(std::move(alive)) {}
    std::weak_ptr<Action* const> alive_;
};

// Runs the actions of all nodes. Owned by the director.
class ActionManager {
public:
    ActionHandle add(std::unique_ptr<Action> action, Node* target);
    void removeAllFor(const Node* target);
    void remove(Action* action);
    std::size_t countFor(const Node* target) const;
    std::size_t count() const;
    void removeEverything();
    // Steps every action that was added before this frame; with `only`, just those on the nodes
    // it accepts (the others hold still).
    void update(float dt, const std::function<bool(const Node*)>& only = {});
    // The director tells the manager which frame is running, as for timers: an action added at
    // any point of frame N (launch is frame 0) takes its first step in frame N + 1.
    void setFrame(unsigned long long frame) { frame_ = frame; }

private:
    struct Entry {
        std::unique_ptr<Action> action;
        Node* target;
        unsigned long long bornFrame;
        bool dead;
        std::shared_ptr<Action* const> alive;  // what the handles watch; dropped on death
    };
    static void kill(Entry& e) {
        e.dead = true;
        e.alive.reset();
    }
    void compact();
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<Action>> graveyard_;  // finished actions, destroyed after the loop
    unsigned long long frame_ = 0;
    bool updating_ = false;
};

}  // namespace frost
