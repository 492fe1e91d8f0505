#pragma once

#include "engine/app/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace coretest {

// The frame time as the platform hands it down: seconds in double precision.
constexpr double kFrame = 1.0 / 60.0;

// An engine context of its own with a fresh Director (no view: visible size = design size)
// running an empty scene. Frames are stepped with mainLoop(dt, nullptr): updates, actions,
// scene switches, release pool; no drawing.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = std::make_unique<engine::Engine>();
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
    }
    void TearDown() override { m_context.reset(); }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void step(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            director()->mainLoop(dt, nullptr);
        }
    }
    engine::Node* addNode() {
        engine::Node* node = engine::Node::create();
        m_scene->addChild(node);
        return node;
    }

    std::unique_ptr<engine::Engine> m_context;
    engine::Scene* m_scene = nullptr;
};

// A node that counts live instances, to see when a deferred destruction really happens.
class ProbeNode : public engine::Node {
public:
    static ProbeNode* create() {
        auto* node = new ProbeNode();
        node->autorelease();
        return node;
    }
    ~ProbeNode() override { --s_alive; }
    static inline int s_alive = 0;

protected:
    ProbeNode() { ++s_alive; }
};

// The engine's real renderer drawing into a memory surface through SDL's software renderer:
// pixels can be read back without a window. Frame = design size when the Director has no view.
class SurfaceRenderer {
public:
    SurfaceRenderer(int width, int height)
        : m_surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          m_sdl(SDL_CreateSoftwareRenderer(m_surface)), m_renderer(m_sdl, width, height) {}
    ~SurfaceRenderer() {
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_surface);
    }
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;

    engine::Renderer& get() { return m_renderer; }
    // The colour at a design point (origin bottom-left, y up).
    SDL_Color at(const engine::Vec2& designPoint) const {
        const engine::Vec2 p = engine::Director::getInstance()->convertToFrame(designPoint);
        const SDL_Rect rect{static_cast<int>(p.x), static_cast<int>(p.y) - 1, 1, 1};
        Uint32 pixel = 0;
        SDL_RenderReadPixels(m_sdl, &rect, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        SDL_Color c{};
        SDL_GetRGBA(pixel, m_surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

private:
    SDL_Surface* m_surface;
    SDL_Renderer* m_sdl;
    engine::Renderer m_renderer;
};

} // namespace coretest
