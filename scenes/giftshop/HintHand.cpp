/*
 * Runs an endless loop on the hand: one round lasts twice `each`, and the way back to the start is
 * travelled unseen.
 */
#include "scenes/giftshop/HintHand.h"

#include "frost/action.h"

using namespace frost;

namespace giftshop {

void showTheWay(app::GameLayer& scene, Node* hand, Vec2 from, Vec2 to, float each) {
    hand->setVisible(true);
    hand->runAction(repeatForever(sequence(moveTo(each, scene.designPoint(to)), hide(),
                                           moveTo(each, scene.designPoint(from)), show())));
}

}  // namespace giftshop
