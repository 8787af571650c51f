/*
 * Builds the closing panel out of sight, then brings it in with actions on its nodes. The note and
 * OK are children of the shade, so they travel with it, and their own drop is a second movement
 * inside it. build has to run before comeDown and pulseOk, which act on the nodes it makes. The
 * fireworks are added to the scene itself and need no panel.
 */
#include "app/activity/Finish.h"

#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "frost/action.h"

namespace app {

using frost::Vec2;

namespace {

// Where the five fireworks stand, before their 50-point lift.
constexpr Vec2 kFireworkPoints[Finish::kFireworks] = {
    {250, 200}, {512, 384}, {752, 200}, {250, 550}, {752, 550}};

// A sequence of the steps, after a wait when there is one (a zero wait would still be a step).
frost::ActionPtr after(float seconds, std::vector<frost::ActionPtr> steps) {
    std::vector<frost::ActionPtr> all;
    if (seconds > 0) all.push_back(frost::wait(seconds));
    for (auto& step : steps) all.push_back(std::move(step));
    return frost::sequence(std::move(all));
}

// Down to 10 points short of `rest` over 0.8 s, then onto it over 0.2 s.
std::vector<frost::ActionPtr> dropTo(const GameLayer& scene, Vec2 rest) {
    std::vector<frost::ActionPtr> steps;
    // With y pointing up, this target lies below the resting place: for a rest at y 384 the piece
    // sinks to 374, then rises to 384.
    steps.push_back(frost::moveTo(0.8f, scene.designPoint(rest.x, rest.y - 10)));
    steps.push_back(frost::moveTo(0.2f, scene.designPoint(rest)));
    return steps;
}

}  // namespace

void Finish::build() {
    shade = scene_.addShade(settings_.shadeName, scene_.designPoint(settings_.shadeParked),
                            settings_.shadeZ);

    note = addChildSprite(shade, settings_.noteImage, settings_.noteName,
                          scene_.designPoint(settings_.noteAt));
    note->setScale(scene_.xScale, scene_.yScale);
    okButton =
        addChildSprite(shade, "ok_btn.png", settings_.okName, scene_.designPoint(settings_.okAt));
    okButton->setScale(scene_.avgScale);
}

void Finish::comeDown(const Arrival& arrival) {
    std::vector<frost::ActionPtr> down;
    down.push_back(frost::moveTo(arrival.shadeMove, Vec2{0, 0}));
    shade->runAction(after(arrival.shadeWait, std::move(down)));
    if (!arrival.dropNote) return;
    note->runAction(after(arrival.noteWait, dropTo(scene_, settings_.noteRest)));
    okButton->runAction(after(arrival.noteWait, dropTo(scene_, settings_.okRest)));
}

void Finish::pulseOk(const Pulse& pulse) {
    const float even = scene_.avgScale;
    std::vector<frost::ActionPtr> beat;
    beat.push_back(frost::scaleTo(pulse.grow, 1.1f * even));
    beat.push_back(frost::scaleTo(pulse.shrink, even));
    beat.push_back(frost::wait(pulse.rest));
    // The opening wait is inside the repeated sequence, so it returns every round: a wait of 1.5
    // with the other defaults gives a cycle of 1.5 + 0.2 + 0.2 + 0.5 = 2.4 s.
    runForeverOnce(okButton, okPulse_, frost::repeatForever(after(pulse.wait, std::move(beat))));
}

void Finish::fireworks() {
    for (int k = 0; k < kFireworks; ++k) {
        auto* system = frost::ParticleSystem::create(numberedFile(settings_.fireworkFormat, k));
        system->setName(indexed(settings_.fireworkName, k));
        // The lift follows the screen's height like every other distance.
        const Vec2 at = kFireworkPoints[k];
        // With the default lift of 50, the middle firework goes from design y 384 to 434.
        system->setPosition(scene_.designPoint(at.x, at.y + settings_.fireworkLift));
        system->setScale(scene_.xScale, scene_.yScale);
        scene_.addChild(system, settings_.fireworkZ);
        keepNewest(fireworkSystems[k], system);
    }
}

bool Finish::okTouched(Vec2 screenPoint) const {
    // Converting through the shade's present position lets the test follow OK while the shade is
    // still moving; before build there is no shade and the answer is false.
    return shade && hit(okButton, shade->convertToNodeSpace(screenPoint));
}

}  // namespace app
