// Particle files ("bomb.plist", "card.plist"): any bytes either give no emitter (logged) or an
// emitter that runs its burst and draws without crashing, whatever numbers the file holds.
#include "FuzzSupport.h"

#include "engine/app/Runtime.h"
#include "engine/base/Ref.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <string>

namespace {

std::string g_file;
// Four quarter-second frames: a whole short burst, emitted and partly dead.
constexpr int kFrames = 4;
constexpr float kFrameSeconds = 0.25f;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kafuzz::startHeadless();
    g_file = kafuzz::makeScratchDir() + "/fuzz.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kafuzz::writeFileOrDie(g_file, kafuzz::bytesToString(data, size));
    engine::ParticleSystem* burst = engine::ParticleSystem::create(g_file);
    if (burst != nullptr) {
        burst->setPosition(375, 667);
        engine::Director::getInstance()->getRunningScene()->addChild(burst);
        for (int i = 0; i < kFrames; ++i) {
            engine::Runtime::getInstance().stepFrame(kFrameSeconds);
        }
        burst->removeFromParent();
    }
    engine::ReleasePool::getInstance().drain();
    return 0;
}
