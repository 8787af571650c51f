#pragma once
// The scene-graph node: transform, visibility, opacity, children, actions and timers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frost/action.h"
#include "frost/ref.h"
#include "frost/scheduler.h"
#include "frost/types.h"

namespace frost {

class DrawList;
class Scene;
class Texture;

// Identity of a timer handler: a member-function pointer (by its bytes) or a string key.
std::string handlerKey(const void* bytes, std::size_t n);
template <class F>
std::string handlerKeyOf(F fn) {
    return handlerKey(&fn, sizeof(fn));
}

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // What a scene dump calls this node: "scene", "layer", "color_layer", "sprite", "menu",
    // "menu_item", "particles". Plain nodes report "layer".
    virtual const char* kind() const { return "layer"; }
    // File name of the picture shown, or empty.
    virtual std::string imageFile() const { return {}; }

    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

    // Position of the anchor point in the parent's space.
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    // Anchor in 0..1 of the content size; (0.5, 0.5) by default.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    // Layers and scenes ignore the anchor for positioning (their origin is the bottom left).
    void setIgnoreAnchorForPosition(bool v) { ignoreAnchor_ = v; }
    bool isIgnoreAnchorForPosition() const { return ignoreAnchor_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }

    // Degrees, clockwise.
    void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }

    // Left-right / up-down mirroring of what the node draws (the box does not change).
    void setFlippedX(bool f) { flipX_ = f; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedY() const { return flipY_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // 0..255. What is drawn is multiplied by the parents' opacities.
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }

    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }

    // Box of the content after this node's own transform, in the parent's space.
    Rect getBoundingBox() const;

    // Children: higher z draws on top, equal z in order of adding.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();           // with cleanup
    void removeAllChildren();
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    unsigned orderOfArrival() const { return arrival_; }
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const;  // sorted in drawing order
    Node* getChildByName(const std::string& n) const;
    Node* getChildByTag(int tag) const;
    // The scene this node is part of, or nullptr.
    Scene* getScene() const;

    // Transforms.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // Actions. The director's action list owns the action; the handle tells whether it still
    // runs (see ActionHandle).
    ActionHandle runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(const ActionHandle& a);
    std::size_t getNumberOfRunningActions() const;

    // Timers, keyed by (this node, handler). See Scheduler for the rules.
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleKeyed(handlerKeyOf(fn), bindTimer(fn), 0.0f, 0, delay);
    }
    // Calls fn every interval, repeat + 1 times in all, the first time after delay.
    template <class T>
    void schedule(void (T::*fn)(float), float interval, unsigned repeat, float delay) {
        scheduleKeyed(handlerKeyOf(fn), bindTimer(fn), interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*fn)(float), float interval) {
        scheduleKeyed(handlerKeyOf(fn), bindTimer(fn), interval, kRepeatForever, 0.0f);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) { unscheduleKeyed(handlerKeyOf(fn)); }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const { return isScheduledKeyed(handlerKeyOf(fn)); }

    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
        scheduleKeyed("s:" + key, std::move(fn), 0.0f, 0, delay);
    }
    void unschedule(const std::string& key) { unscheduleKeyed("s:" + key); }
    bool isScheduled(const std::string& key) const { return isScheduledKeyed("s:" + key); }
    // A timer that belongs to `owner`, a part of this node's code (a piece a scene is built
    // from): keyed by the owner as well as the name, so two owners' timers of one name never
    // meet, and neither meets the node's own timer of that name.
    void scheduleOnce(std::function<void(float)> fn, float delay, const void* owner,
                      const std::string& key) {
        scheduleKeyed(ownedKey(owner, key), std::move(fn), 0.0f, 0, delay);
    }
    void unschedule(const void* owner, const std::string& key) { unscheduleKeyed(ownedKey(owner, key)); }
    bool isScheduled(const void* owner, const std::string& key) const {
        return isScheduledKeyed(ownedKey(owner, key));
    }
    void unscheduleAllCallbacks();

    static constexpr unsigned kRepeatForever = Scheduler::kRepeatForever;

    // Stops actions and timers of this node and all its descendants.
    virtual void cleanup();

    // Drawing: appends this node's quads (if any) to the list. `world` is this node's
    // node-to-world transform, `opacity` the opacity to draw with (own x parents', 0..255).
    virtual void draw(DrawList& list, const Affine& world, uint8_t opacity) const;
    // True when draw() would add nothing right now (lets the walk skip empty leaves).
    virtual bool drawsNothing() const { return false; }
    // Draws this node and its children in drawing order (children with z < 0 first).
    void visit(DrawList& list, const Affine& parentWorld, uint8_t parentOpacity) const;
    // The picture this node draws with (a sprite's, a particle system's), or nullptr.
    virtual const Texture* picture() const { return nullptr; }
    // The pages of the pictures of this node and all below it: hidden ones too, or only those
    // not hidden (setVisible(false), here or above), wherever they are and however faded or
    // shrunk (what a scene change gets ready first).
    void collectPages(std::vector<const Texture*>& out, bool hiddenToo = true) const;

protected:
    void scheduleKeyed(const std::string& key, std::function<void(float)> fn, float interval,
                       unsigned repeat, float delay);
    void unscheduleKeyed(const std::string& key);
    bool isScheduledKeyed(const std::string& key) const;
    static std::string ownedKey(const void* owner, const std::string& key);

    template <class T>
    std::function<void(float)> bindTimer(void (T::*fn)(float)) {
        T* self = static_cast<T*>(this);
        return [self, fn](float dt) { (self->*fn)(dt); };
    }

private:
    void sortChildren() const;

    std::string name_;
    int tag_ = -1;
    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool flipX_ = false, flipY_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Size contentSize_;
    int z_ = 0;
    unsigned arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // each child holds one reference
    mutable bool childrenDirty_ = false;
};

}  // namespace frost
