#pragma once

#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

// A particle emitter read from a particle property-list file (the common keys: maxParticles,
// duration, particleLifespan(+Variance), angle(+Variance), speed(+Variance), gravityx/y,
// radialAcceleration, tangentialAcceleration, startParticleSize, finishParticleSize,
// start/finishColorRed/Green/Blue/Alpha (+Variance), rotationStart/End, sourcePositionVariancex/y,
// emitterType 0 (gravity), blendFuncDestination, textureFileName). Particles are drawn as
// tinted quads of the texture in the emitter's own space. Emission starts on entering the tree.
class ParticleSystem : public Node {
public:
    // Null (logged) when the file cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    [[nodiscard]] bool initWithFile(const std::string& plistFile);
    ~ParticleSystem() override;

    // Starts emitting again from the beginning (the duration restarts).
    void resetSystem();
    void stopSystem();
    bool isActive() const;
    std::size_t getParticleCount() const;
    // Removes itself from its parent once it stopped and no particle is left.
    void setAutoRemoveOnFinish(bool remove);

    void update(double dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    ParticleSystem();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
