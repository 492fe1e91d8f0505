/*
 * Plays particle effects described by a property list. Creation reads the file's numbers into Impl
 * through a bounds-checking reader, takes its picture or a fallback dot, and turns emission on.
 * Entering the scene schedules update, which steps the simulation, and draw turns the live
 * particles into one batch of triangles. Impl holds the parameters that read fills in and the
 * running state that step, resetSystem and stopSystem change.
 */
#include "engine/effects/ParticleSystem.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/base/Time.h"
#include "engine/io/PlistReader.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace engine {

namespace {

// Float channels let small per-frame changes add up. The defaults of 1 do not survive reading a
// file: a colour key that is missing there gives 0.
struct ColorF {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
};

// One live particle. The delta values are fixed in spawn so that colour, size and rotation reach
// their end values as timeToLive runs out.
struct Particle {
    Vec2 position;  // emitter space, design units
    Vec2 direction; // velocity, units per second
    // Along the line from the emitter's origin to the particle; positive pushes outward.
    float radialAccel = 0.f;
    // At right angles to that line.
    float tangentialAccel = 0.f;
    ColorF color;
    ColorF deltaColor; // per second
    float size = 0.f;
    float deltaSize = 0.f;
    float rotation = 0.f; // degrees, clockwise
    float deltaRotation = 0.f;
    // Seconds left; step drops the particle at 0 or below.
    float timeToLive = 0.f;
};

// A soft round dot, for files whose picture cannot be found.
Texture* fallbackDot() {
    // Built on the first call; later calls return the same texture.
    static Texture* dot = [] {
        constexpr int side = 32;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Maps pixel centres to the range -1 … 1: x = 0 gives 0.5 / 32 * 2 - 1 = -0.96875
                // and x = 31 gives 0.96875, so the dot is symmetric.
                const float dx = (static_cast<float>(x) + 0.5f) / side * 2.f - 1.f;
                const float dy = (static_cast<float>(y) + 0.5f) / side * 2.f - 1.f;
                // 1 at the centre and 0 from the inscribed circle outwards. Squaring it below
                // softens the rim: halfway out 0.5 becomes 0.25, an alpha of 63.
                const float falloff = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                const auto alpha = static_cast<Uint8>(255.f * falloff * falloff);
                // The pitch counts bytes, so a quarter of it is the row length in 32-bit pixels,
                // padding included.
                pixels[y * surface->pitch / 4 + x] = SDL_MapRGBA(surface->format, 255, 255, 255, alpha);
            }
        }
        Texture* texture = Texture::createWithSurface(surface, "<particle>");
        texture->retain(); // kept for the whole process
        return texture;
    }();
    return dot;
}

// A picture larger than this on either side is refused before it is decoded.
constexpr int kMaxPictureSide = 4096;

// The particle file's picture, when it is a name inside the resources whose header declares at
// most kMaxPictureSide on each side; nullptr (the fallback dot) otherwise, with a log line.
Texture* boundedPicture(const std::string& name, const std::string& plistFile) {
    // An empty name takes the dot without a log line.
    if (name.empty()) {
        return nullptr;
    }
    // The search below would refuse such a name too; checking it first lets the log tell a
    // forbidden name from a missing one.
    if (!FileUtils::isNameInside(name)) {
        logWarning("ParticleSystem: %s: picture %s is not a name inside the resources (absolute or with ..)",
                   plistFile.c_str(), name.c_str());
        return nullptr;
    }
    const std::string path = FileUtils::getInstance().resourcePathForFilename(name);
    if (path.empty()) {
        logWarning("ParticleSystem: %s: picture %s not found", plistFile.c_str(), name.c_str());
        return nullptr;
    }
    const std::optional<PictureSize> size = readPictureSize(path);
    if (!size) {
        logWarning("ParticleSystem: %s: picture %s is no PNG or JPEG with a readable size", plistFile.c_str(),
                   name.c_str());
        return nullptr;
    }
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        logWarning("ParticleSystem: %s: picture %s is %dx%d, above %dx%d; not loaded", plistFile.c_str(),
                   name.c_str(), size->width, size->height, kMaxPictureSide, kMaxPictureSide);
        return nullptr;
    }
    // If this gives nullptr, initWithFile still falls back to the dot.
    return TextureCache::getInstance().addImage(name);
}

} // namespace

// The emitter's parameters as read from the file, and its live particles.
struct ParticleSystem::Impl {
    // Parameters (see the header for the file keys).
    std::size_t maxParticles = 0;
    float duration = -1.f; // -1: emits until stopped
    float emissionRate = 0.f;
    float life = 1.f, lifeVar = 0.f;
    float angle = 0.f, angleVar = 0.f;
    float speed = 0.f, speedVar = 0.f;
    Vec2 gravity;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    float startSize = 0.f, startSizeVar = 0.f, endSize = -1.f, endSizeVar = 0.f;
    ColorF startColor, startColorVar, endColor, endColorVar;
    float startSpin = 0.f, startSpinVar = 0.f, endSpin = 0.f, endSpinVar = 0.f;
    Vec2 sourceVar;
    // Set by read when blendFuncDestination is 1.
    bool additive = false;
    RefPtr<Texture> texture;

    // State
    std::vector<Particle> particles;
    // Whether step may still emit; live particles go on moving after it turns false.
    bool active = false;
    // Whether update takes the node off its parent once step reports done.
    bool autoRemove = false;
    float elapsed = 0.f;
    // Seconds banked towards the next particles.
    float emitCounter = 0.f;
    // The fixed seed gives new emitters with equal parameters and frame times the same sequence.
    std::minstd_rand random{20480};

    // -1 … 1, from the emitter's own generator (the game's deal must not be disturbed).
    float randomMinus1To1() { return std::uniform_real_distribution<float>(-1.f, 1.f)(random); }
    // Uniform within base ± variance: 10 with 2 gives 8 … 12. The sign of the variance makes no
    // difference to the range, so a negative one is accepted.
    float vary(float base, float variance) { return base + variance * randomMinus1To1(); }

    void read(const ValueMap& plist, const std::string& file);
    void spawn();
    // Done once emission has ended and the last particle has died. Particles move in float;
    // the frame time is narrowed here, at the leaf.
    StepResult step(double frameTime);
};

namespace {

// Bounds on what a particle file may ask for: beyond them a damaged or hostile file would make
// the spawn loop run away or the conversions undefined.
constexpr float kMaxParticles = 10000.f;
constexpr float kMaxRate = 100000.f;    // particles per second
constexpr float kMaxSeconds = 3600.f;   // duration and lifespan
constexpr float kMaxSize = 4096.f;      // design units
constexpr float kMaxMagnitude = 1.0e6f; // any other number: angles, speeds, accelerations, spins

// Reads the numbers of one file, checking each: a value that is not finite or lies outside its
// bounds is replaced (the nearest bound, or the default when not a number) with a log line
// naming the file, the key and the value.
class NumberReader {
public:
    NumberReader(const ValueMap& plist, const std::string& file) : m_plist(plist), m_file(file) {}

    // The fallback is returned unchecked when the key is missing, so callers must pass one that
    // lies within the bounds.
    float operator()(const char* key, float fallback, float low, float high) const {
        const auto found = m_plist.find(key);
        if (found == m_plist.end()) {
            return fallback;
        }
        const float value = found->second.asFloat();
        if (std::isfinite(value) && value >= low && value <= high) {
            return value;
        }
        // NaN needs its own case because its comparisons are false and clamping would not replace
        // it. Other values go to the nearest bound: with 0 … 4096, 5000 becomes 4096 and minus
        // infinity becomes 0.
        const float used = std::isnan(value) ? fallback : std::clamp(value, low, high);
        logWarning("ParticleSystem %s: %s = %g is outside %g ... %g; using %g", m_file.c_str(), key,
                   static_cast<double>(value), static_cast<double>(low), static_cast<double>(high),
                   static_cast<double>(used));
        return used;
    }
    // Any other number: only its magnitude is bounded.
    float operator()(const char* key, float fallback = 0.f) const {
        return (*this)(key, fallback, -kMaxMagnitude, kMaxMagnitude);
    }
    // Appends the channel to the prefix, so "startColor" looks up "startColorRed" and so on. Each
    // temporary key lives until its lookup has returned.
    ColorF color(const std::string& prefix) const {
        return {(*this)((prefix + "Red").c_str()), (*this)((prefix + "Green").c_str()),
                (*this)((prefix + "Blue").c_str()), (*this)((prefix + "Alpha").c_str())};
    }

private:
    // References, so the plist and the file name must outlive the reader; read keeps it as a local
    // for that reason.
    const ValueMap& m_plist;
    const std::string& m_file;
};

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

} // namespace

void ParticleSystem::Impl::read(const ValueMap& plist, const std::string& file) {
    const NumberReader number(plist, file);
    // The bounds make the cast to an unsigned type well defined; a fraction is cut off.
    maxParticles = static_cast<std::size_t>(number("maxParticles", 0.f, 0.f, kMaxParticles));
    duration = number("duration", -1.f, -1.f, kMaxSeconds);
    life = number("particleLifespan", 1.f, 0.f, kMaxSeconds);
    lifeVar = number("particleLifespanVariance", 0.f, -kMaxSeconds, kMaxSeconds);
    // Needs maxParticles and life, so both are read first. The default rate keeps the emitter
    // about full: 200 particles living 4 s give 50 per second. A life of 0 gives a rate of 0
    // instead of a division by zero.
    emissionRate =
        number("emissionRate", life > 0.f ? std::min(kMaxRate, static_cast<float>(maxParticles) / life) : 0.f,
               0.f, kMaxRate);
    angle = number("angle");
    angleVar = number("angleVariance");
    speed = number("speed");
    speedVar = number("speedVariance");
    gravity = {number("gravityx"), number("gravityy")};
    radialAccel = number("radialAcceleration");
    radialAccelVar = number("radialAccelVariance");
    tangentialAccel = number("tangentialAcceleration");
    tangentialAccelVar = number("tangentialAccelVariance");
    startSize = number("startParticleSize", 0.f, 0.f, kMaxSize);
    startSizeVar = number("startParticleSizeVariance", 0.f, -kMaxSize, kMaxSize);
    endSize = number("finishParticleSize", -1.f, -1.f, kMaxSize);
    endSizeVar = number("finishParticleSizeVariance", 0.f, -kMaxSize, kMaxSize);
    startColor = number.color("startColor");
    startColorVar = number.color("startColorVariance");
    endColor = number.color("finishColor");
    endColorVar = number.color("finishColorVariance");
    startSpin = number("rotationStart");
    startSpinVar = number("rotationStartVariance");
    endSpin = number("rotationEnd");
    endSpinVar = number("rotationEndVariance");
    sourceVar = {number("sourcePositionVariancex"), number("sourcePositionVariancey")};
    additive = static_cast<int>(number("blendFuncDestination")) == 1;
    if (static_cast<int>(number("emitterType")) != 0) {
        logWarning("ParticleSystem: only gravity emitters are drawn; the radius emitter is treated as one");
    }
}

// The vary calls draw from one generator in sequence, so adding, removing or reordering one
// changes the look of an existing effect.
void ParticleSystem::Impl::spawn() {
    Particle p;
    // A variance larger than the life can go below zero; a particle clamped to 0 here is dropped
    // again later in the same step.
    p.timeToLive = std::max(0.f, vary(life, lifeVar));
    // Relative to the node, whose transform is applied in draw, so live particles follow the node
    // when it moves.
    p.position = {sourceVar.x * randomMinus1To1(), sourceVar.y * randomMinus1To1()};
    // Degrees in the file: 0 points along +x and 90 along +y.
    const float radians = vary(angle, angleVar) * std::numbers::pi_v<float> / 180.f;
    const float velocity = vary(speed, speedVar);
    p.direction = Vec2(std::cos(radians), std::sin(radians)) * velocity;
    p.radialAccel = vary(radialAccel, radialAccelVar);
    p.tangentialAccel = vary(tangentialAccel, tangentialAccelVar);
    // Each channel varies on its own. Clamping both ends keeps the linear fade between them inside
    // 0 … 1, apart from rounding.
    const ColorF from{
        clamp01(vary(startColor.r, startColorVar.r)), clamp01(vary(startColor.g, startColorVar.g)),
        clamp01(vary(startColor.b, startColorVar.b)), clamp01(vary(startColor.a, startColorVar.a))};
    const ColorF to{clamp01(vary(endColor.r, endColorVar.r)), clamp01(vary(endColor.g, endColorVar.g)),
                    clamp01(vary(endColor.b, endColorVar.b)), clamp01(vary(endColor.a, endColorVar.a))};
    p.color = from;
    // Turns a whole-life change into a rate: over 2 s it is 0.5, so alpha going from 1 to 0
    // changes by -0.5 per second. A lifetime of 0 gives 0, not a division by zero.
    const float perSecond = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;
    p.deltaColor = {(to.r - from.r) * perSecond, (to.g - from.g) * perSecond, (to.b - from.b) * perSecond,
                    (to.a - from.a) * perSecond};
    p.size = std::max(0.f, vary(startSize, startSizeVar));
    // A finish size of -1 keeps the start size.
    const float endParticleSize = endSize < 0.f ? p.size : std::max(0.f, vary(endSize, endSizeVar));
    p.deltaSize = (endParticleSize - p.size) * perSecond;
    p.rotation = vary(startSpin, startSpinVar);
    // The end angle is absolute, not a number of turns to add: from 90 to 360 in 2 s is 135
    // degrees per second.
    p.deltaRotation = (vary(endSpin, endSpinVar) - p.rotation) * perSecond;
    particles.push_back(p);
}

// Emits first and moves afterwards, so a particle spawned in this step already ages and moves by
// the whole dt.
StepResult ParticleSystem::Impl::step(double frameTime) {
    const auto dt = static_cast<float>(frameTime);
    // The rate check also guards the division below.
    if (active && emissionRate > 0.f) {
        const float interval = 1.f / emissionRate;
        emitCounter += dt;
        // Spends the banked time one interval at a time: at 100 per second a 0.025 s frame spawns
        // two and leaves 0.005 s for the next frame. maxParticles limits the live particles, not
        // the total emitted.
        while (particles.size() < maxParticles && emitCounter > interval) {
            if (reducedMotion()) {
                emitCounter = 0.f; // the emitter runs its time without a particle
                break;
            }
            spawn();
            emitCounter -= interval;
        }
        elapsed += dt;
        // A negative duration keeps emitting until stopSystem. With 0, emission ends in the first
        // step that has a positive dt, after that step's particles have spawned.
        if (duration >= 0.f && elapsed > duration) {
            active = false;
        }
    }
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Fills the gap with the last particle instead of shifting the rest, so drawing order
            // is not kept. The index stays put because the particle moved in has not been stepped
            // yet.
            particles[i] = particles.back();
            particles.pop_back();
            continue;
        }
        const float distance = p.position.length();
        // At the exact origin there is no direction; the zero vector drops both accelerations
        // there and avoids dividing by zero.
        const Vec2 radial = distance > 0.f ? p.position / distance : Vec2::ZERO;
        // The radial direction turned by a quarter: (0.6, 0.8) gives (-0.8, 0.6).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity changes before position, so the move uses the new velocity: from rest, with an
        // acceleration of -100 and a dt of 0.1, velocity becomes -10 and the particle moves by -1.
        p.direction += accel * dt;
        p.position += p.direction * dt;
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    return {!active && particles.empty(), 0.0};
}

ParticleSystem::ParticleSystem() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type that can be destroyed.
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        // A plain delete is right because the object has not been autoreleased yet; afterwards the
        // pool would release a dead pointer.
        delete system;
        return nullptr;
    }
    // Hands the creation reference to the release pool, so the caller must get the system retained
    // before the frame ends.
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!Node::init()) {
        return false;
    }
    const ValueMap plist = readPlistFile(plistFile);
    // An unreadable file and an empty list look the same here, and both make creation fail.
    if (plist.empty()) {
        logWarning("ParticleSystem: cannot read %s", plistFile.c_str());
        return false;
    }
    m_impl->read(plist, plistFile);
    const auto picture = plist.find("textureFileName");
    Texture* texture =
        picture == plist.end() ? nullptr : boundedPicture(picture->second.asString(), plistFile);
    // Gives each successfully created system a texture to draw with; the RefPtr holds its own
    // reference.
    m_impl->texture = texture != nullptr ? texture : fallbackDot();
    setAnchorPoint(Vec2::ZERO);
    m_impl->active = true;
    return true;
}

// Starts over with the same parameters and drops the live particles at once. The generator is not
// reseeded, so the new run continues its sequence.
void ParticleSystem::resetSystem() {
    m_impl->active = true;
    m_impl->elapsed = 0.f;
    m_impl->emitCounter = 0.f;
    m_impl->particles.clear();
}

// Ends emission but keeps the live particles, which play out their time; step reports done after
// the last one.
void ParticleSystem::stopSystem() {
    m_impl->active = false;
    m_impl->elapsed = m_impl->duration;
    m_impl->emitCounter = 0.f;
}

bool ParticleSystem::isActive() const {
    return m_impl->active;
}
std::size_t ParticleSystem::getParticleCount() const {
    return m_impl->particles.size();
}
void ParticleSystem::setAutoRemoveOnFinish(bool remove) {
    m_impl->autoRemove = remove;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(double dt) {
    const StepResult result = m_impl->step(dt);
    if (m_impl->autoRemove && result.done && getParent() != nullptr) {
        // Must stay the last statement: leaving the parent may drop the last reference and delete
        // this object.
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    if (m_impl->particles.empty()) {
        return;
    }
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(m_impl->particles.size() * 4);
    indices.reserve(m_impl->particles.size() * 6);
    const float opacity = static_cast<float>(state.opacity) / 255.f;
    // Multiplies a particle channel by the node's tint and rounds: 0.5 with a tint of 255 is
    // 127.5, stored as 128.
    auto channel = [](float value, std::uint8_t tint) {
        return static_cast<std::uint8_t>(std::lround(clamp01(value) * static_cast<float>(tint)));
    };
    for (const Particle& p : m_impl->particles) {
        // 65536 vertices hold 16384 quads. kMaxParticles stays below that, so this matters if the
        // limit is raised.
        if (vertices.size() + 4 > 65536) {
            break; // 16-bit indices
        }
        const float half = p.size / 2.f;
        const float radians = -p.rotation * std::numbers::pi_v<float> / 180.f; // clockwise on screen
        // Half the size is folded into the cosine and sine, so the corners are scaled and rotated
        // in one go: unrotated with a size of 16, cs is 8, sn is 0 and corner (1, 1) lands 8 units
        // along both axes.
        const float cs = std::cos(radians) * half;
        const float sn = std::sin(radians) * half;
        const Color4B color(channel(p.color.r, state.color.r), channel(p.color.g, state.color.g),
                            channel(p.color.b, state.color.b),
                            static_cast<std::uint8_t>(std::lround(clamp01(p.color.a) * opacity * 255.f)));
        const auto base = static_cast<std::uint16_t>(vertices.size());
        // Corners (-1,-1), (1,-1), (1,1), (-1,1) rotated about the particle centre.
        const float corners[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
        for (const auto& c : corners) {
            const Vec2 local(p.position.x + c[0] * cs - c[1] * sn, p.position.y + c[0] * sn + c[1] * cs);
            // The last two corner values are texture coordinates; v is 1 at the lower y and 0 at
            // the higher one.
            vertices.push_back({state.transform.apply(local), color, c[2], c[3]});
        }
        // Two triangles sharing the diagonal 0-2; the second particle has base 4 and gets 4, 5, 6,
        // 4, 6, 7.
        static constexpr std::uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (std::uint16_t k : quad) {
            indices.push_back(static_cast<std::uint16_t>(base + k));
        }
    }
    // The blend mode stays set on the renderer, so it is put back after the call for whatever
    // draws next.
    const BlendMode previous = renderer.getBlendMode();
    renderer.setBlendMode(m_impl->additive ? BlendMode::ADDITIVE : BlendMode::ALPHA);
    renderer.drawTriangles(m_impl->texture.get(), vertices.data(), vertices.size(), indices.data(),
                           indices.size());
    renderer.setBlendMode(previous);
}

} // namespace engine
