/*
 * Starts ready-made actions on nodes and returns without waiting for them; the endless ones run
 * until something stops them.
 */
#include "app/activity/Motions.h"

#include "app/GameLayer.h"
#include "frost/action.h"

namespace app {

using namespace frost;

void slideIn(Node* node, Vec2 near, Vec2 rest, float first, float settle) {
    node->runAction(sequence(moveTo(first, near), moveTo(settle, rest)));
}

void slideInHome(GameLayer& scene) {
    slideIn(scene.homeButton, scene.designPoint(950, 710), scene.designPoint(950, 720), 1.5f, 0.1f);
}

void pulse(GameLayer& scene, Node* node, float factor, float half) {
    // Sizes come from the scene, not the node, so a node resting at another scale ends each beat
    // at the scene's.
    const float sx = scene.xScale, sy = scene.yScale;
    node->runAction(repeatForever(
        sequence(scaleTo(half, factor * sx, factor * sy), scaleTo(half, sx, sy))));
}

void twinkle(Node* a, Node* b) {
    // Equal 3 s cycles keep the two opposite.
    a->runAction(repeatForever(sequence(fadeIn(1), wait(1), fadeOut(1))));
    b->runAction(repeatForever(sequence(fadeOut(1), wait(1), fadeIn(1))));
}

}  // namespace app
