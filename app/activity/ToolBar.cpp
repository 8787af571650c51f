/*
 * Keeps a list of tools and a parallel list of gate flags, and combines them with the bar's
 * settings to decide what the scene may do. Picking or sending back closes a gate, depending on
 * the gate mode, and a timer started by sendBack() opens it again. The drags themselves are left
 * to each tool's DragItem.
 */
#include "app/activity/ToolBar.h"

#include "app/GameLayer.h"
#include "app/activity/PieceTimer.h"

namespace app {

int ToolBar::add(frost::Node* tool, frost::Vec2 home, const ToolSettings& settings) {
    // Each tool is on the heap so its address, used as a timer key, survives growth of the vector.
    tools_.push_back(std::make_unique<Tool>(scene_, settings));
    tools_.back()->drag.attach(tool, home);
    gates_.push_back(true);
    return size() - 1;
}

// One level only: if tool 2 has gate 0, it uses gates_[0], whatever tool 0's own setting says.
int ToolBar::gateOf(int i) const {
    const int shared = tools_[i]->settings.gate;
    return shared >= 0 ? shared : i;
}

bool ToolBar::mayPick(int i) const {
    return settings_.gate != ToolBarSettings::Gate::Pick || gateOpen(i);
}

bool ToolBar::mayReturn(int i) const {
    return settings_.gate != ToolBarSettings::Gate::Return || gateOpen(i);
}

void ToolBar::pick(int i) {
    // Must come before grab(), as it releases tool i too.
    if (settings_.exclusive) deselectAll();
    tools_[i]->drag.grab();
    if (settings_.gate == ToolBarSettings::Gate::Pick && tools_[i]->settings.pickClosesGate)
        gates_[gateOf(i)] = false;
}

void ToolBar::deselectAll() {
    for (auto& tool : tools_) tool->drag.release();
}

void ToolBar::sendBack(int i) {
    tools_[i]->drag.release();
    if (settings_.gate == ToolBarSettings::Gate::Return) gates_[gateOf(i)] = false;
    scheduleRearm(i);
}

void ToolBar::scheduleRearm(int i) {
    const Tool& tool = *tools_[i];
    // A gate closed by this tool then waits for openGate(), openAllGates() or another tool's
    // timer.
    if (tool.settings.rearmDelay <= 0) return;
    const int gate = gateOf(i);
    // Without a name from the scene: one timer for the whole bar when it opens every gate,
    // otherwise one for each gate (kept by the tool that owns the gate).
    const void* owner = settings_.rearmOpensAll ? static_cast<const void*>(this) : tools_[gate].get();
    PieceTimer(owner, "rearm", tool.settings.rearmTimer)
        .once(
            scene_,
            [this, gate](float) {
                if (settings_.rearmOpensAll)
                    openAllGates();
                else
                    gates_[gate] = true;
            },
            tool.settings.rearmDelay);
}

void ToolBar::openAllGates() {
    for (std::size_t g = 0; g < gates_.size(); ++g) gates_[g] = true;
}

}  // namespace app
