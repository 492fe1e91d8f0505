// What one frame of the play screen costs (update, actions, offscreen draw and a one-pixel
// read-back) on a full board: at rest, while a bomb takes a ten-card column with its particle
// bursts, and while a 2048 flies off and clears its column with the counter's animation. The
// real screen is built from its scene files and driven by real drags; whenever an animation is
// over, the board is set up again outside the timed part. Also the save every move ends with,
// alone and inside a frame.
#include "GameContext.h"
#include "KaCardGame.h"
#include "card/CCard.h"
#include "game/GameScene.h"

#include "HeadlessBench.h"

#include "engine/app/Runtime.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int kBomb = 16;
constexpr int k1024 = 10;
// A bomb on nine cards runs until its base card reopens: 10 × 0.2 s + 0.5 s.
constexpr int kBombFrames = 150;
// A 1024 on a 1024: the link (0.56 s), the clear (1.2 s) and the counter's way home (2.46 s + 0.6 s).
constexpr int k2048Frames = 185;

using bench::finishFrame;
using bench::runtime;

void startEngine() {
    bench::startEngine("game_frame",
                       {"res", "res/effect", "res/ui/Sprite", "res/ui/skin", "res/card", "res/sound"});
}

// Nine cards in every column, no two neighbours alike; column 3 ends in a 1024.
std::string fullBoardText() {
    const int column[9] = {6, 5, 6, 5, 6, 5, 6, 5, 4};
    std::string text;
    for (int c = 0; c < 4; ++c) {
        text += "0,";
        for (int s = 0; s < 9; ++s) {
            text += std::to_string(c == 3 && s == 8 ? k1024 : column[s]) + ",";
        }
        text += "-1,";
    }
    return text;
}

std::unique_ptr<GameContext>& gameContext() {
    static std::unique_ptr<GameContext> context;
    return context;
}

// A fresh play screen on the full board with `current` in the hand.
GameScene* openFullBoard(int current) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() != nullptr) {
        director->replaceScene(engine::Scene::create());
        runtime().stepFrame(kStep);
        runtime().stepFrame(kStep);
    }
    // A fresh profile, read from the store written below.
    gameContext().reset();
    gameContext() = std::make_unique<GameContext>();
    engine::SettingsStore& store = *engine::SettingsStore::getInstance();
    store.setStringForKey("KA_GAME_CARDS", fullBoardText());
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, int>>{{"_KA_STATUS", 1},
                                                  {"KA_GAME_CURRENT_CARD", current},
                                                  {"KA_GAME_NEXT_CARD", 2},
                                                  {"KA_TOP_SCORE", 1},
                                                  {"KA_LV", 20},
                                                  {"KA_TU_BACK", 1},
                                                  {"KA_TU_MERGED", 1},
                                                  {"KA_TU_BOMB", 1}}) {
        store.setIntegerForKey(key, value);
    }
    engine::Scene* scene = GameScene::createScene();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    runtime().stepFrame(kStep);
    GameScene* screen = GameScene::getInstance();
    if (screen == nullptr) {
        std::fprintf(stderr, "game_frame: the play screen did not build\n");
        std::exit(1);
    }
    return screen;
}

// Drags the current card onto `column` as a finger would.
void dropOn(GameScene* screen, int column) {
    engine::Widget* panel = screen->getPanCurrent();
    const engine::Size size = panel->getContentSize();
    const engine::Vec2 from = panel->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
    const engine::Vec2 to = screen->getTopCard(column)->getPosition() - screen->getDragOffset();
    runtime().touchDown(from);
    runtime().touchMove((from + to) * 0.5f);
    runtime().touchMove(to);
    runtime().touchUp(to);
}

// Frames of one animation, set up again (untimed) each time it is over.
void animationFrames(benchmark::State& state, int current, int column, int frames) {
    startEngine();
    GameScene* screen = nullptr;
    int frame = frames;
    double callsSum = 0.0;
    double callsMost = 0.0;
    long counted = 0;
    for (auto _ : state) {
        if (frame == frames) {
            state.PauseTiming();
            screen = openFullBoard(current);
            dropOn(screen, column);
            frame = 0;
            state.ResumeTiming();
        }
        runtime().stepFrame(kStep);
        finishFrame();
        ++frame;
        const auto calls = static_cast<double>(runtime().getRenderer()->getDrawCallCount());
        callsSum += calls;
        callsMost = std::max(callsMost, calls);
        ++counted;
    }
    state.counters["draw_calls"] = counted > 0 ? callsSum / static_cast<double>(counted) : 0.0;
    state.counters["draw_calls_max"] = callsMost;
}

void idleFullBoard(benchmark::State& state) {
    startEngine();
    openFullBoard(2);
    for (auto _ : state) {
        runtime().stepFrame(kStep);
        finishFrame();
    }
    state.counters["draw_calls"] = static_cast<double>(runtime().getRenderer()->getDrawCallCount());
    state.counters["quads"] = static_cast<double>(runtime().getRenderer()->getTriangleCount()) / 2.0;
}

// What the board's quads cost with no engine around them: as many card-sized quads as a full
// board at rest draws, each its own SDL_RenderGeometry call, all from one texture (SDL joins
// them), over the board's area; the yardstick for idleFullBoard.
void bareOneTexture(benchmark::State& state) {
    startEngine();
    openFullBoard(2);
    runtime().stepFrame(kStep);
    const std::size_t quads = runtime().getRenderer()->getTriangleCount() / 2;
    SDL_Renderer* sdl = runtime().getRenderer()->getSdlRenderer();
    engine::Texture* body = engine::TextureCache::getInstance().addImage("card_body.png");
    SDL_Texture* texture = body != nullptr ? body->getSdlTexture(sdl) : nullptr;
    if (texture == nullptr) {
        state.SkipWithError("card_body.png did not load");
        return;
    }
    std::vector<SDL_Vertex> vertices;
    for (std::size_t i = 0; i < quads; ++i) {
        const float x = 30.f + static_cast<float>(i % 4) * 180.f;
        const float y = 190.f + static_cast<float>((i / 4) % 11) * 60.f;
        const float corners[4][4] = {{0, 0, 0, 0}, {150, 0, 1, 0}, {150, 200, 1, 1}, {0, 200, 0, 1}};
        for (const auto& c : corners) {
            vertices.push_back({{x + c[0], y + c[1]}, {255, 255, 255, 255}, {c[2], c[3]}});
        }
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (std::size_t i = 0; i < quads; ++i) {
            SDL_RenderGeometry(sdl, texture, vertices.data() + 4 * i, 4, indices, 6);
        }
        finishFrame();
    }
    state.counters["quads"] = static_cast<double>(quads);
}

// The save every move ends with, on its own: the full board, the hand and the counters in one
// transaction of the real store (no sync).
void storeGame(benchmark::State& state) {
    startEngine();
    GameScene* screen = openFullBoard(2);
    for (auto _ : state) {
        screen->storeGame();
    }
}

// A frame at rest that also saves, as the frame of a move does: against idleFullBoard, what a
// save adds to a frame.
void frameWithSave(benchmark::State& state) {
    startEngine();
    GameScene* screen = openFullBoard(2);
    for (auto _ : state) {
        screen->storeGame();
        runtime().stepFrame(kStep);
        finishFrame();
    }
}

void bombExplodes(benchmark::State& state) {
    animationFrames(state, kBomb, 0, kBombFrames);
}

void clear2048(benchmark::State& state) {
    animationFrames(state, k1024, 3, k2048Frames);
}

} // namespace

BENCHMARK(idleFullBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareOneTexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(storeGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameWithSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(bombExplodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(clear2048)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    runtime().stepFrame(kStep);
    runtime().stepFrame(kStep);
    gameContext().reset();
    runtime().shutdown();
    return 0;
}
