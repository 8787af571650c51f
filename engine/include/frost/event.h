#pragma once
// Touch and key input, listeners and their dispatch.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frost/types.h"

namespace frost {

class Node;

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int getId() const { return id_; }
    // Points, origin bottom left, y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Points, origin top left, y down (the view's own coordinates).
    Vec2 getLocationInView() const;
    void moveTo(Vec2 p) { previous_ = location_; location_ = p; }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

// Opaque event handed to listeners alongside the touch or key.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
private:
    bool stopped_ = false;
};

enum class KeyCode {
    Unknown, Back, Escape, Backspace, Enter, Space, Menu, Up, Down, Left, Right, A, B, X, Y,
};
// "back", "escape", "backspace", "enter", "space", "menu", "up", ... (case-insensitive).
// Unknown names give KeyCode::Unknown and set *known to false.
KeyCode keyCodeFromName(const std::string& name, bool* known = nullptr);
const char* keyCodeName(KeyCode k);

class EventListener {
public:
    virtual ~EventListener() = default;
    Node* node() const { return node_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
};

// One-by-one touches. A touch is claimed by the first listener (in priority order) whose
// onTouchBegan returns true; moved / ended / cancelled then go only to that listener.
// With swallowTouches, a claimed touch is not offered to lower listeners.
class EventListenerTouch : public EventListener {
public:
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    bool swallowTouches = false;
};

class EventListenerKeyboard : public EventListener {
public:
    using Handler = std::function<void(KeyCode, Event*)>;
    Handler onKeyPressed;
    Handler onKeyReleased;
};

// Listeners are tied to a node (scene-graph priority): the node drawn on top is asked first.
// Only nodes of the running scene get events, and none during a scene fade; while the director
// has an overlay open, only the overlay's nodes get them. A node's listeners
// are removed when the node is cleaned up or destroyed.
class EventDispatcher {
public:
    // Takes ownership of the listener.
    EventListenerTouch* addTouchListener(std::unique_ptr<EventListenerTouch> l, Node* node);
    EventListenerKeyboard* addKeyListener(std::unique_ptr<EventListenerKeyboard> l, Node* node);
    void removeListenersFor(const Node* node);
    void removeListener(EventListener* l);
    void removeAll();

    // Called by the director while dispatching the input queued for a frame.
    void dispatchTouchBegan(int id, Vec2 p);
    void dispatchTouchMoved(int id, Vec2 p);
    void dispatchTouchEnded(int id, Vec2 p);
    void dispatchTouchCancelled(int id, Vec2 p);
    void dispatchKeyPressed(KeyCode k);
    void dispatchKeyReleased(KeyCode k);
    // Forget claimed touches (their owners will never hear of them again), e.g. on a scene change.
    void forgetTouches();
    // One finger at a time: a touch that begins while another is down is offered to no listener,
    // and its moves and its end go nowhere. Off unless asked for.
    void setSingleTouch(bool on) { singleTouch_ = on; }
    bool isSingleTouch() const { return singleTouch_; }

    std::size_t listenerCount() const;

private:
    std::vector<std::unique_ptr<EventListenerTouch>> touch_;
    std::vector<std::unique_ptr<EventListenerKeyboard>> keys_;
    std::vector<std::pair<int, EventListenerTouch*>> claims_;  // touch id -> claiming listener
    std::vector<std::unique_ptr<Touch>> touches_;               // live touches by id
    int dispatching_ = 0;
    bool pendingRemoval_ = false;
    bool singleTouch_ = false;
    void sweep();
    void dropTouch(int id);  // the touch and its claims
    void dispatchKey(KeyCode k, EventListenerKeyboard::Handler EventListenerKeyboard::*handler);
    std::vector<EventListenerTouch*> touchOrder() const;  // highest priority first
};

}  // namespace frost
