// The scene graph: lookup, drawing order, cascading appearance, transforms, removal, clone.
#include "test_core_fixture.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using coretest::CoreTest;
using coretest::ProbeNode;
using coretest::SurfaceRenderer;

namespace {

class NodeTest : public CoreTest {};

// Appends its name to a shared list whenever it is drawn; may run a hook while drawing.
class DrawRecorder : public Node {
public:
    // The new node is left to the release pool, so it has to be added to a tree before the frame
    // ends if it is to last. The list is borrowed and must outlive each draw.
    static DrawRecorder* create(const std::string& name, std::vector<std::string>* drawn) {
        auto* node = new DrawRecorder();
        node->setName(name);
        node->m_drawn = drawn;
        node->autorelease();
        return node;
    }
    // The name is recorded before the hook runs, so the entry is there whatever the hook does to
    // the tree. The kept state shows the colour and opacity that reached this node.
    void draw(Renderer& /*renderer*/, const DrawState& state) override {
        m_drawn->push_back(getName());
        lastState = state;
        if (onDraw) {
            onDraw();
        }
    }
    DrawState lastState;
    std::function<void()> onDraw;

private:
    std::vector<std::string>* m_drawn = nullptr;
};

// Counts lifecycle calls.
class LifecycleNode : public Node {
public:
    static LifecycleNode* create() {
        auto* node = new LifecycleNode();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    int enters = 0;
    int exits = 0;
};

Node* named(const std::string& name, int tag = -1) {
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    return node;
}

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

} // namespace

TEST_F(NodeTest, ChildrenByNameAndTagAreFoundAmongDirectChildrenOnly) {
    Node* root = addNode();
    Node* first = named("card", 1);
    Node* second = named("card", 2);
    root->addChild(first, 5); // a higher z does not change which one is first
    root->addChild(second, 0);
    Node* deep = named("deep", 3);
    first->addChild(deep);

    EXPECT_EQ(root->getChildByName("card"), first);
    EXPECT_EQ(root->getChildByTag(2), second);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByTag(3), nullptr);
    EXPECT_EQ(first->getChildByName("deep"), deep);

    root->removeChildByName("card");
    EXPECT_EQ(root->getChildByName("card"), second);
    root->removeChildByTag(2);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, DrawingOrderIsZThenArrivalWithNegativeZBelowTheParent) {
    std::vector<std::string> drawn;
    Node* parent = DrawRecorder::create("parent", &drawn);
    m_scene->addChild(parent);
    Node* a = DrawRecorder::create("a", &drawn);
    parent->addChild(a, 0);
    parent->addChild(DrawRecorder::create("back", &drawn), -1);
    parent->addChild(DrawRecorder::create("b", &drawn), 0);
    parent->addChild(DrawRecorder::create("top", &drawn), 1);
    SurfaceRenderer surface(750, 1334);

    director()->drawScene(surface.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "parent", "a", "b", "top"}));

    // Re-adding makes it the latest arrival among equal z; raising z moves it above.
    a->retain();
    // The retain above keeps this node alive while it is detached, whatever the parent and the
    // pool let go of. Once the parent holds it again, the release evens out the count.
    a->removeFromParent();
    parent->addChild(a, 0);
    a->release();
    drawn.clear();
    director()->drawScene(surface.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "parent", "b", "a", "top"}));
    // Changing z from -1 to 2 moves this child from before its parent to after top, which has z 1,
    // without adding it again.
    parent->getChildByName("back")->setLocalZOrder(2);
    drawn.clear();
    director()->drawScene(surface.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"parent", "b", "a", "top", "back"}));
}

TEST_F(NodeTest, HiddenSubtreesAreNotDrawnAndChangesDuringDrawWaitForTheNextWalk) {
    std::vector<std::string> drawn;
    auto* first = DrawRecorder::create("first", &drawn);
    auto* second = DrawRecorder::create("second", &drawn);
    m_scene->addChild(first);
    m_scene->addChild(second);
    // The hook takes a sibling out while the scene is going through its children. That walk still
    // draws second; the removal shows from the next one.
    first->onDraw = [&] { m_scene->removeChild(second); };
    SurfaceRenderer surface(750, 1334);
    director()->drawScene(surface.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "second"}));
    first->onDraw = nullptr;
    first->addChild(DrawRecorder::create("child", &drawn));
    first->setVisible(false);
    drawn.clear();
    step();
    director()->drawScene(surface.get());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(NodeTest, OpacityAndTintCascadeByMultiplying) {
    std::vector<std::string> drawn;
    Node* parent = addNode();
    parent->setOpacity(128);
    parent->setColor({255, 128, 0});
    auto* child = DrawRecorder::create("child", &drawn);
    child->setOpacity(128);
    child->setColor({128, 255, 255});
    parent->addChild(child);
    auto* grandchild = DrawRecorder::create("grandchild", &drawn);
    child->addChild(grandchild);
    SurfaceRenderer surface(750, 1334);
    director()->drawScene(surface.get());

    // 128 * 128 / 255 is about 64.3, giving 64. Colours multiply the same way per channel: 255
    // with 128 gives 128, 128 with 255 gives 128, and 0 with 255 gives 0.
    EXPECT_EQ(child->lastState.opacity, 64);
    EXPECT_EQ(child->lastState.color, (Color3B{128, 128, 0}));
    EXPECT_EQ(grandchild->lastState.opacity, 64);
    EXPECT_EQ(grandchild->lastState.color, (Color3B{128, 128, 0}));
    EXPECT_EQ(child->getOpacity(), 128); // own values are untouched
}

TEST_F(NodeTest, TransformsFollowAnchorScaleClockwiseRotationAndFlip) {
    Node* parent = addNode();
    parent->setContentSize({40.f, 20.f});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(100.f, 200.f);
    parent->setScale(2.f);
    parent->setRotation(90.f); // clockwise: the node's +x points down on screen
    Node* child = Node::create();
    child->setPosition(40.f, 10.f); // the parent's right edge, middle
    parent->addChild(child);

    // Measured from the anchor at (20, 10) the point is (20, 0); scaled by 2 it is (40, 0); turned
    // 90 degrees clockwise it is (0, -40); added to the position (100, 200) it lands on (100,
    // 160).
    expectNear(parent->convertToWorldSpace({40.f, 10.f}), {100.f, 160.f});
    // In the parent this point is (45, 10), so the same steps give (25, 0), (50, 0), (0, -50) and
    // then (100, 150). The next line goes the way back.
    expectNear(child->convertToWorldSpace({5.f, 0.f}), {100.f, 150.f});
    expectNear(child->convertToNodeSpace({100.f, 150.f}), {5.f, 0.f});
    expectNear(parent->convertToNodeSpace({100.f, 200.f}), {20.f, 10.f});
    const Rect box = parent->getBoundingBox();
    // The 40 by 20 content scales to 80 by 40, and the quarter turn swaps the sides to 40 by 80.
    // Centred on (100, 200), its lower left corner is (100 - 20, 200 - 40).
    expectNear(box.origin, {80.f, 160.f});
    EXPECT_NEAR(box.size.width, 40.f, 1e-3);
    EXPECT_NEAR(box.size.height, 80.f, 1e-3);

    parent->setRotation(0.f);
    parent->setScale(1.f);
    parent->setFlipAngle(180.f); // mirrored about the vertical axis through the anchor
    expectNear(parent->convertToWorldSpace({40.f, 10.f}), {80.f, 200.f});
    parent->setFlipAngle(60.f); // squashed to half width
    // The width shrinks by the cosine of the angle: 40 * cos 60 = 20.
    EXPECT_NEAR(parent->getBoundingBox().size.width, 20.f, 1e-3);
}

TEST_F(NodeTest, RunningFollowsTheTreeAndEnterExitRunOncePerChange) {
    Node* branch = Node::create();
    LifecycleNode* leaf = LifecycleNode::create();
    branch->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    m_scene->addChild(branch);
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    branch->removeFromParent();
    EXPECT_FALSE(leaf->isRunning());
    // Entering and leaving came through branch, yet reach the leaf once each. The detached nodes
    // can still be read because no frame has ended.
    EXPECT_EQ(leaf->enters, 1);
    EXPECT_EQ(leaf->exits, 1);
}

TEST_F(NodeTest, RemovedNodesLiveUntilTheFrameEnds) {
    Node* parent = addNode();
    for (int i = 0; i < 3; ++i) {
        parent->addChild(ProbeNode::create());
    }
    step(); // the factories' references are gone; only the parent holds them
    ASSERT_EQ(ProbeNode::s_alive, 3);
    parent->removeChild(parent->getChildren().front());
    // The removed child has no parent now but is not freed before the frame ends, so code still
    // working with it in this frame has a live object.
    EXPECT_EQ(ProbeNode::s_alive, 3);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeAllChildren();
    EXPECT_EQ(ProbeNode::s_alive, 3);
    step();
    EXPECT_EQ(ProbeNode::s_alive, 0);
}

TEST_F(NodeTest, AddChildRefusesSecondParentsAndCycles) {
    setLogCaptureEnabled(true);
    Node* a = addNode();
    Node* b = Node::create();
    a->addChild(b);
    // The node already sits under its first parent, so the call leaves it there; to move a node,
    // remove it first.
    m_scene->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    Node* loose = Node::create();
    Node* inner = Node::create();
    loose->addChild(inner);
    // loose already holds inner, so this link would close a ring in which each node is the other's
    // ancestor. The call is refused and both keep their old places.
    inner->addChild(loose);
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(inner->getChildrenCount(), 0u);
    const std::string lines = takeLogCapture();
    EXPECT_NE(lines.find("already has a parent"), std::string::npos);
    EXPECT_NE(lines.find("ancestor"), std::string::npos);
    setLogCaptureEnabled(false);
}

TEST_F(NodeTest, CloneCopiesPropertiesAndChildrenButNotActions) {
    Node* root = named("root", 5);
    m_scene->addChild(root, 3);
    root->setPosition(10.f, 20.f);
    root->setAnchorPoint({0.5f, 1.f});
    root->setContentSize({30.f, 40.f});
    root->setScale(2.f, 3.f);
    root->setRotation(15.f);
    root->setOpacity(100);
    root->setColor({1, 2, 3});
    root->setVisible(false);
    root->addChild(named("a", 1), 2);
    Node* b = named("b", 2);
    root->addChild(b, -1);
    b->addChild(named("c", 3));
    // This action is running on the original when it is cloned, so the zero count below shows that
    // actions stay behind.
    root->runAction(MoveBy::create(1.f, {5.f, 0.f}));

    Node* copy = root->clone();
    // Added without a z, the copy keeps the 3 it took from the original, as checked below.
    m_scene->addChild(copy);
    EXPECT_EQ(copy->getName(), "root");
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_EQ(copy->getLocalZOrder(), 3);
    EXPECT_EQ(copy->getPosition(), Vec2(10.f, 20.f));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.5f, 1.f));
    EXPECT_EQ(copy->getContentSize(), Size(30.f, 40.f));
    EXPECT_EQ(copy->getScaleY(), 3.f);
    EXPECT_EQ(copy->getRotation(), 15.f);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), (Color3B{1, 2, 3}));
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_EQ(copy->getChildren()[0]->getName(), "a"); // insertion order kept
    EXPECT_EQ(copy->getChildByTag(2)->getLocalZOrder(), -1);
    Node* copiedB = copy->getChildByName("b");
    ASSERT_NE(copiedB, nullptr);
    // Different pointers here and one level further down show that the subtree is copied, not
    // shared with the original.
    EXPECT_NE(copiedB, b);
    ASSERT_NE(copiedB->getChildByName("c"), nullptr);
    EXPECT_NE(copiedB->getChildByName("c"), b->getChildByName("c"));
}

TEST_F(NodeTest, SpritePolygonIsDrawnWithCascadedColourAndClonesAsASprite) {
    Node* parent = addNode();
    parent->setOpacity(128);
    Sprite* sprite = Sprite::create();
    sprite->setPosition(100.f, 100.f);
    sprite->setColor({255, 255, 0});
    const Color4B white(255, 255, 255, 255);
    sprite->setPolygon({{{0.f, 0.f}, white, 0.f, 1.f},
                        {{20.f, 0.f}, white, 1.f, 1.f},
                        {{20.f, 20.f}, white, 1.f, 0.f},
                        {{0.f, 20.f}, white, 0.f, 0.f}},
                       {0, 1, 2, 0, 2, 3, 0, 9, 1}); // the last triangle points past the vertices
    parent->addChild(sprite);
    // Nine indices went in as three triangles. The one that names vertex 9, when only 0 to 3
    // exist, is dropped whole, leaving 6.
    EXPECT_EQ(sprite->getPolygonIndices().size(), 6u);

    SurfaceRenderer surface(750, 1334);
    director()->drawScene(surface.get());
    // The square covers 100 to 120 on both axes, so (110, 110) is inside it. Yellow at the
    // parent's opacity of 128 over black gives about 128 in red and green and none in blue;
    // rounding gets 2 steps of room.
    const SDL_Color inside = surface.at({110.f, 110.f});
    EXPECT_NEAR(inside.r, 128, 2);
    EXPECT_NEAR(inside.g, 128, 2);
    EXPECT_EQ(inside.b, 0);
    const SDL_Color outside = surface.at({130.f, 110.f});
    EXPECT_EQ(outside.r, 0);

    // The cast shows that the copy is really a Sprite and not a plain Node that lost its polygon.
    auto* copy = dynamic_cast<Sprite*>(sprite->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPolygonVertices().size(), 4u);
    EXPECT_EQ(copy->getColor(), (Color3B{255, 255, 0}));
}

TEST_F(NodeTest, SpriteOfAMissingPictureIsNullWithALogLine) {
    setLogCaptureEnabled(true);
    // The caller gets null, not a blank sprite, and has to check for it before use.
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_NE(takeLogCapture().find("no/such/picture.png"), std::string::npos);
    setLogCaptureEnabled(false);
}
