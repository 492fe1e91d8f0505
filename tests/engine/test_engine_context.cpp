// The engine context: what getInstance() hands out while a context lives, nesting, a second
// context in the same process, and nodes and release pools that keep to their own context.
#include "test_core_fixture.h"

#include "engine/actions/Actions.h"
#include "engine/app/Engine.h"
#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using coretest::kFrame;
using coretest::ProbeNode;

namespace {

// A scene with one callback every frame, counting into `ticks`.
void runTickingScene(Director& director, int& ticks) {
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule([&ticks](double) { ++ticks; }, 0.f, "tick");
}

} // namespace

TEST(EngineContext, GetInstanceHandsOutTheCurrentContextsParts) {
    Engine context;
    EXPECT_EQ(Engine::current(), &context);
    EXPECT_EQ(Director::getInstance(), &context.director());
    EXPECT_EQ(&FileUtils::getInstance(), &context.files());
    EXPECT_EQ(&TextureCache::getInstance(), &context.textures());
    EXPECT_EQ(Director::peekInstance(), &context.director());
}

TEST(EngineContext, ANestedContextStartsFreshAndTheOuterOneComesBackUnchanged) {
    Engine outer;
    outer.files().addSearchPath("outer-only");
    int outerTicks = 0;
    runTickingScene(outer.director(), outerTicks);
    Director::getInstance()->mainLoop(1.0 / 60.0, nullptr);
    EXPECT_EQ(outerTicks, 1);
    {
        Engine inner;
        EXPECT_EQ(Engine::current(), &inner);
        EXPECT_NE(Director::getInstance(), &outer.director());
        EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
        EXPECT_TRUE(FileUtils::getInstance().getSearchPaths().empty());
        int innerTicks = 0;
        runTickingScene(inner.director(), innerTicks);
        for (int i = 0; i < 3; ++i) {
            Director::getInstance()->mainLoop(1.0 / 60.0, nullptr);
        }
        EXPECT_EQ(innerTicks, 3);
        EXPECT_EQ(outerTicks, 1) << "stepping the inner context must leave the outer one alone";
    }
    EXPECT_EQ(Engine::current(), &outer);
    EXPECT_EQ(Director::getInstance(), &outer.director());
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths().size(), 1u);
    Director::getInstance()->mainLoop(1.0 / 60.0, nullptr);
    EXPECT_EQ(outerTicks, 2);
}

TEST(EngineContext, ASecondContextAfterTheFirstIsDroppedStartsFromNothing) {
    Engine* const before = Engine::current();
    {
        Engine context;
        int ticks = 0;
        runTickingScene(context.director(), ticks);
        context.director().mainLoop(1.0 / 60.0, nullptr);
        EXPECT_EQ(ticks, 1);
    }
    EXPECT_EQ(Engine::current(), before);
    Engine second;
    EXPECT_EQ(second.director().getRunningScene(), nullptr);
    EXPECT_EQ(second.director().getTotalFrames(), 0u);
    EXPECT_FALSE(second.touches().isTouching());
}

// A node made in one context schedules and runs its actions there while a nested context is
// current, and may outlive its context: held past the drop, it is safe to use and to free.
TEST(EngineContext, ANodeKeepsToItsOwnContextAndMayOutliveIt) {
    auto outer = std::make_unique<Engine>();
    Scene* scene = Scene::create();
    outer->director().runWithScene(scene);
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    int ticks = 0;
    RefPtr<Node> spare; // made in the inner context, kept past its drop
    {
        Engine inner;
        node->schedule([&ticks](double) { ++ticks; }, 0.f, "tick");
        node->runAction(MoveBy::create(2.f / 60.f, Vec2(10.f, 0.f)));
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        EXPECT_EQ(inner.director().getActionManager()->getNumberOfRunningActions(), 0u);
        inner.director().mainLoop(kFrame, nullptr);
        EXPECT_EQ(ticks, 0) << "the inner context's frame leaves the outer node alone";
        EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
        outer->director().mainLoop(kFrame, nullptr);
        outer->director().mainLoop(kFrame, nullptr);
        EXPECT_EQ(ticks, 2);
        EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        spare.reset(Node::create());
        inner.director().runWithScene(Scene::create());
        inner.director().getRunningScene()->addChild(spare.get());
        spare->schedule([&ticks](double) { ticks += 100; }, 0.f, "spare");
        spare->runAction(MoveBy::create(1.0, Vec2(1.f, 0.f)));
    }
    outer->director().mainLoop(kFrame, nullptr);
    EXPECT_EQ(ticks, 3) << "the inner node's callback went with the inner context";
    spare->runAction(MoveBy::create(1.0, Vec2(1.f, 0.f)));
    EXPECT_EQ(spare->getNumberOfRunningActions(), 0u);
    spare.reset();

    node->runAction(MoveBy::create(1.0, Vec2(5.f, 0.f)));
    outer.reset();      // the scene goes; the node is still held here
    const Engine later; // what is made from here on (the actions) needs a context of its own
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    node->runAction(MoveBy::create(1.0, Vec2(5.f, 0.f)));
    node->schedule([&ticks](double) { ++ticks; }, 0.f, "late");
    node->scheduleUpdate();
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    node.reset(); // freed with no Director of its own left
    ReleasePool::getInstance().drainAll();
    EXPECT_EQ(ticks, 3);
}

// Each context has its own release pool: a frame of one never frees what another handed to its
// pool, and dropping a context frees what only its pool held.
TEST(EngineContext, EachContextDrainsItsOwnReleasePool) {
    Engine outer;
    EXPECT_EQ(&ReleasePool::getInstance(), &ReleasePool::getInstance());
    ReleasePool& outerPool = ReleasePool::getInstance();
    const int aliveBefore = ProbeNode::s_alive;
    ProbeNode::create(); // the outer pool's only
    {
        Engine inner;
        EXPECT_NE(&ReleasePool::getInstance(), &outerPool);
        ProbeNode::create(); // the inner pool's only
        EXPECT_EQ(ProbeNode::s_alive, aliveBefore + 2);
        inner.director().mainLoop(kFrame, nullptr);
        EXPECT_EQ(ProbeNode::s_alive, aliveBefore + 1) << "the inner frame frees the inner node only";
        ProbeNode::create();
        outer.director().mainLoop(kFrame, nullptr);
        EXPECT_EQ(ProbeNode::s_alive, aliveBefore + 1)
            << "an outer frame frees what the outer pool held, never the inner pool's";
    }
    EXPECT_EQ(ProbeNode::s_alive, aliveBefore) << "dropping the inner context drains its pool";
    EXPECT_EQ(&ReleasePool::getInstance(), &outerPool);
}

// A missing context is a mistake of the program: reported by the part's name, never served from
// a hidden default (an assertion in a debug build, exit code 1 in a release one).
TEST(EngineContextDeathTest, APartAskedForWithoutAContextIsReportedByName) {
    struct Unheld {};
    using Slot = ContextSlot<std::unique_ptr<Unheld>>;
    EXPECT_EQ(Slot::installed(), nullptr);
#ifdef NDEBUG
    EXPECT_EXIT(Slot::holder("probe part"), ::testing::ExitedWithCode(1), "no context holds the probe part");
#else
    EXPECT_DEATH(Slot::holder("probe part"), "no context holds the probe part");
#endif
    {
        Engine context;
        std::unique_ptr<Unheld>* before = Slot::installed();
        EXPECT_EQ(before, nullptr) << "an engine context holds only its own parts";
    }
}
