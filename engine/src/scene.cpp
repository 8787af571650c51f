#include "frost/scene.h"

#include "frost/director.h"

namespace frost {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorForPosition(true);
    setPosition(0, 0);
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

std::string Scene::traceName() const {
    // The first child added is the scene's layer, whatever z-orders came later.
    const Node* first = nullptr;
    for (const Node* c : getChildren())
        if (!first || c->orderOfArrival() < first->orderOfArrival()) first = c;
    if (first && !first->getName().empty()) return first->getName();
    return getName();
}

}  // namespace frost
