// The engine context: what getInstance() hands out while a context lives, nesting, and a second
// context in the same process.
#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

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
