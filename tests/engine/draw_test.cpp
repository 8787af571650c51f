// The draw list: a plain black quad over the whole screen (a fade through black, a shade) darkens
// what lies under it by darkening its colours, so the screen is filled once less; the picture on
// screen is the same (the render tests draw both ways).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "frost/draw.h"

namespace {

using namespace frost;

// A quad from (x0, y0) to (x1, y1) in one colour.
void quad(DrawList& list, const Texture* tex, BlendFunc blend, float x0, float y0, float x1, float y1, uint8_t r,
          uint8_t g, uint8_t b, uint8_t a) {
    Vertex q[4];
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y1, y0, y1, y0};
    for (int k = 0; k < 4; ++k) {
        q[k].x = xs[k];
        q[k].y = ys[k];
        q[k].r = r, q[k].g = g, q[k].b = b, q[k].a = a;
    }
    list.addQuad(tex, blend, q);
}

DrawList screen() {
    DrawList list;
    list.setCullRect({0, 0, 100, 80});
    return list;
}

TEST(DrawFolding, AShadeOverTheWholeScreenDarkensWhatLiesUnderIt) {
    DrawList list = screen();
    quad(list, nullptr, BlendFunc::alpha(), 0, 0, 100, 80, 200, 100, 50, 255);
    quad(list, nullptr, BlendFunc::alpha(), 10, 10, 20, 20, 255, 255, 255, 128);
    quad(list, nullptr, {774, 0}, 30, 30, 40, 40, 100, 100, 100, 255);  // multiply: its colour stays
    quad(list, nullptr, BlendFunc::alpha(), -5, -5, 105, 85, 0, 0, 0, 102);  // 60 % left
    quad(list, nullptr, BlendFunc::alpha(), 50, 50, 60, 60, 255, 255, 255, 255);  // drawn after: as it is
    EXPECT_EQ(list.quadCount(), 4u);
    EXPECT_EQ(list.foldedCount(), 1u);
    const auto& v = list.vertices();
    EXPECT_EQ(v[0].r, 120);
    EXPECT_EQ(v[0].g, 60);
    EXPECT_EQ(v[0].b, 30);
    EXPECT_EQ(v[0].a, 255) << "opacity stays";
    EXPECT_EQ(v[4].r, 153);
    EXPECT_EQ(v[4].a, 128);
    EXPECT_EQ(v[8].r, 100);
    EXPECT_EQ(v[12].r, 255);
    // A second shade darkens it all again.
    quad(list, nullptr, BlendFunc::alpha(), 0, 0, 100, 80, 0, 0, 0, 128);
    EXPECT_EQ(list.foldedCount(), 2u);
    EXPECT_EQ(v[0].r, 60);
    EXPECT_EQ(v[12].r, 127);
}

// The middle of a fade: all black. Nothing under it shows, and the screen is black to start with.
TEST(DrawFolding, FullBlackOverTheWholeScreenLeavesNothingToDraw) {
    DrawList list = screen();
    quad(list, nullptr, BlendFunc::additive(), 0, 0, 100, 80, 200, 100, 50, 255);
    quad(list, nullptr, BlendFunc::alpha(), 0, 0, 100, 80, 0, 0, 0, 255);
    EXPECT_EQ(list.quadCount(), 0u);
    EXPECT_TRUE(list.batches().empty());
    quad(list, nullptr, BlendFunc::alpha(), 50, 50, 60, 60, 255, 255, 255, 255);  // drawn after it
    EXPECT_EQ(list.quadCount(), 1u);
}

TEST(DrawFolding, AnythingElseIsDrawnAsItIs) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        uint8_t r, a;
        BlendFunc under;
    };
    const Case cases[] = {
        {"short of the screen", 1, 0, 100, 80, 0, 128, BlendFunc::alpha()},
        {"not black", 0, 0, 100, 80, 10, 128, BlendFunc::alpha()},
        {"over a blend that reads the screen's alpha", 0, 0, 100, 80, 0, 128, {772, 773}},
        // Added light can pass full brightness, where the screen holds it: darker after is not
        // darker before.
        {"over additive light", 0, 0, 100, 80, 0, 128, BlendFunc::additive()},
        {"over premultiplied alpha", 0, 0, 100, 80, 0, 128, {1, 771}},
    };
    for (const Case& c : cases) {
        DrawList list = screen();
        quad(list, nullptr, c.under, 0, 0, 100, 80, 200, 200, 200, 255);
        quad(list, nullptr, BlendFunc::alpha(), c.x0, c.y0, c.x1, c.y1, c.r, 0, 0, c.a);
        EXPECT_EQ(list.quadCount(), 2u) << c.what;
        EXPECT_EQ(list.vertices()[0].r, 200) << c.what;
    }
    // Without a screen to cover (no cull rect), or turned off.
    DrawList bare;
    quad(bare, nullptr, BlendFunc::alpha(), 0, 0, 100, 80, 0, 0, 0, 128);
    EXPECT_EQ(bare.quadCount(), 1u);
    DrawList off = screen();
    off.setFolding(false);
    quad(off, nullptr, BlendFunc::alpha(), 0, 0, 100, 80, 0, 0, 0, 128);
    EXPECT_EQ(off.quadCount(), 1u);
}

// What a solid picture drawn later covers is cut out of the quads under it: from a side, the
// quad is cut back; in the middle, it is drawn as the pieces around it, in its own place in the
// batch, with its picture and colours where they were.
TEST(DrawOcclusion, TheCoveredPartOfAQuadUnderASolidOneIsNotFilled) {
    auto corners = [](const Vertex* q) {
        return std::array<float, 4>{std::min(q[0].x, q[2].x), std::min(q[0].y, q[1].y), std::max(q[0].x, q[2].x),
                                    std::max(q[0].y, q[1].y)};
    };
    DrawList list = screen();
    const Texture* page = reinterpret_cast<const Texture*>(&list);  // any texture; never looked into
    Vertex bg[4];
    const float xs[4] = {0, 0, 100, 100}, ys[4] = {80, 0, 80, 0}, us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k) bg[k].x = xs[k], bg[k].y = ys[k], bg[k].u = us[k], bg[k].v = vs[k];
    bg[0].r = bg[2].r = 200;  // a gradient, top to bottom
    bg[1].r = bg[3].r = 0;
    list.addQuad(page, BlendFunc::alpha(), bg);
    quad(list, nullptr, BlendFunc::alpha(), 0, 0, 10, 10, 9, 9, 9, 255);  // another batch after it
    list.occlude(Rect(20.4f, 20, 59.2f, 40), 2);  // points 20.4 .. 79.6 x 20 .. 60: in from the edges
    ASSERT_EQ(list.quadCount(), 5u);
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches()[0].indexCount, 24u) << "the four pieces, in its batch";
    EXPECT_EQ(list.batches()[1].firstIndex, 24u);
    float area = 0;
    for (uint32_t i = 0; i < 24; i += 6) {
        const Vertex* q = &list.vertices()[static_cast<std::size_t>(list.indices()[i])];
        const auto c = corners(q);
        area += (c[2] - c[0]) * (c[3] - c[1]);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(q[k].u, q[k].x / 100, 1e-5);
            EXPECT_NEAR(q[k].v, 1 - q[k].y / 80, 1e-5);
            EXPECT_NEAR(q[k].r, 200 * q[k].y / 80, 1);
        }
    }
    // The hole goes in to whole points: 21 .. 79 x 20 .. 60.
    EXPECT_FLOAT_EQ(area, 100 * 80 - 58 * 40);
    EXPECT_EQ(list.occludedCount(), 1u);
    // A small hole is not worth the pieces.
    DrawList small = screen();
    small.addQuad(page, BlendFunc::alpha(), bg);
    small.occlude(Rect(40, 40, 10, 10), 1);
    EXPECT_EQ(small.quadCount(), 1u);
    EXPECT_EQ(small.occludedCount(), 0u);
}

}  // namespace
