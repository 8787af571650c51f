#pragma once
// Menus of image buttons. A menu takes the touches that land on its enabled, visible items
// before any listener of nodes drawn below it, shows the item's pressed picture while held,
// and calls the item's callback when the touch ends inside the item.
#include <functional>
#include <string>
#include <vector>

#include "frost/layer.h"
#include "frost/sprite.h"

namespace frost {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    const char* kind() const override { return "menu_item"; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void activate();  // calls the callback with this item

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn from a normal and a pressed picture (children of the item).
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                                 Callback cb);
    bool init(const std::string& normal, const std::string& pressed, Callback cb);
    std::string imageFile() const override;
    void selected() override;
    void unselected() override;
    Sprite* normalImage() const { return normal_; }
    Sprite* pressedImage() const { return pressed_; }

private:
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
};

// Full-screen like a layer, at (0, 0); items are placed in its coordinates.
class Menu : public Layer {
public:
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;
    const char* kind() const override { return "menu"; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    // The shown, enabled item under a point, the one drawn on top first.
    MenuItem* itemAt(Vec2 worldPoint) const;
    // Whether a point lies on the item, shown or not.
    static bool over(const MenuItem* item, Vec2 worldPoint);
    bool enabled_ = true;
    MenuItem* held_ = nullptr;
};

}  // namespace frost
