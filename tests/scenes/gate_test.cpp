// The grown-up gate on its own: the questions it asks, the pad, the wait after a wrong answer and
// the link a host lays over the card where the store page did not open. Touches land on the
// centres of the gate's own nodes, so the pictures' sizes do not matter here.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/GrownUpGate.h"
#include "frost/frost.h"

namespace {

using app::GrownUpGate;

class Gate : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = frost::Director::instance();
        d.reset();
        d.setVisibleRect({0, 0}, {1024, 768});
        d.setWinSize({1024, 768});
        frost::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        frost::Director::instance().reset();
        frost::AutoreleasePool::instance().drain();
        frost::setLogSink(nullptr);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frost::Director::instance().mainLoop(1.0f / 60);
    }
    // A door that counts what the gate asks of the host.
    GrownUpGate::Door door(bool opens = true, bool hasLink = false) {
        GrownUpGate::Door d;
        d.open = [this, opens] {
            ++opened;
            return opens;
        };
        if (hasLink) {
            d.showLink = [this](frost::Rect r) {
                links.push_back(r);
                linkShown = true;
            };
            d.hideLink = [this] {
                ++hidden;
                linkShown = false;
            };
        }
        return d;
    }
    static GrownUpGate* openGate(GrownUpGate::Door d) {
        GrownUpGate::open(std::move(d));
        return GrownUpGate::current();
    }
    // A touch on the middle of a node of the gate, answered in the frame it lands in.
    static void touch(const frost::Node* node) {
        const frost::Rect box = node->getBoundingBox();
        touchAt({box.minX() + box.size.width / 2, box.minY() + box.size.height / 2});
    }
    static void touchAt(frost::Vec2 p) {
        auto& d = frost::Director::instance();
        d.queueTouchBegan(1, p);
        frames(1);
        d.queueTouchEnded(1, p);
        frames(1);
    }
    static void type(GrownUpGate* gate, int number) {
        touch(gate->gatePad[number / 10]);
        if (GrownUpGate::current() == gate) touch(gate->gatePad[number % 10]);
    }
    // Lets the wait after a wrong answer run out.
    static void waitOut() {
        while (GrownUpGate::waiting()) frames(30);
    }

    // The gate's own log lines (the missing pictures have theirs).
    std::vector<std::string> gateLogs() const {
        std::vector<std::string> out;
        for (const std::string& line : logs)
            if (line.rfind("grown-up gate: ", 0) == 0) out.push_back(line);
        return out;
    }

    std::vector<std::string> logs;
    int opened = 0, hidden = 0;
    bool linkShown = false;
    std::vector<frost::Rect> links;
};

TEST_F(Gate, EverySumFromTenTo99IsAsLikelyAndTheNumbersAreRealSums) {
    frost::seedRandom(11);
    std::map<int, int> sums;
    const int draws = 90000;
    for (int i = 0; i < draws; ++i) {
        const GrownUpGate::Question q = GrownUpGate::drawQuestion();
        const int sum = q.first + q.second;
        ASSERT_GE(q.first, 2);
        ASSERT_GE(q.second, 2);
        if (sum >= 24) {
            ASSERT_GE(q.first, 12) << sum;
            ASSERT_GE(q.second, 12) << sum;
        } else if (sum >= 20) {
            ASSERT_GE(q.first, 10) << sum;
            ASSERT_GE(q.second, 10) << sum;
        }
        ++sums[sum];
    }
    ASSERT_EQ(sums.size(), 90u);
    EXPECT_EQ(sums.begin()->first, 10);
    EXPECT_EQ(sums.rbegin()->first, 99);
    // About 1000 each: no answer a child could press again and again passes much more often.
    for (const auto& [sum, count] : sums) {
        EXPECT_GT(count, 850) << sum;
        EXPECT_LT(count, 1150) << sum;
    }
}

TEST_F(Gate, AThousandSeededAttemptsAtThePadOpenTheStoreAtMost20Times) {
    // A child pressing keys at random (the clear key too), and a child pressing the same two
    // keys every time.
    struct Child {
        const char* name;
        int guess;  // -1: random keys
    };
    for (const Child child : {Child{"random keys", -1}, Child{"always 55", 55}, Child{"always 11", 11},
                              Child{"always 60", 60}, Child{"always 99", 99}}) {
        std::mt19937 fingers(2024);
        int through = 0, asked = 0;
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            waitOut();
            frost::seedRandom(seed);
            opened = 0;
            GrownUpGate* gate = openGate(door());
            ASSERT_NE(gate, nullptr) << child.name << ", seed " << seed;
            ++asked;
            if (child.guess >= 0) {
                type(gate, child.guess);
            } else {
                for (int presses = 0; GrownUpGate::current() == gate; ++presses) {
                    ASSERT_LT(presses, 200);
                    const int button = static_cast<int>(fingers() % 11);
                    touch(button == 10 ? static_cast<frost::Node*>(gate->gateClear) : gate->gatePad[button]);
                }
            }
            frames(1);
            ASSERT_EQ(GrownUpGate::current(), nullptr) << child.name << ", seed " << seed;
            through += opened;
        }
        EXPECT_EQ(asked, 1000);
        EXPECT_LE(through, 20) << child.name;
        std::printf("%s: %d of 1000 through\n", child.name, through);
    }
}

TEST_F(Gate, TheTypedDigitsShowAndTheClearKeyTakesTheLastBack) {
    frost::seedRandom(5);
    GrownUpGate* gate = openGate(door());
    ASSERT_NE(gate, nullptr);
    const int first = gate->first, second = gate->second, sum = first + second;
    const int wrongTens = (sum / 10 + 1) % 10;
    EXPECT_EQ(gate->typedCount, 0);
    touch(gate->gateClear);  // nothing to take back
    EXPECT_EQ(gate->typedCount, 0);
    touch(gate->gatePad[wrongTens]);
    ASSERT_EQ(gate->typedCount, 1);
    ASSERT_NE(gate->gateTyped[0], nullptr);
    EXPECT_EQ(gate->gateTyped[0]->imageFile(), "gate_digit_" + std::to_string(wrongTens) + ".png");
    EXPECT_EQ(gate->gateTyped[0]->getParent(), gate->gateSlots[0]);
    touch(gate->gateClear);
    EXPECT_EQ(gate->typedCount, 0);
    EXPECT_EQ(gate->gateTyped[0], nullptr);
    EXPECT_EQ(gate->gateSlots[0]->getChildren().size(), 0u);
    // The tens again, right this time, then the units: through, once.
    touch(gate->gatePad[sum / 10]);
    EXPECT_EQ(GrownUpGate::current(), gate);
    touch(gate->gatePad[sum % 10]);
    EXPECT_EQ(GrownUpGate::current(), nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(GrownUpGate::waiting());
    const std::vector<std::string> said = gateLogs();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "grown-up gate: " + std::to_string(first) + " + " + std::to_string(second) +
                           ", answer " + std::to_string(sum));
    EXPECT_EQ(said[1], "grown-up gate: right answer");
}

TEST_F(Gate, AWrongAnswerClosesItAndKeepsItShutForFiveSeconds) {
    frost::seedRandom(9);
    GrownUpGate* gate = openGate(door());
    ASSERT_NE(gate, nullptr);
    const int sum = gate->first + gate->second;
    type(gate, sum == 99 ? 98 : sum + 1);
    EXPECT_EQ(GrownUpGate::current(), nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(gateLogs().back(), "grown-up gate: wrong answer");
    // The answer landed a frame before the touch's end: 299 frames of the wait are left.
    frames(298);
    EXPECT_TRUE(GrownUpGate::waiting());
    EXPECT_EQ(openGate(door()), nullptr);
    frames(1);
    EXPECT_FALSE(GrownUpGate::waiting());
    EXPECT_NE(openGate(door()), nullptr);
}

TEST_F(Gate, WhereThePageDidNotOpenTheHostsLinkTakesThePadsPlaceUntilTheNextTouch) {
    frost::seedRandom(3);
    GrownUpGate* gate = openGate(door(false, true));
    ASSERT_NE(gate, nullptr);
    type(gate, gate->first + gate->second);
    ASSERT_EQ(GrownUpGate::current(), gate);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(gate->offeringLink);
    ASSERT_NE(gate->gateLink, nullptr);
    ASSERT_EQ(links.size(), 1u);
    // Over the game's own picture of it, where the pad was (the browser test sees it inside the
    // card with the real pictures).
    const frost::Rect link = links[0], drawn = gate->gateLink->getBoundingBox();
    EXPECT_FLOAT_EQ(link.minX(), drawn.minX());
    EXPECT_FLOAT_EQ(link.maxY(), drawn.maxY());
    EXPECT_FLOAT_EQ(link.size.width, drawn.size.width);
    EXPECT_FLOAT_EQ(link.size.height, drawn.size.height);
    frost::Vec2 pad;
    for (const frost::Sprite* key : gate->gatePad) pad = pad + key->getPosition() * 0.1f;
    EXPECT_NEAR(gate->gateLink->getPosition().x, pad.x, 0.01);
    EXPECT_NEAR(gate->gateLink->getPosition().y, pad.y, 0.01);
    for (const frost::Sprite* key : gate->gatePad) EXPECT_FALSE(key->isVisible());
    EXPECT_FALSE(gate->gateClear->isVisible());
    EXPECT_EQ(gateLogs().back(), "grown-up gate: store link offered");
    // A touch on what was a key opens nothing more: any touch the game gets takes it away.
    touch(gate->gatePad[5]);
    EXPECT_EQ(GrownUpGate::current(), nullptr);
    EXPECT_FALSE(linkShown);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(opened, 1);
    frames(600);
    EXPECT_EQ(hidden, 1);
}

TEST_F(Gate, TheLinkGoesAfterAFewSecondsWhenFollowedOnBackAndWithTheGate) {
    enum class End { Time, Followed, Back, Reset };
    for (End end : {End::Time, End::Followed, End::Back, End::Reset}) {
        SCOPED_TRACE(static_cast<int>(end));
        waitOut();
        hidden = 0;
        frost::seedRandom(3);
        GrownUpGate* gate = openGate(door(false, true));
        ASSERT_NE(gate, nullptr);
        type(gate, gate->first + gate->second);
        ASSERT_TRUE(linkShown);
        auto& d = frost::Director::instance();
        switch (end) {
            case End::Time:
                // Offered in the frame before the touch's end: kLinkSeconds of frames from there.
                frames(static_cast<int>(GrownUpGate::kLinkSeconds * 60) - 2);
                EXPECT_TRUE(linkShown);
                EXPECT_EQ(GrownUpGate::current(), gate);
                frames(1);
                EXPECT_EQ(gateLogs().back(), "grown-up gate: store link timed out");
                break;
            case End::Followed:
                GrownUpGate::linkFollowed();
                EXPECT_EQ(gateLogs().back(), "grown-up gate: store link followed");
                break;
            case End::Back:
                d.queueKeyReleased(frost::KeyCode::Back);
                frames(1);
                EXPECT_EQ(gateLogs().back(), "grown-up gate: closed");
                break;
            case End::Reset:
                d.reset();
                d.setVisibleRect({0, 0}, {1024, 768});
                frost::AutoreleasePool::instance().drain();
                break;
        }
        EXPECT_FALSE(linkShown);
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(GrownUpGate::current(), nullptr);
        GrownUpGate::linkFollowed();  // late: nothing is open
        EXPECT_EQ(hidden, 1);
        frames(2);
    }
}

TEST_F(Gate, AHostWithoutALinkJustClosesTheGate) {
    frost::seedRandom(3);
    GrownUpGate* gate = openGate(door(false, false));
    ASSERT_NE(gate, nullptr);
    type(gate, gate->first + gate->second);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(GrownUpGate::current(), nullptr);
    EXPECT_FALSE(GrownUpGate::waiting());
}

}  // namespace
