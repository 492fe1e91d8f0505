// What one headless frame costs: an empty scene, a busy scene through the engine (100 tinted,
// rotated, scaled sprites and 10 text labels), and the same picture drawn by a bare loop of
// SDL_RenderGeometry calls with no engine around them. Every frame ends by reading one pixel
// back, so the GPU work (llvmpipe or software) is inside the measured time.
#include "HeadlessBench.h"

#include "engine/app/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Times three kinds of frame on one shared engine runtime, each set up ahead of its timed loop.
// The two busy benchmarks build the same picture by separate routes: one as scene nodes that
// stepFrame draws, the other as ready-made vertices handed straight to SDL. A custom reporter
// collects the times as runs finish, and main prints the ratio of the two once every benchmark is
// done, then shuts the runtime down.
constexpr int kSprites = 100;
constexpr int kLabels = 10;
constexpr float kStep = 1.f / 60.f;

using bench::finishFrame;
using bench::runtime;

void startEngine() {
    bench::startEngine("frame_cost", {"res", "res/card"});
}

// Columns stand 70 apart and rows 110 apart: sprite 0 is at (40, 150), sprite 99 in column 9 and
// row 9 at (670, 1140). Both busy pictures take their places from here.
engine::Vec2 spritePosition(int i) {
    const int column = i % 10, row = i / 10;
    return {40.f + static_cast<float>(column) * 70.f, 150.f + static_cast<float>(row) * 110.f};
}

void runScene(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    runtime().stepFrame(kStep); // applies a pending scene switch
}

engine::Scene* busyScene() {
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::create("card_body.png");
        if (sprite == nullptr) {
            std::fprintf(stderr, "frame_cost: card_body.png not found under %s\n", KA_TEST_RES_DIR);
            std::exit(1);
        }
        sprite->setPosition(spritePosition(i));
        sprite->setRotation(static_cast<float>(i * 7 % 360));
        sprite->setScale(0.4f + static_cast<float>(i % 5) * 0.05f);
        // The casts need both sums to fit a byte: for i up to 99 red ends at 254 and blue at 156.
        // With more than 101 sprites red would pass 255 and wrap to 0.
        sprite->setColor(
            engine::Color3B{static_cast<std::uint8_t>(155 + i), 200, static_cast<std::uint8_t>(255 - i)});
        scene->addChild(sprite);
    }
    for (int i = 0; i < kLabels; ++i) {
        engine::Text* label =
            engine::Text::create("Score " + std::to_string(1000 * i), "fonts/DejaVuSans-Bold.ttf", 36);
        label->setPosition(375, 1300 - static_cast<float>(i) * 40.f);
        scene->addChild(label);
    }
    return scene;
}

void emptyFrame(benchmark::State& state) {
    startEngine();
    runScene(engine::Scene::create());
    for (auto _ : state) {
        runtime().stepFrame(kStep);
        finishFrame();
    }
}

void engineScene(benchmark::State& state) {
    startEngine();
    runScene(busyScene());
    for (auto _ : state) {
        runtime().stepFrame(kStep);
        finishFrame();
    }
    state.counters["draw_calls"] = static_cast<double>(runtime().getRenderer()->getDrawCallCount());
    state.counters["triangles"] = static_cast<double>(runtime().getRenderer()->getTriangleCount());
}

// One textured quad as SDL vertices, in frame pixels.
struct BareQuad {
    SDL_Texture* texture;
    SDL_Vertex vertices[4];
};

// A quad of `size` turned by `degrees` about `centre`.
BareQuad bareQuad(SDL_Texture* texture, SDL_FPoint centre, SDL_FPoint size, float degrees, SDL_Color color) {
    BareQuad quad{texture, {}};
    const float radians = degrees * 3.14159265f / 180.f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    // Each row holds a corner's offset from the centre as a fraction of the size, then its texture
    // coordinates. The order goes round the quad from the top left, which the index list in
    // bareSdl relies on.
    const float corners[4][4] = {
        {-0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 1}, {-0.5f, 0.5f, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        const float x = corners[k][0] * size.x, y = corners[k][1] * size.y;
        // Scaled first, then turned, then moved. With size 100 x 50 and 90 degrees, corner 0 goes
        // from (-50, -25) to (25, -50) off the centre: clockwise on screen, since y grows
        // downwards.
        quad.vertices[k] = {
            {centre.x + x * cs - y * sn, centre.y + x * sn + y * cs}, color, {corners[k][2], corners[k][3]}};
    }
    return quad;
}

void bareSdl(benchmark::State& state) {
    startEngine();
    runScene(engine::Scene::create());
    SDL_Renderer* sdl = runtime().getRenderer()->getSdlRenderer();
    engine::Texture* card = engine::TextureCache::getInstance().addImage("card_body.png");
    std::vector<BareQuad> quads;
    // Scale, angle and tint repeat busyScene's formulas; change them in both places, or the ratio
    // compares two different pictures.
    for (int i = 0; i < kSprites; ++i) {
        const engine::Vec2 p = spritePosition(i);
        const float scale = 0.4f + static_cast<float>(i % 5) * 0.05f;
        // The engine's y counts up from the bottom and SDL's down from the top of a frame 1334
        // pixels high, so y = 150 becomes 1184.
        quads.push_back(
            bareQuad(card->getSdlTexture(sdl), {p.x, 1334.f - p.y},
                     {static_cast<float>(card->getPixelsWide()) * scale,
                      static_cast<float>(card->getPixelsHigh()) * scale},
                     static_cast<float>(i * 7 % 360),
                     SDL_Color{static_cast<Uint8>(155 + i), 200, static_cast<Uint8>(255 - i), 255}));
    }
    // Holds a reference to each text texture until the function returns, because the quads keep
    // only raw SDL pointers.
    std::vector<engine::RefPtr<engine::Texture>> labels;
    for (int i = 0; i < kLabels; ++i) {
        engine::Texture* text = engine::font::renderText("Score " + std::to_string(1000 * i),
                                                         "fonts/DejaVuSans-Bold.ttf", 36, 0, 0);
        labels.emplace_back(text);
        // 34 is 1334 - 1300, the engine's first label height seen from the top; label 9 lands at
        // 394 here and at 940 there.
        quads.push_back(
            bareQuad(text->getSdlTexture(sdl), {375.f, 34.f + static_cast<float>(i) * 40.f},
                     {static_cast<float>(text->getPixelsWide()), static_cast<float>(text->getPixelsHigh())},
                     0.f, SDL_Color{255, 255, 255, 255}));
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const BareQuad& quad : quads) {
            SDL_RenderGeometry(sdl, quad.texture, quad.vertices, 4, indices, 6);
        }
        finishFrame();
    }
}

// Keeps each benchmark's time per frame, to print the engine's overhead at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With --benchmark_repetitions the median is kept, else the single run.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // With repetitions the single runs are reported before their aggregates, so the median
            // overwrites what they left in the maps.
            if (run.run_type == Run::RT_Iteration || median) {
                m_real[run.run_name.function_name] = run.GetAdjustedRealTime();
                m_cpu[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const {
        const double real = ratio(m_real);
        const double cpu = ratio(m_cpu);
        if (real > 0.0 && cpu > 0.0) {
            // The two ratios can differ: work done on a software renderer's own threads shows in
            // wall time but not in main-thread CPU time.
            std::printf(
                "engine scene / bare SDL_RenderGeometry loop: %.2f (wall time), %.2f (main-thread CPU)\n",
                real, cpu);
        }
    }

private:
    static double ratio(const std::map<std::string, double>& times) {
        // These names must match the benchmark functions. If a filter leaves one of them out, the
        // result is 0.0 and printRatio prints nothing.
        const auto scene = times.find("engineScene");
        const auto bare = times.find("bareSdl");
        return scene != times.end() && bare != times.end() && bare->second > 0.0
                   ? scene->second / bare->second
                   : 0.0;
    }

    std::map<std::string, double> m_real;
    std::map<std::string, double> m_cpu;
};

} // namespace

BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(engineScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareSdl)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    runtime().shutdown();
    return 0;
}
