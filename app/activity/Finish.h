#pragma once
// The end of an activity: a dark shade carrying a well-done note (or thank-you board) and a
// pulsing OK button comes down over the screen; five fireworks go off. OK leads back to the map.
//
//   app::Finish finish{*this};                   // a scene member; defaults: the well-done note
//   ...
//   finish.build();                              // in init(), where the layout lists doneShade
//   ...
//   void MyScene::thanksPopUp(frost::Node*) {    // the tick, in the scene's own order of steps
//       app::playEffect("click.wav");
//       touchActive = false;
//       scheduleOnce(&MyScene::levelCompleteParticlesMethod, 0.2f);
//       app::Finish::Arrival down;
//       down.shadeWait = down.noteWait = 1.5f;   // shade waits 1.5 s, then 0.5 s down
//       finish.comeDown(down);
//       app::Finish::Pulse pulse;
//       pulse.wait = 1.5f;
//       finish.pulseOk(pulse);
//   }
//   void MyScene::levelCompleteParticlesMethod(float) {
//       app::playEffect("particles_sparkle.mp3");
//       finish.fireworks();
//   }
//   void MyScene::anyTouchBegan(frost::Touch* t) {   // OK answers whatever touchActive says
//       if (finish.okTouched(t->getLocation())) runCallback(finish.okButton, &MyScene::ClickedOk_btn);
//   }
//
// The pieces are passive: sounds, touchActive and the scene change stay with the scene, which
// calls them in its own order. Nodes are named from the settings (doneShade, wellDoneNote,
// okButton, fireworks[k]), so dumps keep the scene's names.
#include "frost/layer.h"
#include "frost/particles.h"
#include "frost/sprite.h"
#include "frost/types.h"

namespace app {

class GameLayer;

struct FinishSettings {
    const char* shadeName = "doneShade";
    frost::Vec2 shadeParked{10000, 10000};  // design point, far off the screen
    int shadeZ = 0;
    const char* noteName = "wellDoneNote";
    const char* noteImage = "welldone_note.png";
    frost::Vec2 noteAt{512, 1200};  // design point, in the shade (the shade's (0, 0) is the screen's)
    frost::Vec2 noteRest{512, 384};  // where comeDown() lands it: 10 points short over 0.8 s, then 0.2 s
    const char* okName = "okButton";
    frost::Vec2 okAt{512, 1200};
    frost::Vec2 okRest{512, 285};
    const char* fireworkFormat = "fw_%d.plist";
    const char* fireworkName = "fireworks";  // fireworks[0] .. fireworks[4]
    int fireworkZ = 500;                     // above everything, the exit popup included
    float fireworkLift = 50;                 // design points above their places (scaled by y)
};

class Finish {
public:
    static constexpr int kFireworks = 5;

    explicit Finish(GameLayer& scene, FinishSettings settings = {})
        : scene_(scene), settings_(settings) {}
    Finish(const Finish&) = delete;
    Finish& operator=(const Finish&) = delete;

    // Adds the shade (black at alpha 100, parked), the note (scaled) and OK (evenly scaled) in it.
    void build();

    struct Arrival {
        float shadeWait = 0;    // the shade waits, then moves to (0, 0) over shadeMove
        float shadeMove = 0.5f;
        float noteWait = 0;     // note and OK wait, then drop in over 0.8 s + 0.2 s
        bool dropNote = true;   // false: only the shade moves (note and OK already stand in it)
    };
    void comeDown(const Arrival& arrival);

    // OK pulses forever: wait, grow to 1.1 x avgScale, back to avgScale, rest. Asked again while
    // it pulses (the tick pressed again after Not now gave the touches back), it goes on as it was.
    struct Pulse {
        float wait = 0;
        float grow = 0.2f;
        float shrink = 0.2f;
        float rest = 0.5f;
    };
    void pulseOk(const Pulse& pulse);

    // Five new systems fw_0..fw_4 at their places (design points raised by fireworkLift),
    // scaled, at fireworkZ. Each call makes five more; the five before leave the scene once they
    // have played out.
    void fireworks();

    // Whether OK is under a touch (screen point), tested where it is drawn: inside the shade.
    bool okTouched(frost::Vec2 screenPoint) const;

    frost::ColorLayer* shade = nullptr;
    frost::Sprite* note = nullptr;
    frost::Sprite* okButton = nullptr;
    frost::ParticleSystem* fireworkSystems[kFireworks] = {};

private:
    GameLayer& scene_;
    FinishSettings settings_;
    frost::ActionHandle okPulse_;
};

}  // namespace app
