/*
 * Builds small node trees and compares them with numbers worked out beforehand: child order,
 * transforms between node, parent and world space, reference counts, and the quads that reach the
 * screen. The drawing tests put nodes under the layer from startScene, let the Director fill a
 * DrawList and read its vertices back in groups of four, so they depend on the corner order
 * top-left, bottom-left, top-right, bottom-right. The Director is shared state, so a test that
 * needs a certain screen size sets it first.
 */
#include "fixture.h"

#include <algorithm>
#include <array>

using namespace frost;
using frost_test::EngineTest;

namespace {
class NodeTest : public EngineTest {};

void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST_F(NodeTest, ChildrenSortByZThenOrderOfAdding) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    // z decides first: d (-1), b (0), then a and c, which share z 1 and keep the order they were
    // added in.
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->addChild(d, -1);
    std::vector<Node*> want{d, b, a, c};
    EXPECT_EQ(root->getChildren(), want);
    // Reordering to an equal z puts the child after the others, like adding it again.
    root->reorderChild(a, 1);
    want = {d, b, c, a};
    EXPECT_EQ(root->getChildren(), want);
    c->setLocalZOrder(-5);
    want = {c, d, b, a};
    EXPECT_EQ(root->getChildren(), want);
}

// The node is 40 by 20 in each case, and want is the upright box round its transformed corners.
// Scale and rotation pivot on the anchor, which sits at pos: with a centre anchor and scale 2 by
// 0.5 the box is 80 by 10 round (100, 50), so it starts at (60, 45).
TEST_F(NodeTest, BoundingBoxInParentSpace) {
    struct Case {
        Vec2 pos, anchor;
        float sx, sy, rot;
        Rect want;
    } cases[] = {
        {{100, 50}, {0.5f, 0.5f}, 1, 1, 0, {80, 40, 40, 20}},
        {{100, 50}, {0, 0}, 1, 1, 0, {100, 50, 40, 20}},
        {{100, 50}, {1, 1}, 1, 1, 0, {60, 30, 40, 20}},
        {{100, 50}, {0.5f, 0.5f}, 2, 0.5f, 0, {60, 45, 80, 10}},
        {{100, 50}, {0.5f, 0.5f}, -1, 1, 0, {80, 40, 40, 20}},   // negative scale mirrors in place
        {{100, 50}, {0.5f, 0.5f}, 1, 1, 90, {90, 30, 20, 40}},
        {{0, 0}, {0, 0}, 1, 1, 90, {0, -40, 20, 40}},            // clockwise: +x turns to -y
        {{0, 0}, {0, 0}, 1, 1, -90, {-20, 0, 20, 40}},
        {{10, 10}, {0, 0}, 1, 1, 180, {-30, -10, 40, 20}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize({40, 20});
        n->setPosition(c.pos);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        Rect b = n->getBoundingBox();
        SCOPED_TRACE(testing::Message() << "rot " << c.rot << " scale " << c.sx << "," << c.sy);
        EXPECT_NEAR(b.minX(), c.want.minX(), 1e-3);
        EXPECT_NEAR(b.minY(), c.want.minY(), 1e-3);
        EXPECT_NEAR(b.maxX(), c.want.maxX(), 1e-3);
        EXPECT_NEAR(b.maxY(), c.want.maxY(), 1e-3);
    }
}

// The pivot is the middle of the bottom edge, local (5, 0), at the default position (0, 0). The
// tested point lies 100 straight above it.
TEST_F(NodeTest, ClockwiseRotationMovesTheTopEdgeRight) {
    Node* n = Node::create();
    n->setContentSize({10, 100});
    n->setAnchorPoint({0.5f, 0});
    n->setRotation(90);
    // The top of an upright stick points right after a quarter turn clockwise.
    expectNear(n->convertToWorldSpace({5, 100}), {100, 0});
}

TEST_F(NodeTest, PointConversionThroughNestedNodes) {
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setPosition(300, 200);  // anchor centre: local (0,0) is at (200,150)
    parent->setScale(2, 0.5f);      // now local (0,0) is at (100,175)
    Node* child = Node::create();
    child->setContentSize({20, 20});
    child->setAnchorPoint({0, 0});
    child->setPosition(50, 40);
    child->setRotation(90);
    parent->addChild(child);

    expectNear(parent->convertToWorldSpace({0, 0}), {100, 175});
    expectNear(parent->convertToNodeSpace({100, 175}), {0, 0});
    // The parent's position maps back to its anchor: (300 - 100) / 2 = 100 and (200 - 175) / 0.5 =
    // 50, the middle of 200 by 100.
    expectNear(parent->convertToNodeSpace({300, 200}), {100, 50});
    // child local (10, 0) -> parent (50, 30) after the clockwise quarter turn
    expectNear(child->convertToWorldSpace({10, 0}), parent->convertToWorldSpace({50, 30}));
    // There and back must be the identity, also for points outside the node. The child's quarter
    // turn sits inside an uneven scale, so an inverse that undid the two in the wrong order would
    // fail.
    for (Vec2 p : {Vec2{0, 0}, Vec2{13, -7}, Vec2{500, 600}})
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p);
}

// The box starts at the position itself; with a centre anchor applied, minX would be 10 - 512 =
// -502. maxX is 10 + 1024 = 1034.
TEST_F(NodeTest, LayersIgnoreTheAnchor) {
    Layer* l = Layer::create();
    EXPECT_EQ(l->getContentSize(), (Size{1024, 768}));
    l->setPosition(10, 20);
    Rect b = l->getBoundingBox();
    EXPECT_FLOAT_EQ(b.minX(), 10);
    EXPECT_FLOAT_EQ(b.minY(), 20);
    EXPECT_FLOAT_EQ(b.maxX(), 1034);
}

TEST_F(NodeTest, ChildrenByNameTagAndScene) {
    Layer* layer = startScene();
    Node* a = Node::create();
    a->setName("a");
    layer->addChild(a, 3, 42);
    EXPECT_EQ(layer->getChildByName("a"), a);
    EXPECT_EQ(layer->getChildByTag(42), a);
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_EQ(a->getScene(), Director::instance().getRunningScene());
    EXPECT_EQ(layer->getChildByName("b"), nullptr);
    Node* loose = Node::create();
    EXPECT_EQ(loose->getScene(), nullptr);
}

// A refused call leaves the tree as it was and logs one line, so three bad calls give three lines.
// If the cycle were let in, a walk up from a or b would never end.
TEST_F(NodeTest, BadAddChildIsRefusedWithALogLine) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    b->addChild(a);  // a cycle
    Node* c = Node::create();
    c->addChild(b);  // b already has a parent
    a->addChild(nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(c->getChildren().empty());
    EXPECT_EQ(logs.size(), 3u);
}

TEST_F(NodeTest, RemovedChildIsReleasedAndKeptWhenRetained) {
    Node* parent = Node::create();
    // Without this the pool would free the parent in frames(1) below, as nothing else holds it.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    frames(1);  // the pool lets go
    EXPECT_EQ(child->referenceCount(), 1u);
    // The test's own reference: the count goes to 2 here, back to 1 when the parent lets go, to 2
    // on the second add and to 1 on release.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 1u);
    parent->addChild(child);  // can be added again elsewhere
    child->release();
    // The parent holds the last reference by now, so child is gone after this line and must not be
    // used again.
    parent->removeAllChildren();
    EXPECT_TRUE(parent->getChildren().empty());
    parent->release();
}

namespace {
struct DrawnQuad {
    float x0, y0, x1, y1;
    uint8_t a;
};
// Vertices 1 and 2 of a group are the bottom-left and top-right corners, which describe the quad
// as long as it is not rotated. The alpha is that of the first vertex, so it suits evenly coloured
// quads, not gradients.
std::vector<DrawnQuad> quads(const DrawList& list) {
    std::vector<DrawnQuad> out;
    const auto& v = list.vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        out.push_back({v[i + 1].x, v[i + 1].y, v[i + 2].x, v[i + 2].y, v[i].a});
    return out;
}
}  // namespace

// What touches the screen is drawn, what lies wholly beside it is left out, at every edge and
// corner and at more than one screen size (a cull that mixed up its axes would lose the right
// edge of a wide screen, or the top of a tall one).
TEST_F(NodeTest, CullingKeepsWhatTouchesTheScreenAtEveryEdge) {
    writePng("dot.png", 20, 20);
    const Size sizes[] = {{1024, 768}, {1280, 720}, {600, 900}};
    for (const Size& screen : sizes) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        Director::instance().reset();
        Director::instance().setVisibleRect({0, 0}, screen);
        Layer* layer = startScene();
        const float w = screen.width, h = screen.height;
        struct Dot {
            Vec2 at;
            bool drawn;
        };
        std::vector<Dot> dots;
        // Centres 20 points across: inside by 2, half over the edge, beyond it by 2.
        for (float along : {0.1f, 0.5f, 0.9f}) {
            const float x = w * along, y = h * along;
            // One triple for the left, right, bottom and top edge in turn. A dot reaches 10 from
            // its centre, so at x = -12 it spans -22 to -2 and misses the screen.
            for (const auto& [in, edge, out] : {std::array<Vec2, 3>{Vec2{12, y}, Vec2{0, y}, Vec2{-12, y}},
                                                 std::array<Vec2, 3>{Vec2{w - 12, y}, Vec2{w, y}, Vec2{w + 12, y}},
                                                 std::array<Vec2, 3>{Vec2{x, 12}, Vec2{x, 0}, Vec2{x, -12}},
                                                 std::array<Vec2, 3>{Vec2{x, h - 12}, Vec2{x, h}, Vec2{x, h + 12}}}) {
                dots.push_back({in, true});
                dots.push_back({edge, true});
                dots.push_back({out, false});
            }
        }
        for (const Vec2& corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
            // Points from the corner into the screen: at (w, 0) it is (-12, 12), so corner -
            // inward is (w + 12, -12), outside on both axes.
            const Vec2 inward{corner.x == 0 ? 12.0f : -12.0f, corner.y == 0 ? 12.0f : -12.0f};
            dots.push_back({corner + inward, true});
            dots.push_back({corner, true});
            dots.push_back({corner - inward, false});
        }
        for (const Dot& d : dots) {
            Sprite* s = Sprite::create("dot.png");
            s->setPosition(d.at);
            layer->addChild(s);
        }
        DrawList list;
        Director::instance().buildDrawList(list);
        std::vector<std::pair<float, float>> drawn, want;
        for (const DrawnQuad& q : quads(list)) drawn.emplace_back((q.x0 + q.x1) / 2, (q.y0 + q.y1) / 2);
        for (const Dot& d : dots)
            if (d.drawn) want.emplace_back(d.at.x, d.at.y);
        std::sort(drawn.begin(), drawn.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(drawn, want);
        // For each size 3 positions x 4 edges x 3 dots plus 4 corners x 3 dots make 48, of which
        // 32 must be drawn and 16 counted as culled.
        EXPECT_EQ(list.culledCount(), dots.size() - want.size());
    }
}

TEST_F(NodeTest, DrawingFollowsZOrderVisibilityAndOpacity) {
    Layer* layer = startScene();
    struct Layout {
        const char* name;
        int z;
        uint8_t opacity;
        bool visible;
    } layouts[] = {{"top", 5, 255, true}, {"back", -1, 255, true}, {"hidden", 0, 255, false}, {"half", 0, 128, true}};
    std::vector<ColorLayer*> made;
    float x = 0;
    for (const Layout& s : layouts) {
        auto* c = ColorLayer::create({255, 255, 255, 255});
        c->setName(s.name);
        c->setContentSize({10, 10});
        c->setPosition(x, 0);
        c->setOpacity(s.opacity);
        c->setVisible(s.visible);
        // The x position marks each layer in the output: top 0, back 100, hidden 200, half 300.
        x += 100;
        layer->addChild(c, s.z);
        made.push_back(c);
    }
    // The parent's opacity multiplies into its children: 255 x 128 / 255 = 128, and for half 128 x
    // 128 / 255 = 64.
    layer->setOpacity(128);
    DrawList list;
    Director::instance().buildDrawList(list);
    auto q = quads(list);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0].x0, 100);  // back (z -1)
    EXPECT_EQ(q[0].a, 128);
    EXPECT_FLOAT_EQ(q[1].x0, 300);  // half, inside a half layer: about a quarter
    EXPECT_EQ(q[1].a, 64);
    EXPECT_FLOAT_EQ(q[2].x0, 0);    // top
    // A hidden parent hides its children.
    layer->setVisible(false);
    // The list still holds the three quads from before, so a count of 0 also shows that building
    // clears it first.
    Director::instance().buildDrawList(list);
    EXPECT_EQ(list.quadCount(), 0u);
}

// The design area is 1024 by 768, and each axis is scaled on its own before the origin is added.
// In the last case both factors are 2: 20 + 2000 x 2 = 4020, so points beyond the design area are
// not clamped.
TEST_F(NodeTest, DesignPointsStretchEachAxisAndFollowTheOrigin) {
    struct Case {
        Vec2 origin;
        Size visible;
        Vec2 design, want;
    } cases[] = {
        {{0, 0}, {1024, 768}, {512, 384}, {512, 384}},
        {{0, 0}, {1280, 720}, {512, 384}, {640, 360}},
        {{0, 0}, {1280, 720}, {1024, 768}, {1280, 720}},
        {{10, 20}, {1280, 720}, {0, 0}, {10, 20}},
        {{10, 20}, {2048, 1536}, {100, 2000}, {210, 4020}},
    };
    for (const Case& c : cases) {
        Director::instance().setVisibleRect(c.origin, c.visible);
        Size v = Director::instance().getVisibleSize();
        Vec2 o = Director::instance().getVisibleOrigin();
        EXPECT_EQ(designToScreen(o, v, c.design.x, c.design.y), c.want);
    }
    EXPECT_FLOAT_EQ(designXScale({1280, 720}), 1.25f);
    EXPECT_FLOAT_EQ(designYScale({1280, 720}), 0.9375f);
}

// The first colour goes to the top, the second to the bottom, and without a given size the layer
// covers the screen. Opacity 128 scales both alphas: 255 gives 128 and 128 gives 64.
TEST_F(NodeTest, GradientLayerColoursTopAndBottomWithAlpha) {
    Layer* layer = startScene();
    auto* g = ColorLayer::createGradient({10, 20, 30, 255}, {200, 210, 220, 128});
    layer->addChild(g);
    EXPECT_EQ(g->getContentSize(), (Size{1024, 768}));
    EXPECT_EQ(g->getPosition(), (Vec2{0, 0}));
    g->setOpacity(128);
    DrawList list;
    Director::instance().buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 1u);
    const auto& v = list.vertices();
    // top-left, bottom-left, top-right, bottom-right
    EXPECT_EQ(v[0].r, 10);
    EXPECT_FLOAT_EQ(v[0].y, 768);
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(v[1].r, 200);
    EXPECT_FLOAT_EQ(v[1].y, 0);
    EXPECT_EQ(v[1].a, 64);
    EXPECT_EQ(v[3].g, 210);
    EXPECT_FLOAT_EQ(v[3].x, 1024);
    EXPECT_EQ(list.batches().at(0).texture, nullptr);
}

TEST_F(NodeTest, ConsecutiveQuadsOfOneTextureShareABatch) {
    writePng("a.png", 4, 4);
    writePng("b.png", 4, 4);
    Layer* layer = startScene();
    // Runs of 2, 1 and 3 sprites, at six indices a quad, make batches of 12, 6 and 18 that start
    // at 0, 12 and 18. The last run cannot join the first, as that would draw it before b.
    for (const char* f : {"a.png", "a.png", "b.png", "a.png", "a.png", "a.png"}) layer->addChild(Sprite::create(f));
    DrawList list;
    Director::instance().buildDrawList(list);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].indexCount, 12u);
    EXPECT_EQ(list.batches()[1].firstIndex, 12u);
    EXPECT_EQ(list.batches()[2].indexCount, 18u);
    EXPECT_EQ(list.indices().size(), 36u);
    list.setBatching(false);
    Director::instance().buildDrawList(list);
    EXPECT_EQ(list.batches().size(), 6u);
}

TEST_F(NodeTest, RectanglesCountTheirEdgesAsInside) {
    const Rect r(10, 20, 30, 40);  // x 10..40, y 20..60
    struct Case {
        Vec2 p;
        bool in;
    } points[] = {{{10, 20}, true}, {{40, 60}, true}, {{25, 40}, true}, {{9.99f, 30}, false},
                  {{40.01f, 30}, false}, {{20, 60.01f}, false}, {{20, 19.99f}, false}};
    for (const Case& c : points) EXPECT_EQ(r.containsPoint(c.p), c.in) << c.p.x << "," << c.p.y;
    // Touching counts as a hit: the rectangle at (40, 60) shares just the corner point with r,
    // while those at x 41 and y 61 begin one point past its edges.
    struct Overlap {
        Rect o;
        bool hit;
    } overlaps[] = {{{0, 0, 5, 5}, false},     {{40, 60, 5, 5}, true},  {{41, 20, 5, 5}, false},
                    {{15, 25, 5, 5}, true},    {{0, 0, 100, 100}, true}, {{10, 61, 30, 1}, false}};
    for (const Overlap& c : overlaps) {
        EXPECT_EQ(r.intersectsRect(c.o), c.hit);
        EXPECT_EQ(c.o.intersectsRect(r), c.hit);
    }
}

TEST_F(NodeTest, TouchPointsLandInTheNodeTheyHit) {
    // A popup box scaled and placed off centre, with a button in its own coordinates.
    Layer* layer = startScene();
    Node* box = Node::create();
    box->setContentSize({500, 300});
    box->setScale(1.25f, 0.9375f);
    box->setPosition(640, 360);
    layer->addChild(box);
    Node* button = Node::create();
    button->setContentSize({100, 50});
    // The button spans x 300 to 400 and y 72 to 122 in the box's coordinates, as its anchor is its
    // centre.
    button->setPosition(350, 97);
    box->addChild(button);
    Vec2 onButton = box->convertToWorldSpace({350, 97});
    // The bounding box is in the parent's space, so the touch is converted by box and not by
    // button.
    EXPECT_TRUE(button->getBoundingBox().containsPoint(box->convertToNodeSpace(onButton)));
    Vec2 edge = box->convertToWorldSpace({401, 97});  // just right of the button
    EXPECT_FALSE(button->getBoundingBox().containsPoint(box->convertToNodeSpace(edge)));
    expectNear(box->convertToNodeSpace({640, 360}), {250, 150});
}
