/*
 * Keeps the scene tree: who owns whom, in what order children draw, and how local coordinates map
 * to the world. A parent holds one reference to each child, while the child's parent_ is a plain
 * pointer that is cleared before that reference is dropped. Changes to the order only set
 * childrenDirty_, and the sort waits until getChildren() or visit() needs it. Actions, timers and
 * listeners live in the Director's managers under the node's address, so both cleanup() and the
 * destructor must remove them there.
 */
#include "frost/node.h"

#include <algorithm>

#include "frost/action.h"
#include "frost/director.h"
#include "frost/draw.h"
#include "frost/log.h"
#include "frost/scene.h"
#include "frost/texture.h"

namespace frost {

namespace {
// Shared by all nodes and stamped on a child when it is added or reordered; it breaks ties between
// equal z values.
unsigned g_nextArrival = 1;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

std::string handlerKey(const void* bytes, std::size_t n) {
    std::string key = "m:";
    // The length is passed explicitly because the raw bytes may contain zeros, which would end a C
    // string early.
    key.append(static_cast<const char*>(bytes), n);
    return key;
}

std::string Node::ownedKey(const void* owner, const std::string& key) {
    std::string k = "o:";
    // The owner's address goes in as raw bytes, so the same key used by two owners gives two
    // different strings, and the "o:" prefix keeps them apart from those of handlerKey().
    k.append(reinterpret_cast<const char*>(&owner), sizeof owner);
    k += ':';
    k += key;
    return k;
}

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director& d = Director::instance();
    d.actionManager().removeAllFor(this);
    d.scheduler().unscheduleAll(this);
    d.eventDispatcher().removeListenersFor(this);
    for (Node* child : children_) {
        // A child that someone else still retains survives this node, so it must not keep a
        // pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

// Keeps the z order the child already has; a null child is passed on so that the last overload can
// log it.
void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("addChild: no child given to '%s'", name_.c_str());
        return;
    }
    if (child->parent_) {
        log("addChild: '%s' already has a parent", child->name_.c_str());
        return;
    }
    // Catches a node added to itself or to its own descendant. If A is a root and holds B, then
    // B->addChild(A) passes the parent check, but the walk from B reaches A and stops a cycle that
    // would make the upward loops endless.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("addChild: '%s' cannot be its own descendant", child->name_.c_str());
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->z_ = localZOrder;
    child->tag_ = tag;
    child->arrival_ = g_nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
}

// Without doCleanup the child's actions, timers and listeners stay registered. The release comes
// last because it may destroy the child.
void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (doCleanup) child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this, true);
}

void Node::removeAllChildren() {
    std::vector<Node*> old;
    // The list is emptied first, so code run by cleanup() or release() sees no children here and
    // cannot disturb the loop below.
    old.swap(children_);
    for (Node* child : old) {
        child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->z_ = localZOrder;
    // A fresh stamp moves the child in front of its siblings with the same z, even when z itself
    // did not change.
    child->arrival_ = g_nextArrival++;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Going through the parent marks its list for sorting; a node without a parent just stores
        // the value for a later addChild().
        parent_->reorderChild(this, z);
    } else {
        z_ = z;
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // std::sort does not keep equal elements in order, hence the stamp. Children with (z, arrival)
    // of (0, 7), (-1, 9) and (0, 5) end up as (-1, 9), (0, 5), (0, 7).
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Looks at direct children only; when names repeat, the one drawn first wins.
Node* Node::getChildByName(const std::string& n) const {
    for (Node* c : getChildren())
        if (c->name_ == n) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Gives nullptr when the topmost ancestor is not a Scene, as in a subtree that has not been
// attached yet.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

Affine Node::nodeToParentTransform() const {
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        const float rad = rotation_ * kPi / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Affine m;
    // Clockwise rotation: R(-angle).
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    float ax = 0, ay = 0;
    if (!ignoreAnchor_) {
        ax = anchor_.x * contentSize_.width;
        ay = anchor_.y * contentSize_.height;
    }
    // Shifts the origin so that the anchor point lands on position_. With size 100 x 50, anchor
    // (0.5, 0.5), scale 2, no rotation and position (200, 100), the anchor is at (50, 25) locally,
    // so tx = 200 - 100 = 100 and ty = 100 - 50 = 50.
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

ActionHandle Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return {};
    return Director::instance().actionManager().add(std::move(action), this);
}

void Node::stopAllActions() { Director::instance().actionManager().removeAllFor(this); }

void Node::stopAction(const ActionHandle& a) {
    if (Action* action = a.get()) Director::instance().actionManager().remove(action);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actionManager().countFor(this);
}

void Node::scheduleKeyed(const std::string& key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay) {
    // Keep the node alive while its handler runs: the handler may remove it from the scene.
    Node* self = this;
    // The plain pointer is deliberate in effect: a reference held by the timer would keep the node
    // alive for as long as it is scheduled, whereas now ~Node() can unschedule it.
    auto guarded = [self, fn = std::move(fn)](float dt) {
        self->retain();
        fn(dt);
        self->release();
    };
    Director::instance().scheduler().schedule(this, key, std::move(guarded), interval, repeat, delay);
}

void Node::unscheduleKeyed(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}

bool Node::isScheduledKeyed(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::instance().scheduler().unscheduleAll(this); }

// Covers the whole subtree, but leaves the children attached and the node alive.
void Node::cleanup() {
    Director& d = Director::instance();
    d.actionManager().removeAllFor(this);
    d.scheduler().unscheduleAll(this);
    d.eventDispatcher().removeListenersFor(this);
    for (Node* child : children_) child->cleanup();
}

void Node::draw(DrawList&, const Affine&, uint8_t) const {}

void Node::visit(DrawList& list, const Affine& parentWorld, uint8_t parentOpacity) const {
    // A finished particle system (or any empty leaf) costs no transform work.
    if (!visible_ || (children_.empty() && drawsNothing())) return;
    const Affine world = parentWorld * nodeToParentTransform();
    // Adding 127 rounds to the nearest step: 100 under 130 gives 13127 / 255 = 51, where plain
    // division would give 50. Full opacity, 255, leaves the other value unchanged.
    const uint8_t opacity = static_cast<uint8_t>((unsigned(parentOpacity) * opacity_ + 127) / 255);
    // Nothing below can show: fully transparent, or squashed flat (a scale of 0 somewhere up).
    if (opacity == 0 || world.a * world.d - world.b * world.c == 0) return;
    // The split below relies on sorted children: those with negative z draw behind this node, the
    // rest in front of it.
    sortChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(list, world, opacity);
    draw(list, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(list, world, opacity);
}

// Appends without removing duplicates, so two nodes drawing from one page list it twice. Unless
// hiddenToo is set, a hidden node leaves out its whole subtree.
void Node::collectPages(std::vector<const Texture*>& out, bool hiddenToo) const {
    if (!visible_ && !hiddenToo) return;
    if (const Texture* tex = picture())
        if (const Texture* page = tex->page()) out.push_back(page);
    for (const Node* child : children_) child->collectPages(out, hiddenToo);
}

}  // namespace frost
