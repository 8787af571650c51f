#pragma once
// A layer that writes down what input reached the game, one line per event ("began 100 225",
// "key back"), for tests of the hosts' input.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frost/frost.h"

namespace frost_test {

// What reached the game, one line per event.
class Recorder : public frost::Layer {
public:
    std::vector<std::string> seen;
    bool init() override {
        if (!Layer::init()) return false;
        auto touch = std::make_unique<frost::EventListenerTouch>();
        touch->onTouchBegan = [this](frost::Touch* t, frost::Event*) { note("began", t); return true; };
        touch->onTouchMoved = [this](frost::Touch* t, frost::Event*) { note("moved", t); };
        touch->onTouchEnded = [this](frost::Touch* t, frost::Event*) { note("ended", t); };
        touch->onTouchCancelled = [this](frost::Touch* t, frost::Event*) { note("cancelled", t); };
        frost::Director::instance().eventDispatcher().addTouchListener(std::move(touch), this);
        auto keys = std::make_unique<frost::EventListenerKeyboard>();
        keys->onKeyReleased = [this](frost::KeyCode k, frost::Event*) { seen.push_back(std::string("key ") + frost::keyCodeName(k)); };
        frost::Director::instance().eventDispatcher().addKeyListener(std::move(keys), this);
        return true;
    }
    void note(const char* what, frost::Touch* t) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.0f %.0f", what, t->getLocation().x, t->getLocation().y);
        seen.emplace_back(buf);
    }
};

}  // namespace frost_test
