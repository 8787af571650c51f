#include "fixture.h"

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
