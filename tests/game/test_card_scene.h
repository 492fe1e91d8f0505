#pragma once

// A running scene for the card and effect tests: the headless engine, the game's resource
// search paths and a fresh empty scene per test, so that actions run on what the test adds.
#include "support/Headless.h"

#include "card/CCard.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>
#include <string>

namespace katest {

// Starts the engine once and shows a new empty scene (the previous test's scene goes away).
inline engine::Scene* freshScene() {
    startHeadless();
    addGameSearchPaths();
    engine::Scene* scene = engine::Scene::create();
    showScene(scene);
    stepFrames(1);
    return scene;
}

// A card of `theme` showing `num`, added to `scene`, with the undo mark when `undoItem`;
// null when the card's pictures cannot be loaded.
inline CCard* addCard(engine::Scene* scene, CardTheme theme, CardNum num, bool undoItem = false) {
    CCard* card = CCard::create(theme, num);
    if (card != nullptr) {
        if (undoItem) {
            card->addBackItem();
        }
        scene->addChild(card);
    }
    return card;
}

// The file a sprite shows, as far as the texture names it (file name or a path ending in it).
inline bool showsPicture(const engine::Sprite* sprite, const std::string& file) {
    if (sprite == nullptr || sprite->getTexture() == nullptr) {
        return false;
    }
    const std::string& name = sprite->getTexture()->getName();
    return name.size() >= file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0;
}

} // namespace katest
