#pragma once
// A column of choices: categories of thumbnails, one category shown at a time in a column of
// slots (a page of them when there are more thumbnails than slots), the others parked off the
// screen; and the copy of a chosen item that flies from its thumbnail onto its target.
//
//   // A scene member; in init(), five slots, each with its own park left of the screen.
//   app::ChoiceColumn column;
//   column.configure({{slots, slots + 5}, {parks, parks + 5}});
//   ...
//   for (int k = 0; k < 5; ++k) column.add(Back, backThumbs[k]);   // the scene builds and names them
//   ...
//   column.show(Back);                       // a category button: its thumbnails into the slots
//   column.show(Ribbon, 4);                  // paging: thumbnails 4.. into the slots
//   ...
//   app::FlySettings fly;                    // a thumbnail tap: the copy flies onto the bus
//   fly.from = thumbSlots[k];
//   fly.to = backPart->getPosition();
//   fly.scale = {xScale, yScale};
//   backFlyer->setTexture(numberedFile("part_%d.png", k));
//   app::flyCopy(backFlyer, fly);
//
// The column only moves thumbnails; hit tests, flags and sounds stay in the scene, in its order.
#include <vector>

#include "frost/sprite.h"
#include "frost/types.h"

namespace app {

struct ChoiceColumnSettings {
    std::vector<frost::Vec2> slots;  // screen points, top to bottom
    // Where a thumbnail waits when it is not shown: one point for all, or one per slot (thumbnail
    // k waits at the park of its slot, k modulo the number of slots).
    std::vector<frost::Vec2> parks;
};

class ChoiceColumn {
public:
    ChoiceColumn() = default;
    explicit ChoiceColumn(ChoiceColumnSettings settings) : settings_(std::move(settings)) {}
    // Slots and parks known only once the scene has its scale (in init()).
    void configure(ChoiceColumnSettings settings) { settings_ = std::move(settings); }

    // Thumbnails of a category, in order; categories are numbered from 0 as they first appear.
    void add(int category, frost::Sprite* thumb);

    // Shows `category` from thumbnail `first` on, one per slot; every other thumbnail (of this
    // and of the other categories) goes to its park. All at once.
    void show(int category, int first = 0);
    // The category shown last, or -1.
    int shown() const { return shown_; }

    int count(int category) const;
    frost::Sprite* thumb(int category, int k) const;

private:
    frost::Vec2 park(int k) const;

    ChoiceColumnSettings settings_;
    std::vector<std::vector<frost::Sprite*>> thumbs_;
    int shown_ = -1;
};

// The flight of a chosen item's copy.
struct FlySettings {
    bool restart = true;      // first jump, invisible (scale 0), to `from`; then show
    frost::Vec2 from;         // screen point
    frost::Vec2 to;           // screen point
    frost::Vec2 scale{1, 1};  // the size it grows to
    float grow = 0.2f;        // seconds to full size
    float travel = 0.4f;      // seconds to the target (together with the growth)
    bool hideOnArrival = true;
};
// In sequence: [scale 0 and to `from` at once, show,] grow and travel together, [hide]. Without
// restart the copy is shown as it starts to travel (it was placed, at scale 0, by the scene).
void flyCopy(frost::Sprite* copy, const FlySettings& fly);

}  // namespace app
