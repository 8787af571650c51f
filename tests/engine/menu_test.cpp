/*
 * A menu button and a listening layer compete for the same touches: a press on a usable button
 * belongs to the menu, and one the menu leaves alone reaches the layer. Both write to one log, so
 * an empty log after a press means that the menu took it and has not fired. Press and release each
 * run a frame of their own, which lets a test hide, disable or remove things while the finger is
 * down.
 */
#include "fixture.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        // Must come first: it creates the asset directory the pictures are written to.
        EngineTest::SetUp();
        writePng("play.png", 100, 50);
        writePng("play_down.png", 100, 50);
        layer = startScene();
        auto l = std::make_unique<EventListenerTouch>();
        l->swallowTouches = true;
        // Claims whatever reaches it, so a touch the menu lets through always leaves a trace.
        l->onTouchBegan = [this](Touch*, Event*) {
            heard.push_back("layer:began");
            return true;
        };
        l->onTouchEnded = [this](Touch*, Event*) { heard.push_back("layer:ended"); };
        Director::instance().eventDispatcher().addTouchListener(std::move(l), layer);
        item = MenuItemImage::create("play.png", "play_down.png", [this](Node* sender) {
            heard.push_back("play");
            EXPECT_EQ(sender, item);
        });
        item->setPosition(200, 100);  // covers (150, 75) .. (250, 125)
        menu = Menu::create({item});
        layer->addChild(menu);
    }
    // Every touch here uses id 1, so a press needs its release before the next press.
    void press(Vec2 p) {
        Director::instance().queueTouchBegan(1, p);
        frames(1);
    }
    void release(Vec2 p) {
        Director::instance().queueTouchEnded(1, p);
        frames(1);
    }

public:
    // Public because the set-up functions in the table of cases reach these through a plain
    // MenuTest reference, which protected access would not allow from a derived test.
    Layer* layer = nullptr;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(MenuTest, AButtonTakesTheTouchBeforeTheLayerAndFiresOnRelease) {
    EXPECT_EQ(item->getContentSize(), (Size{100, 50}));
    press({160, 80});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->pressedImage()->isVisible());
    EXPECT_EQ(item->imageFile(), "play_down.png");
    EXPECT_TRUE(heard.empty());
    // A different point from the press but still within the button, so the finger need not lift
    // where it came down.
    release({240, 120});
    EXPECT_EQ(heard, Heard{"play"});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
}

TEST_F(MenuTest, ReleasingOutsideDoesNotFire) {
    press({200, 100});
    Director::instance().queueTouchMoved(1, {400, 400});
    frames(1);
    EXPECT_FALSE(item->isSelected());
    release({400, 400});
    // The layer stays silent too, since the menu had claimed the touch.
    EXPECT_TRUE(heard.empty());
}

TEST_F(MenuTest, TouchesBesideButtonsGoToTheLayer) {
    struct Case {
        const char* what;
        std::function<void(MenuTest&)> setup;
        Vec2 at;
    } cases[] = {
        {"beside the button", [](MenuTest&) {}, {300, 300}},
        {"disabled item", [](MenuTest& t) { t.item->setEnabled(false); }, {200, 100}},
        {"hidden item", [](MenuTest& t) { t.item->setVisible(false); }, {200, 100}},
        {"disabled menu", [](MenuTest& t) { t.menu->setEnabled(false); }, {200, 100}},
        {"hidden layer", [](MenuTest& t) { t.layer->setVisible(false); }, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        // The cases share one button, menu and layer, so whatever the last case switched off is
        // restored first; otherwise a later case could pass for an earlier one's reason.
        item->setEnabled(true);
        item->setVisible(true);
        menu->setEnabled(true);
        layer->setVisible(true);
        c.setup(*this);
        press(c.at);
        release(c.at);
        EXPECT_EQ(heard, (Heard{"layer:began", "layer:ended"}));
    }
}

// A hint that blinks the button hides it for a moment: a press made while it showed still fires
// when the finger lifts on it, shown or not. A press while it is hidden is not the menu's.
TEST_F(MenuTest, ABlinkDuringThePressDoesNotEatTheTap) {
    press({200, 100});
    item->setVisible(false);
    release({200, 100});
    EXPECT_EQ(heard, Heard{"play"});
    heard.clear();
    // Shown again before the press, as a hidden button would leave the touch to the layer.
    item->setVisible(true);
    press({200, 100});
    Director::instance().queueTouchMoved(1, {210, 110});
    item->setVisible(false);
    frames(1);
    EXPECT_TRUE(item->isSelected());
    item->setEnabled(false);  // but a disabled one does not fire
    release({210, 110});
    EXPECT_TRUE(heard.empty());
}

TEST_F(MenuTest, HitTestFollowsTheItemsTransform) {
    item->setScale(2);  // now (100, 50) .. (300, 150)
    // Outside the unscaled button, whose right edge is at 250, so only a hit test that applies the
    // scale finds it.
    press({290, 140});
    release({290, 140});
    EXPECT_EQ(heard, Heard{"play"});
}

TEST_F(MenuTest, NoFireWhenTheMenuWentAwayDuringTheTouch) {
    press({200, 100});
    menu->removeFromParent();
    frames(1);  // the menu and the item are gone; the claim goes with the listener
    release({200, 100});
    EXPECT_TRUE(heard.empty());
}

TEST_F(MenuTest, NoFireWhenTheItemWasRemovedDuringTheTouch) {
    press({200, 100});
    // Here the menu stays and still holds the claim, but the item it would fire is gone.
    item->removeFromParent();
    frames(1);
    release({200, 100});
    EXPECT_TRUE(heard.empty());
}

TEST_F(MenuTest, ACallbackMayReplaceTheScene) {
    // Replaces the callback from the set-up. It runs while the release is being handled, so the
    // scene holding the button is replaced from within the button's own callback.
    item->setCallback([this](Node*) {
        heard.push_back("play");
        Director::instance().replaceScene(createScene<Layer>(), 0);
    });
    press({200, 100});
    release({200, 100});
    frames(2);
    EXPECT_EQ(heard, Heard{"play"});
    // Only the addresses are compared; the old layer may be gone by now and must not be looked
    // into.
    EXPECT_NE(Director::instance().getRunningScene()->getChildren().at(0), layer);
}
