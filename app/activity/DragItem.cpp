/*
 * Moves one attached node in two ways: directly under the finger while held, or home by a jump or
 * a sequence of actions. attach comes first, since grab and goHome work on the node it stores.
 */
#include "app/activity/DragItem.h"

#include <vector>

#include "app/GameLayer.h"
#include "frost/action.h"

namespace app {

using namespace frost;

void DragItem::attach(Node* item, Vec2 home) {
    item_ = item;
    home_ = home;
}

void DragItem::grab() {
    held_ = true;
    if (settings_.heldZ != DragSettings::kKeepZ) item_->setLocalZOrder(settings_.heldZ);
}

bool DragItem::follow(Vec2 finger) {
    if (!held_ || !item_) return false;
    item_->setPosition(finger + scene_.designOffset(settings_.offset.x, settings_.offset.y));
    if (settings_.fullSizeOnMove) {
        item_->setScale(scene_.xScale, scene_.yScale);
        // A flight home still running would keep setting position and scale against the finger, so
        // it ends here.
        item_->stopAllActions();
    }
    return true;
}

bool DragItem::over(const Node* target) const {
    return item_ && target && overlap(item_, target);
}

bool DragItem::covers(Vec2 p) const { return hit(item_, p); }

void DragItem::goHome(const FlyBack& back) {
    if (!item_) return;
    if (settings_.homeZ != DragSettings::kKeepZ) item_->setLocalZOrder(settings_.homeZ);
    const float sx = settings_.homeScale.x * scene_.xScale;
    const float sy = settings_.homeScale.y * scene_.yScale;
    // A wait of 0.3 s with no move time still goes through the actions below: the item rests, then
    // jumps.
    if (back.wait <= 0 && !back.showFirst && back.move <= 0 && back.scale <= 0) {
        item_->setPosition(home_);
        if (!settings_.keepScale) item_->setScale(sx, sy);
        return;
    }
    std::vector<ActionPtr> steps;
    if (back.wait > 0) steps.push_back(wait(back.wait));
    if (back.showFirst) steps.push_back(show());
    if (settings_.keepScale)
        steps.push_back(moveTo(back.move, home_));
    else
        steps.push_back(spawn(moveTo(back.move, home_), scaleTo(back.scale, sx, sy)));
    item_->runAction(sequence(std::move(steps)));
}

}  // namespace app
