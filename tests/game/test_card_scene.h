#pragma once

// A running scene for the card and effect tests: the headless engine, the game's resource
// search paths and a fresh empty scene per test, so that actions run on what the test adds.
#include "support/Headless.h"

#include "engine/io/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace katest {

inline void addGameSearchPaths() {
    auto& files = engine::FileUtils::getInstance();
    for (const char* path : {"res", "res/effect", "res/ui/Sprite", "res/ui/skin", "res/card", "res/sound"}) {
        const auto& paths = files.getSearchPaths();
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
            files.addSearchPath(path);
        }
    }
}

// Starts the engine once and shows a new empty scene (the previous test's scene goes away).
inline engine::Scene* freshScene() {
    startHeadless();
    addGameSearchPaths();
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    stepFrames(1);
    return scene;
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
