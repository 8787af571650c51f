/*
 * Delivers touches and keys to listeners attached to scene nodes, the node drawn last being asked
 * first. A began touch is offered in that order, and listeners that accept it are recorded in
 * claims_; its moves, end or cancel then go to those claimants alone, while keys are ranked afresh
 * for every event. Removing a listener only clears its node_, and sweep() erases it once
 * dispatching_ is back to zero, so a handler may remove listeners, its own included, during
 * delivery.
 */
#include "frost/event.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "frost/director.h"
#include "frost/node.h"
#include "frost/scene.h"

namespace frost {

Vec2 Touch::getLocationInView() const {
    // Measures y from the opposite edge: in a window 320 high, y = 100 becomes 220.
    return {location_.x, Director::instance().getWinSize().height - location_.y};
}

namespace {
struct KeyName {
    KeyCode code;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {KeyCode::Back, "back"},   {KeyCode::Escape, "escape"}, {KeyCode::Backspace, "backspace"},
    {KeyCode::Enter, "enter"}, {KeyCode::Space, "space"},   {KeyCode::Menu, "menu"},
    {KeyCode::Up, "up"},       {KeyCode::Down, "down"},     {KeyCode::Left, "left"},
    {KeyCode::Right, "right"}, {KeyCode::A, "a"},           {KeyCode::B, "b"},
    {KeyCode::X, "x"},         {KeyCode::Y, "y"},
};

// Drawing order of the whole tree under root (children with z < 0 before their parent).
void collectDrawingOrder(const Node* n, std::unordered_map<const Node*, std::size_t>& order) {
    // Relies on children sorted by rising local z order, since the first one at z >= 0 ends the
    // leading run. Starting from an empty map, leaf children at z -1, 0 and 2 get positions 0, 2
    // and 3, with n itself at 1.
    const auto& kids = n->getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawingOrder(kids[i], order);
    order.emplace(n, order.size());
    for (; i < kids.size(); ++i) collectDrawingOrder(kids[i], order);
}

// Holds a node for the length of a call-back that may remove it.
struct Hold {
    explicit Hold(Node* n) : node(n) {
        if (node) node->retain();
    }
    ~Hold() {
        if (node) node->release();
    }
    // A copy would release the node twice for a single retain.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    Node* node;
};
}  // namespace

// Matches without regard to case, so "Back" and "BACK" both give KeyCode::Back. The flag is
// optional and tells whether the name was in the table.
KeyCode keyCodeFromName(const std::string& name, bool* known) {
    std::string lower = name;
    // A plain char may be negative for non-ASCII bytes, which tolower does not accept, hence the
    // cast to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KeyName& k : kKeyNames) {
        if (lower == k.name) {
            if (known) *known = true;
            return k.code;
        }
    }
    if (known) *known = false;
    return KeyCode::Unknown;
}

const char* keyCodeName(KeyCode code) {
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return "unknown";
}

// Takes ownership and returns a borrowed pointer, good until sweep() erases the listener. A null
// node is refused because a null node_ is the mark for removal. Handlers may call this: a running
// dispatch walks its own list of pointers, so the newcomer is first served by the next event.
EventListenerTouch* EventDispatcher::addTouchListener(std::unique_ptr<EventListenerTouch> l, Node* node) {
    if (!l || !node) return nullptr;
    l->node_ = node;
    touch_.push_back(std::move(l));
    return touch_.back().get();
}

EventListenerKeyboard* EventDispatcher::addKeyListener(std::unique_ptr<EventListenerKeyboard> l,
                                                       Node* node) {
    if (!l || !node) return nullptr;
    l->node_ = node;
    keys_.push_back(std::move(l));
    return keys_.back().get();
}

// Marks the node's listeners of both kinds; claims on them stay until sweep(), which drops them
// along with the listeners.
void EventDispatcher::removeListenersFor(const Node* node) {
    if (!node) return;
    bool any = false;
    for (auto& l : touch_)
        if (l->node_ == node) {
            l->node_ = nullptr;
            any = true;
        }
    for (auto& l : keys_)
        if (l->node_ == node) {
            l->node_ = nullptr;
            any = true;
        }
    if (!any) return;
    pendingRemoval_ = true;
    if (dispatching_ == 0) sweep();
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener) return;
    for (auto& l : touch_)
        if (l.get() == listener) l->node_ = nullptr;
    for (auto& l : keys_)
        if (l.get() == listener) l->node_ = nullptr;
    pendingRemoval_ = true;
    if (dispatching_ == 0) sweep();
}

// Claims can go at once even during a dispatch, because followClaims works from its own copy of
// the targets.
void EventDispatcher::removeAll() {
    for (auto& l : touch_) l->node_ = nullptr;
    for (auto& l : keys_) l->node_ = nullptr;
    pendingRemoval_ = true;
    claims_.clear();
    if (dispatching_ == 0) {
        touches_.clear();  // a handler running now may still hold its touch
        sweep();
    }
}

void EventDispatcher::sweep() {
    if (!pendingRemoval_ || dispatching_ != 0) return;
    pendingRemoval_ = false;
    // Claims go first: the test reads node_ through the raw listener pointer, which would dangle
    // if touch_ had been erased before.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                 [](const std::pair<int, EventListenerTouch*>& c) { return c.second->node_ == nullptr; }),
                  claims_.end());
    touch_.erase(std::remove_if(touch_.begin(), touch_.end(), [](const auto& l) { return l->node_ == nullptr; }),
                 touch_.end());
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [](const auto& l) { return l->node_ == nullptr; }),
                keys_.end());
}

// Destroys the Touch itself, so pointers handed to handlers for this id end here.
void EventDispatcher::dropTouch(int id) {
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(), [id](const auto& c) { return c.first == id; }),
                  claims_.end());
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [id](const auto& t) { return t->getId() == id; }),
                   touches_.end());
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    // Entries marked during a dispatch are still in the vectors, so they are skipped; disabled
    // listeners do count.
    for (const auto& l : touch_)
        if (l->node_) ++n;
    for (const auto& l : keys_)
        if (l->node_) ++n;
    return n;
}

// Listeners of nodes in the open overlay, or else in the running scene (none during a fade),
// the node drawn last first.
template <class L>
static std::vector<L*> orderListeners(const std::vector<std::unique_ptr<L>>& all) {
    std::vector<L*> out;
    Director& d = Director::instance();
    // An open overlay shuts out the scene's listeners completely, and it keeps receiving events
    // during a fade.
    const Scene* scene = d.getOverlay();
    if (!scene) scene = d.isFading() ? nullptr : d.getRunningScene();
    if (!scene || all.empty()) return out;
    std::unordered_map<const Node*, std::size_t> order;
    collectDrawingOrder(scene, order);
    std::vector<std::pair<std::size_t, L*>> ranked;
    for (const auto& l : all) {
        if (!l->node() || !l->isEnabled()) continue;
        auto it = order.find(l->node());
        if (it == order.end()) continue;  // not part of that scene
        ranked.emplace_back(it->second, l.get());
    }
    // Higher drawing position first; listeners of one node in order of registration.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(r.second);
    return out;
}

std::vector<EventListenerTouch*> EventDispatcher::touchOrder() const { return orderListeners(touch_); }

void EventDispatcher::dispatchTouchBegan(int id, Vec2 p) {
    // With touch 0 tracked, a began for 1 is dropped, but another began for 0 passes and restarts
    // it.
    if (singleTouch_ && std::any_of(touches_.begin(), touches_.end(), [id](const auto& t) { return t->getId() != id; }))
        return;  // another finger leads; this one is never tracked, so its moves and end go nowhere
    // A began for a touch we still track: the old one is over.
    dropTouch(id);
    // Tracked even if no listener claims it, so in single-touch mode it still leads until it ends.
    // Being held by pointer, the Touch stays put if touches_ grows.
    touches_.push_back(std::make_unique<Touch>(id, p));
    Touch* touch = touches_.back().get();

    // A counter rather than a flag, so a dispatch started from inside a handler does not let
    // sweep() run under the outer loop.
    ++dispatching_;
    Event ev;
    for (EventListenerTouch* l : touchOrder()) {
        // Checked again here because an earlier handler in this loop may have removed or disabled
        // the listener.
        if (!l->node_ || !l->isEnabled() || !l->onTouchBegan) continue;
        bool claimed;
        {
            // The inner scope lets go of the node before node_ is read again, so a removal set off
            // by that release is noticed too.
            Hold hold(l->node_);
            claimed = l->onTouchBegan(touch, &ev);
        }
        if (claimed && l->node_) {
            claims_.emplace_back(id, l);
            // Swallowing takes effect only with a claim; a listener that declines lets the touch
            // through to those behind it.
            if (l->swallowTouches) break;
        }
        if (ev.isStopped()) break;
    }
    // Must come before sweep(), which does nothing while the count is above zero.
    --dispatching_;
    sweep();
}

namespace {
enum class Phase { Moved, Ended, Cancelled };
}

static void followClaims(std::vector<std::pair<int, EventListenerTouch*>>& claims,
                         std::vector<std::unique_ptr<Touch>>& touches, int id, Vec2 p, Phase phase,
                         int& dispatching) {
    auto tit = std::find_if(touches.begin(), touches.end(), [id](const auto& t) { return t->getId() == id; });
    if (tit == touches.end()) return;  // never began, or forgotten
    Touch* touch = tit->get();
    touch->moveTo(p);
    // Copied because a handler may clear or change claims while the loop runs.
    std::vector<EventListenerTouch*> targets;
    for (const auto& c : claims)
        if (c.first == id) targets.push_back(c.second);
    ++dispatching;
    Event ev;
    for (EventListenerTouch* l : targets) {
        // Only removal is tested, so a listener disabled after its claim still hears the rest of
        // the touch.
        Node* node = l->node();
        if (!node) continue;
        Hold hold(node);
        if (phase == Phase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &ev);
        if (phase == Phase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &ev);
        if (phase == Phase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &ev);
        if (ev.isStopped()) break;
    }
    --dispatching;
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 p) {
    followClaims(claims_, touches_, id, p, Phase::Moved, dispatching_);
    sweep();
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 p) {
    followClaims(claims_, touches_, id, p, Phase::Ended, dispatching_);
    // Comes after delivery because the handlers are given this Touch; it also clears claims of
    // listeners that a stopped event never reached.
    dropTouch(id);
    sweep();
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 p) {
    followClaims(claims_, touches_, id, p, Phase::Cancelled, dispatching_);
    dropTouch(id);
    sweep();
}

// The member pointer picks the pressed or released handler. Keys have no claims, so a release goes
// to whoever is eligible at that moment, not necessarily to the listener that got the press.
void EventDispatcher::dispatchKey(KeyCode k, EventListenerKeyboard::Handler EventListenerKeyboard::*handler) {
    ++dispatching_;
    Event ev;
    for (EventListenerKeyboard* l : orderListeners(keys_)) {
        if (!l->node_ || !l->isEnabled() || !(l->*handler)) continue;
        Hold hold(l->node_);
        (l->*handler)(k, &ev);
        if (ev.isStopped()) break;
    }
    --dispatching_;
    sweep();
}

void EventDispatcher::dispatchKeyPressed(KeyCode k) { dispatchKey(k, &EventListenerKeyboard::onKeyPressed); }

void EventDispatcher::dispatchKeyReleased(KeyCode k) { dispatchKey(k, &EventListenerKeyboard::onKeyReleased); }

void EventDispatcher::forgetTouches() {
    claims_.clear();
    if (dispatching_ == 0) {
        touches_.clear();
    } else {
        // A handler is still using its touch; it goes with the next began of that id.
        pendingRemoval_ = true;
    }
}

}  // namespace frost
