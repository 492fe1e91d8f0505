/*
 * Creates autoreleased scenes and layers sized to the Director's visible area, which init() reads
 * once, so a later change of that area does not reach them from here.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {

template <class T> T* createAutoreleased() {
    auto* node = new T();
    // A node that fails init() is deleted directly, since it has not been autoreleased yet.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

} // namespace

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    const Director* director = Director::getInstance();
    setAnchorPoint(Vec2::ZERO);
    setPosition(director->getVisibleOrigin());
    setContentSize(director->getVisibleSize());
    return Node::init();
}

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Director::getInstance()->getVisibleSize());
    return Node::init();
}

} // namespace engine
