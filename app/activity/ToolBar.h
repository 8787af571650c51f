#pragma once
// A bar of tools: each is picked up from its slot, follows the finger, and goes back to its slot
// when let go. A gate per tool stops it from being picked again too early (or from going back
// too early), and a re-arm timer opens the gate again: the scene's timer of the name a tool's
// settings give (see PieceTimer), or with none, the bar's own for that gate (for all gates, with
// rearmOpensAll).
//
//   // In the scene's .cpp: the bus stop's rules (the gate holds the return; one re-arm timer,
//   // 1 s after a return, opens every gate).
//   app::ToolBarSettings bar;
//   bar.gate = app::ToolBarSettings::Gate::Return;
//   bar.rearmOpensAll = true;
//   // A scene member:
//   app::ToolBar tools{*this, bar};
//   ...
//   app::ToolSettings cleanerTool;                    // in init(), once the sprite exists
//   cleanerTool.drag.offset = {0, -70};               // design points below the finger
//   cleanerTool.drag.homeScale = {0.25f, 0.25f};
//   cleanerTool.drag.keepScale = false;
//   cleanerTool.drag.homeZ = 0;
//   cleanerTool.drag.fullSizeOnMove = true;
//   cleanerTool.rearmTimer = "stopScheduler";
//   cleanerTool.rearmDelay = 1.0f;
//   int cleanerIndex = tools.add(cleaner, designPoint(950, 570), cleanerTool);
//   ...
//   if (tools.mayPick(i)) tools.pick(i);              // pick-up call-back: flags only; the look,
//                                                     // z and sound are the scene's
//   tools.follow(i, p);                               // onTouchMoved
//   if (tools.mayReturn(i)) { tools.sendBack(i); tools.putBack(i); }   // onTouchEnded
//
// Passive like the other pieces: the scene makes every call in the order its screen needs.
#include <memory>
#include <vector>

#include "app/activity/DragItem.h"
#include "frost/node.h"

namespace app {

class GameLayer;

struct ToolBarSettings {
    // What the gate holds back: picking the tool up (Pick) or sending it back (Return).
    enum class Gate { Pick, Return } gate = Gate::Pick;
    bool exclusive = true;       // picking a tool drops the others
    bool rearmOpensAll = false;  // a tool's re-arm timer opens every gate, not only its own
};

struct ToolSettings {
    DragSettings drag;
    int gate = -1;                  // shared gate: the index of the tool whose gate this one uses
    bool pickClosesGate = true;     // Pick gate: picking this tool closes its gate
    const char* rearmTimer = nullptr;  // the scene's name for it; nullptr: the bar's own
    float rearmDelay = 1.0f;        // after sendBack; 0: no re-arm timer
};

class ToolBar {
public:
    ToolBar(GameLayer& scene, ToolBarSettings settings = {}) : scene_(scene), settings_(settings) {}
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    // A tool resting at `home` (screen point); returns its index.
    int add(frost::Node* tool, frost::Vec2 home, const ToolSettings& settings);
    int size() const { return static_cast<int>(tools_.size()); }
    frost::Node* tool(int i) const { return tools_[i]->drag.item(); }
    DragItem& drag(int i) { return tools_[i]->drag; }

    bool gateOpen(int i) const { return gates_[gateOf(i)]; }
    bool mayPick(int i) const;
    bool mayReturn(int i) const;
    bool selected(int i) const { return tools_[i]->drag.held(); }

    // Selected (the others dropped when exclusive); with a Pick gate, closes its gate.
    void pick(int i);
    void deselect(int i) { tools_[i]->drag.release(); }
    void deselectAll();

    // While selected: follows the finger. Returns whether it moved.
    bool follow(int i, frost::Vec2 finger) { return tools_[i]->drag.follow(finger); }

    // Not selected any more; with a Return gate, closes its gate; schedules its re-arm timer.
    void sendBack(int i);
    // Only the re-arm timer (pending: keeps its time); selection and gates stay as they are.
    void scheduleRearm(int i);
    // Home at once / in a flight (see FlyBack).
    void putBack(int i) { tools_[i]->drag.goHome(); }
    void flyBack(int i, const FlyBack& back) { tools_[i]->drag.goHome(back); }

    void openGate(int i) { gates_[gateOf(i)] = true; }
    void openAllGates();

private:
    struct Tool {
        Tool(GameLayer& scene, const ToolSettings& s) : settings(s), drag(scene, s.drag) {}
        ToolSettings settings;
        DragItem drag;
    };
    int gateOf(int i) const;

    GameLayer& scene_;
    ToolBarSettings settings_;
    std::vector<std::unique_ptr<Tool>> tools_;
    std::vector<bool> gates_;
};

}  // namespace app
