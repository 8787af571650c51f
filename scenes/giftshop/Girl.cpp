#include "scenes/giftshop/Girl.h"

using namespace frost;

namespace giftshop {

Sprite* addFacePart(Sprite* girl, const char* file, const char* name, Vec2 at, bool shown) {
    Sprite* s = Sprite::create(file);
    s->setName(name);
    s->setPosition(at);
    s->setVisible(shown);
    girl->addChild(s, 0);
    return s;
}

void shutEyes(bool shut, Sprite* eyeOpen, Sprite* lipOpen, Sprite* eyeClosed, Sprite* lipClosed) {
    eyeOpen->setVisible(!shut);
    lipOpen->setVisible(!shut);
    eyeClosed->setVisible(shut);
    lipClosed->setVisible(shut);
}

}  // namespace giftshop
