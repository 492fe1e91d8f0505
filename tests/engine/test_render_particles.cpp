// Particle emitters read from property-list files: emission within the limits of the file,
// the duration, removal when finished, drawing, and unreadable files.
#include "support/Headless.h"

#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::Director;
using engine::ParticleSystem;

namespace {

// A burst: 40 particles at most, emitted for 0.2 s, each living 0.5 s; added light.
const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>40</integer>
  <key>duration</key><real>0.2</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
  <key>speed</key><real>200</real><key>speedVariance</key><real>50</real>
  <key>gravityx</key><real>0</real><key>gravityy</key><real>-300</real>
  <key>startParticleSize</key><real>40</real><key>finishParticleSize</key><real>10</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
  <key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real><key>finishColorAlpha</key><real>0</real>
  <key>emitterType</key><integer>0</integer>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>particle_spark.png</string>
</dict></plist>
)";

// Gives each test a running scene and the burst written to a file of its own, since emitters are
// created from a path. A test adds its emitter to m_scene and then advances time by hand.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = engine::Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        m_file = katest::makeTempDir() + "/burst.plist";
        ASSERT_TRUE(katest::writeFile(kBurst, m_file));
    }
    // Built together with the fixture, so the engine exists before SetUp creates the scene, and as
    // the first member it is destroyed last.
    katest::HeadlessEngine m_context;
    engine::Scene* m_scene = nullptr;
    std::string m_file;
};

TEST_F(ParticleTest, EmitsUpToTheLimitForTheDurationThenDiesOut) {
    ParticleSystem* burst = ParticleSystem::create(m_file);
    ASSERT_NE(burst, nullptr);
    burst->setPosition(375, 667);
    m_scene->addChild(burst);
    EXPECT_TRUE(burst->isActive());
    katest::stepSeconds(0.1);
    // 40 per 0.5 s: about 8 in 0.1 s.
    EXPECT_GE(burst->getParticleCount(), 6u);
    EXPECT_LE(burst->getParticleCount(), 10u);
    // Now 0.25 s in, past the 0.2 s of emission but before the first particles reach their 0.5 s,
    // so the emitter is inactive while particles are still alive.
    katest::stepSeconds(0.15);
    EXPECT_FALSE(burst->isActive()) << "0.2 s duration";
    const std::size_t atStop = burst->getParticleCount();
    katest::stepSeconds(0.1);
    EXPECT_LE(burst->getParticleCount(), atStop) << "nothing new after the duration";
    // Now 0.85 s in. The last particles were emitted at about 0.2 s and end at about 0.7 s, so
    // none is left.
    katest::stepSeconds(0.5);
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_EQ(burst->getParent(), m_scene) << "stays without auto-remove";

    // A finished emitter that stayed in the tree can be started again without reading its file a
    // second time.
    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    katest::stepSeconds(0.1);
    EXPECT_GT(burst->getParticleCount(), 0u);
}

TEST_F(ParticleTest, AutoRemoveTakesTheFinishedEmitterOutOfTheTree) {
    ParticleSystem* burst = ParticleSystem::create(m_file);
    ASSERT_NE(burst, nullptr);
    burst->setAutoRemoveOnFinish(true);
    m_scene->addChild(burst);
    katest::stepSeconds(0.1);
    // Stopped by hand at 0.1 s, before its own 0.2 s are over. Stopping ends emission only; the
    // particles already out live on.
    burst->stopSystem();
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(m_scene->getChildrenCount(), 1u) << "live particles keep it";
    // The youngest particles end about 0.5 s after the stop, so 0.6 s is enough. The scene is
    // asked afterwards rather than burst, whose last reference may have gone with the removal.
    katest::stepSeconds(0.6);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, DrawsItsParticlesInOneAdditiveCall) {
    ParticleSystem* burst = ParticleSystem::create(m_file);
    ASSERT_NE(burst, nullptr);
    m_scene->addChild(burst);
    katest::stepSeconds(0.1);
    const std::size_t particles = burst->getParticleCount();
    ASSERT_GT(particles, 0u);
    katest::drawFrame();
    engine::Renderer* renderer = engine::Runtime::getInstance().getRenderer();
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    // Each particle is a quad of two triangles, so 8 particles make 16.
    EXPECT_EQ(renderer->getTriangleCount(), 2 * particles);
    EXPECT_EQ(renderer->getBlendMode(), engine::BlendMode::ALPHA) << "the blend mode is put back";
}

TEST_F(ParticleTest, UnreadableFilesGiveNoEmitter) {
    engine::setLogCaptureEnabled(true);
    EXPECT_EQ(ParticleSystem::create("no_such.plist"), nullptr);
    const std::string broken = katest::makeTempDir() + "/broken.plist";
    // The text breaks off inside a key, so the file exists but cannot be parsed.
    ASSERT_TRUE(katest::writeFile("<plist><dict><key>max", broken));
    EXPECT_EQ(ParticleSystem::create(broken), nullptr);
    const std::string logged = engine::takeLogCapture();
    EXPECT_NE(logged.find("no_such.plist"), std::string::npos);
    EXPECT_NE(logged.find("broken.plist"), std::string::npos);
    engine::setLogCaptureEnabled(false);
}

} // namespace

namespace {

// Numbers no particle file should hold; each is replaced and named in the log.
struct HostileNumber {
    // Also looked for in the log, which must name the offending key.
    const char* key;
    // Holds the tags as well, because the cases differ in element type as well as in number.
    const char* element; // "<real>inf</real>"
};

} // namespace

TEST_F(ParticleTest, HostileNumbersAreBoundedAndLogged) {
    // Covers infinities, NaN and finite numbers that are far too large, for the particle limit and
    // for other settings.
    const HostileNumber cases[] = {
        {"maxParticles", "<real>1e20</real>"},           {"maxParticles", "<real>inf</real>"},
        {"maxParticles", "<integer>50000000</integer>"}, {"emissionRate", "<real>nan</real>"},
        {"emissionRate", "<real>1e30</real>"},           {"startParticleSize", "<real>1e30</real>"},
        {"particleLifespan", "<real>-inf</real>"},       {"speed", "<real>nan</real>"},
    };
    engine::setLogCaptureEnabled(true);
    for (const HostileNumber& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.element);
        const std::string file = katest::makeTempDir() + "/hostile.plist";
        std::string text = "<plist version=\"1.0\"><dict><key>duration</key><real>-1</real>";
        // When maxParticles is the case itself it must not appear twice. Otherwise one million is
        // written, which is also above the 10000 allowed below, so each case puts the limit to the
        // test.
        if (std::string(c.key) != "maxParticles") {
            text += "<key>maxParticles</key><integer>1000000</integer>";
        }
        text += std::string("<key>") + c.key + "</key>" + c.element + "</dict></plist>";
        ASSERT_TRUE(katest::writeFile(text, file));
        engine::takeLogCapture();
        // Holds the emitter through removeFromParent at the end of the pass, whatever the tree
        // lets go of.
        const engine::RefPtr<ParticleSystem> burst = ParticleSystem::create(file);
        ASSERT_NE(burst, nullptr);
        m_scene->addChild(burst.get());
        // Large steps, so that an unbounded emission rate would show in the particle count.
        katest::stepFrames(3, 1.f);
        EXPECT_LE(burst->getParticleCount(), 10000u);
        const std::string logged = engine::takeLogCapture();
        EXPECT_NE(logged.find(file), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.key), std::string::npos) << logged;
        // Leaves the scene empty, so the next case steps only its own emitter.
        burst->removeFromParent();
    }
    engine::setLogCaptureEnabled(false);
}

namespace {

// The first bytes of a PNG whose header declares width × height: the signature and the IHDR
// chunk, nothing to decode.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. The 16 bytes are the 8-byte signature, the chunk length (0x0d = 13) and the chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t side : {width, height}) {
        // PNG stores numbers with the highest byte first: 4097 becomes 00 00 10 01.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((side >> shift) & 0xffu);
        }
    }
    // Five bytes complete the 13 of the header after width and height, and four stand where the
    // CRC goes. The CRC is not computed; the size is expected to be read all the same. Here too
    // the length keeps the zero bytes.
    bytes += std::string("\x08\x06\0\0\0\0\0\0\0", 9); // depth, colour type, methods, a CRC
    return bytes;
}

} // namespace

// The picture a particle file names is judged before it is decoded: a name inside the
// resources, a PNG or JPEG whose header says at most 4096 on each side. Anything else is the
// fallback dot, with one line naming the particle file and what was wrong.
TEST_F(ParticleTest, PicturesAreBoundedInSizeAndKeptInsideTheResources) {
    const std::string dir = katest::makeTempDir();
    // Makes the pictures written below reachable by their bare names.
    engine::FileUtils::getInstance().addSearchPath(dir, true);
    std::string error;
    const std::vector<std::uint8_t> pixels(std::size_t{256}, 255); // 8 x 8, RGBA
    ASSERT_TRUE(engine::writePng(dir + "/small.png", pixels.data(), 8, 8, 8 * 4, error)) << error;
    // Decoded at 4 bytes a pixel this would need about 17 GB, so the refusal has to come from the
    // header alone.
    ASSERT_TRUE(katest::writeFile(pngHeaderOnly(65535, 65535), dir + "/huge.png"));
    // Only one side is over the limit, and by a single pixel, so each side must be judged on its
    // own and not by the area.
    ASSERT_TRUE(katest::writeFile(pngHeaderOnly(4097, 16), dir + "/wide.png"));
    ASSERT_TRUE(katest::writeFile("just text", dir + "/text.png"));
    struct Case {
        std::string picture;
        std::string logged; // "" when the picture is taken
    };
    // The first two refused names lead to the very small.png that is accepted by its bare name, so
    // it is the form of the name that counts. For a folder /tmp/ab the relative one is
    // "../ab/small.png", which climbs out and comes back in. The last name never leaves the
    // folder, yet its ".." is enough to refuse it.
    const std::vector<Case> cases = {
        {"small.png", ""},
        {"huge.png", "huge.png is 65535x65535, above 4096x4096"},
        {"wide.png", "wide.png is 4097x16"},
        {"text.png", "text.png is no PNG or JPEG"},
        {dir + "/small.png", "not a name inside the resources"},
        {"../" + dir.substr(dir.rfind('/') + 1) + "/small.png", "not a name inside the resources"},
        {"sub/../small.png", "not a name inside the resources"},
    };
    engine::setLogCaptureEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string text = kBurst;
        // Swaps only the picture name, so the rest of the burst stays valid and whatever is logged
        // concerns the picture.
        text.replace(text.find("particle_spark.png"), std::string("particle_spark.png").size(), c.picture);
        const std::string file = dir + "/picture.plist";
        ASSERT_TRUE(katest::writeFile(text, file));
        // Empties the capture, so that it holds only what creating this emitter logs.
        engine::takeLogCapture();
        const engine::RefPtr<ParticleSystem> burst = ParticleSystem::create(file);
        ASSERT_NE(burst, nullptr); // a refused picture is a missing one: the emitter still works
        const std::string logged = engine::takeLogCapture();
        if (c.logged.empty()) {
            EXPECT_EQ(logged, "");
        } else {
            // The two checks may overlap in one line: for wide.png the log holds the particle
            // file's path followed by ": picture wide.png is 4097x16".
            EXPECT_NE(logged.find(file + ": picture " + c.picture), std::string::npos) << logged;
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
            EXPECT_EQ(logged.find("Texture"), std::string::npos) << "never decoded: " << logged;
        }
    }
    engine::setLogCaptureEnabled(false);
}
