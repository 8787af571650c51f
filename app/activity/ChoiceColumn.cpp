/*
 * Keeps thumbnails in one list per category and lays them out by position alone: a call to show
 * sends each one either to a slot or to a park. Flying a chosen copy is separate and uses no
 * column state.
 */
#include "app/activity/ChoiceColumn.h"

#include "frost/action.h"

namespace app {

using frost::Vec2;

void ChoiceColumn::add(int category, frost::Sprite* thumb) {
    // A category added out of order leaves empty lists below it: adding 2 first makes lists 0 to
    // 2. The number must be 0 or more.
    if (category >= static_cast<int>(thumbs_.size())) thumbs_.resize(category + 1);
    thumbs_[category].push_back(thumb);
}

void ChoiceColumn::show(int category, int first) {
    shown_ = category;
    const int slots = static_cast<int>(settings_.slots.size());
    for (int c = 0; c < static_cast<int>(thumbs_.size()); ++c) {
        for (int k = 0; k < count(c); ++k) {
            // With first = 4, thumbnail 6 gets slot 2, while thumbnail 3 gets -1 and is parked.
            const int slot = k - first;
            const bool onPage = c == category && slot >= 0 && slot < slots;
            thumbs_[c][k]->setPosition(onPage ? settings_.slots[slot] : park(k));
        }
    }
}

int ChoiceColumn::count(int category) const {
    if (category < 0 || category >= static_cast<int>(thumbs_.size())) return 0;
    return static_cast<int>(thumbs_[category].size());
}

frost::Sprite* ChoiceColumn::thumb(int category, int k) const {
    if (k < 0 || k >= count(category)) return nullptr;
    return thumbs_[category][k];
}

Vec2 ChoiceColumn::park(int k) const {
    if (settings_.parks.empty()) return {10000, 10000};
    if (settings_.parks.size() == 1) return settings_.parks[0];
    // With five parks, thumbnail 7 waits at park 2.
    return settings_.parks[k % settings_.parks.size()];
}

void flyCopy(frost::Sprite* copy, const FlySettings& fly) {
    using namespace frost;
    std::vector<ActionPtr> steps;
    if (fly.restart) {
        // Both take zero seconds, so the copy is already at its start, at scale 0, before show()
        // runs.
        steps.push_back(spawn(scaleTo(0, 0), moveTo(0, fly.from)));
        steps.push_back(show());
        steps.push_back(spawn(scaleTo(fly.grow, fly.scale.x, fly.scale.y), moveTo(fly.travel, fly.to)));
    } else {
        steps.push_back(spawn(show(), moveTo(fly.travel, fly.to),
                              scaleTo(fly.grow, fly.scale.x, fly.scale.y)));
    }
    if (fly.hideOnArrival) steps.push_back(hide());
    copy->runAction(sequence(std::move(steps)));
}

}  // namespace app
