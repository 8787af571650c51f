#pragma once
// The progress bar: each finished task drops it in from the top with one more step filled,
// holds it a second and lifts it away again.
//
//   app::ProgressSettings bar;                   // the bus stop: four steps, "progress_%d.png"
//   bar.fillFormat = "progress_%d.png";
//   bar.steps = 4;
//   app::ProgressBar progress{*this, bar};       // a scene member
//   ...
//   progress.attach(progressBar, progressFill);  // in init(), once both sprites exist
//   ...
//   progress.advance();                          // a task is done: progressCount + 1
//   int count = progress.show();                 // the trip, with the fill of the count now
//   if (count == 4) ...                          // what the count sets off is the scene's
//
// show() reads the count when it runs, so a scene that schedules its display after a delay shows
// the count of that moment.
#include "frost/sprite.h"
#include "frost/types.h"

namespace app {

class GameLayer;

struct ProgressSettings {
    const char* fillFormat = "progress_%d.png";  // "%d": the count, 1..steps
    int steps = 4;
    float x = 508;             // design x of the trip
    float shownY = 735;        // where it rests while shown (10 lower on the way in and out)
    float awayY = 1145;        // where it goes back to, above the screen
    float hold = 1.0f;         // seconds it stays
};

class ProgressBar {
public:
    ProgressBar(GameLayer& scene, ProgressSettings settings = {})
        : scene_(scene), settings_(settings) {}
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void attach(frost::Sprite* bar, frost::Sprite* fill) {
        bar_ = bar;
        fill_ = fill;
    }

    int count() const { return count_; }
    // One more task done; returns the new count.
    int advance() { return ++count_; }
    // The bar drops in (0.8 s + 0.2 s), stays `hold`, and goes away (0.2 s + 0.8 s); for a count
    // of 1..steps the fill shows that step (the sprite keeps its frame size). Returns the count.
    int show();

private:
    GameLayer& scene_;
    ProgressSettings settings_;
    frost::Sprite* bar_ = nullptr;
    frost::Sprite* fill_ = nullptr;
    int count_ = 0;
};

}  // namespace app
