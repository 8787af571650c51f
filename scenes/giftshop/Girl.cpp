/*
 * Face parts are children of the girl's picture, placed in its own coordinates; a blink is one
 * shutEyes() call with true and a later one with false.
 */
#include "scenes/giftshop/Girl.h"

#include "app/GameLayer.h"

using namespace frost;

namespace giftshop {

Sprite* addFacePart(Sprite* girl, const char* file, const char* name, Vec2 at, bool shown) {
    Sprite* s = app::addChildSprite(girl, file, name, at);
    s->setVisible(shown);
    return s;
}

void shutEyes(bool shut, Sprite* eyeOpen, Sprite* lipOpen, Sprite* eyeClosed, Sprite* lipClosed) {
    eyeOpen->setVisible(!shut);
    lipOpen->setVisible(!shut);
    eyeClosed->setVisible(shut);
    lipClosed->setVisible(shut);
}

}  // namespace giftshop
