/*
 * Turns touches into presses on menu items. Menu::init() adds the items as children and registers
 * one touch listener, whose callbacks share held_: the began callback picks the topmost item under
 * the finger and retains it, the moved callback switches its pressed look, and the ended or
 * cancelled callback clears held_ and releases it. A touch that ends on the item runs its callback
 * through MenuItem::activate().
 */
#include "frost/menu.h"

#include "frost/director.h"
#include "frost/event.h"

namespace frost {

void MenuItem::activate() {
    if (!callback_) return;
    Callback cb = callback_;  // the callback may replace itself or remove the item
    // If the callback dropped every other reference, the release() below frees the item, so no
    // member may be used after it.
    retain();
    cb(this);
    release();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed, Callback cb) {
    return makeAutoreleased<MenuItemImage>(normal, pressed, std::move(cb));
}

bool MenuItemImage::init(const std::string& normal, const std::string& pressed, Callback cb) {
    if (!Node::init()) return false;
    normal_ = Sprite::create(normal);
    normal_->setName("normal");
    normal_->setAnchorPoint({0, 0});
    addChild(normal_);
    if (!pressed.empty()) {
        pressed_ = Sprite::create(pressed);
        pressed_->setName("pressed");
        pressed_->setAnchorPoint({0, 0});
        pressed_->setVisible(false);
        addChild(pressed_);
    }
    // The touch area is the normal picture's size, even while a pressed picture of another size
    // shows.
    setContentSize(normal_->getContentSize());
    callback_ = std::move(cb);
    return true;
}

std::string MenuItemImage::imageFile() const {
    const Sprite* shown = (selected_ && pressed_) ? pressed_ : normal_;
    return shown ? shown->imageFile() : std::string();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    if (pressed_) {
        pressed_->setVisible(true);
        normal_->setVisible(false);
    }
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    if (pressed_) pressed_->setVisible(false);
    if (normal_) normal_->setVisible(true);
}

Menu* Menu::create(const std::vector<MenuItem*>& items) { return makeAutoreleased<Menu>(items); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    for (MenuItem* item : items)
        if (item) addChild(item);

    auto l = std::make_unique<EventListenerTouch>();
    l->swallowTouches = true;
    l->onTouchBegan = [this](Touch* t, Event*) {
        // A second finger is refused while one item is held; otherwise it would overwrite held_
        // and the first item's reference would never be released.
        if (!enabled_ || held_) return false;
        // A hidden ancestor hides the menu without changing the menu's own flag, so the whole
        // chain up to the root is checked.
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        MenuItem* item = itemAt(t->getLocation());
        if (!item) return false;
        item->retain();  // held until the touch ends, even if removed meanwhile
        held_ = item;
        item->selected();
        return true;
    };
    l->onTouchMoved = [this](Touch* t, Event*) {
        if (!held_) return;
        const bool inside = over(held_, t->getLocation());
        // The isSelected() checks limit the calls to the moments when the finger crosses the
        // item's edge.
        if (inside && !held_->isSelected()) held_->selected();
        if (!inside && held_->isSelected()) held_->unselected();
    };
    l->onTouchEnded = [this](Touch* t, Event*) {
        MenuItem* item = held_;
        if (!item) return;
        // Cleared before the callback can run: if that destroys the menu, ~Menu() finds nothing to
        // release, and the reference is dropped just once, below.
        held_ = nullptr;
        item->unselected();
        // Only fire when the item is still ours and the finger lifted on it. An item that a
        // blinking hint hides for a moment still counts: the child pressed it while it showed.
        if (item->getParent() == this && item->isEnabled() && over(item, t->getLocation())) item->activate();
        item->release();
    };
    l->onTouchCancelled = [this](Touch*, Event*) {
        MenuItem* item = held_;
        if (!item) return;
        held_ = nullptr;
        item->unselected();
        item->release();
    };
    // The lambdas hold a plain this pointer, so the listener must not outlive the menu;
    // Node::cleanup() and ~Node() remove listeners by that same pointer.
    Director::instance().eventDispatcher().addTouchListener(std::move(l), this);
    return true;
}

Menu::~Menu() {
    // A menu destroyed in mid-touch still owns the reference taken when the touch began.
    if (held_) held_->release();
}

bool Menu::over(const MenuItem* item, Vec2 worldPoint) {
    // Testing in the item's own space lets the plain rectangle work for rotated and scaled items
    // too.
    const Vec2 p = item->convertToNodeSpace(worldPoint);
    const Size s = item->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& kids = getChildren();
    // getChildren() is sorted back to front, so walking it in reverse finds the topmost item
    // first: of two overlapping items with z 0 and 1, the one with 1 wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (over(item, worldPoint)) return item;
    }
    return nullptr;
}

}  // namespace frost
