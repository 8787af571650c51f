#pragma once
// The root of what is on screen. A scene is full screen; the director runs one at a time.
#include "frost/node.h"

namespace frost {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* kind() const override { return "scene"; }
    // Name used in the scene trace event: the name of the first child (the scene's layer),
    // or the scene's own name when it has no children.
    std::string traceName() const;
};

// The scene pattern every screen follows: T derives from Layer and has a default constructor and
// a virtual bool init(). createLayer builds it (constructor, then init) and autoreleases it, or
// returns nullptr when init fails. createScene wraps a new layer in a new, empty scene; if the
// layer cannot be made the scene stays empty.
template <class T>
T* createLayer() {
    return makeAutoreleased<T>();
}
template <class T>
Scene* createScene() {
    Scene* scene = Scene::create();
    if (T* layer = createLayer<T>()) scene->addChild(layer);
    return scene;
}

}  // namespace frost
