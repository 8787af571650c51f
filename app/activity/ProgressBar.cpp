/*
 * Plays the bar's trip as one sequence and picks the fill from the count; attach must have
 * supplied both sprites first.
 */
#include "app/activity/ProgressBar.h"

#include "app/GameLayer.h"
#include "frost/action.h"

namespace app {

int ProgressBar::show() {
    using namespace frost;
    const ProgressSettings& s = settings_;
    bar_->runAction(sequence(moveTo(0.8f, scene_.designPoint(s.x, s.shownY - 10)),
                             moveTo(0.2f, scene_.designPoint(s.x, s.shownY)), wait(s.hold),
                             moveTo(0.2f, scene_.designPoint(s.x, s.shownY - 10)),
                             moveTo(0.8f, scene_.designPoint(s.x, s.awayY))));
    // A count of 0, or of 5 with four steps, leaves the picture as it was.
    if (count_ >= 1 && count_ <= s.steps) fill_->setTexture(numberedFile(s.fillFormat, count_));
    return count_;
}

}  // namespace app
