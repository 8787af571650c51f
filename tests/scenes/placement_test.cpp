// Design points on real screens: the frame is stretched per axis and shifted by the origin.
#include <gtest/gtest.h>

#include "app/Screen.h"

namespace {

struct Case {
    float w, h, ox, oy;  // visible size and origin
    float X, Y;          // design point
    float x, y;          // expected screen point
};

TEST(Placement, DesignPointsLandWhereTheFrameIsStretched) {
    const Case cases[] = {
        {1024, 768, 0, 0, 512, 384, 512, 384},
        {1280, 720, 0, 0, 512, 384, 640, 360},       // the screen centre
        {1280, 720, 0, 0, 0, 0, 0, 0},
        {1280, 720, 0, 0, 1024, 768, 1280, 720},     // the far corner
        {1280, 720, 0, 0, 612, 224, 765, 210},       // Play at rest
        {1280, 720, 0, 0, 512, 2000, 640, 1875},     // parked above the screen
        {1280, 720, 0, 0, 125, -300, 156.25f, -281.25f},
        {1280, 720, 40, 30, 512, 384, 680, 390},     // the origin shifts every point
        {1280, 720, 40, 30, 0, 0, 40, 30},
        {2048, 1536, 0, 0, 100, 100, 200, 200},
    };
    for (const Case& c : cases) {
        app::Screen s{{c.w, c.h}, {c.ox, c.oy}};
        frost::Vec2 p = s.point(c.X, c.Y);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.w << "x" << c.h << " (" << c.X << ", " << c.Y << ")";
        EXPECT_FLOAT_EQ(p.y, c.y) << c.w << "x" << c.h << " (" << c.X << ", " << c.Y << ")";
    }
}

TEST(Placement, CentreIsDesignPointMiddle) {
    app::Screen s{{1280, 720}, {40, 30}};
    frost::Vec2 c = s.centre(), m = s.point(512, 384);
    EXPECT_FLOAT_EQ(c.x, m.x);
    EXPECT_FLOAT_EQ(c.y, m.y);
}

TEST(Placement, ScaleFactorsIgnoreTheOrigin) {
    app::Screen a{{1280, 720}, {0, 0}}, b{{1280, 720}, {40, 30}};
    EXPECT_FLOAT_EQ(a.xScale(), 1.25f);
    EXPECT_FLOAT_EQ(a.yScale(), 0.9375f);
    EXPECT_FLOAT_EQ(a.evenScale(), 0.9375f);  // the shorter side's: a round button stays in its share
    EXPECT_EQ(a.xScale(), b.xScale());
    EXPECT_EQ(a.yScale(), b.yScale());
}

// The order is fixed (divide, multiply, add in floats) so that every scene and the script
// driver put a design point on exactly the same pixel, even where 768 does not divide evenly.
TEST(Placement, DivideFirstInSinglePrecision) {
    const float h = 1000;
    app::Screen s{{1000, h}, {0, 0}};
    int orderMatters = 0;
    for (int i = 0; i <= 768; ++i) {
        volatile float Y = static_cast<float>(i);
        volatile float divideFirst = h / 768.0f * Y;
        volatile float multiplyFirst = h * Y / 768.0f;
        if (divideFirst != multiplyFirst) ++orderMatters;
        EXPECT_EQ(s.point(0, Y).y, divideFirst) << i;
    }
    EXPECT_GT(orderMatters, 0);  // this height tells the two orders apart
}

}  // namespace
