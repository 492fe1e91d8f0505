// Inputs that once crashed a fuzz target, kept in tests/data/fuzz-regressions/<target>/ and
// replayed here through the same parser as that target: each one must load or be refused
// cleanly, and every folder must belong to a target this test knows how to replay.
#include "support/Headless.h"

#include "GameUtils.h"
#include "I18N.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/io/PlistReader.h"
#include "engine/io/SceneLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/PictureHeader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "net/RnZipArchive.h"
#include "ui/MgLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A tree that loads is also drawn, as the fuzz target does: its sizes and pictures reach the renderer.
void showForOneFrame(engine::Node* node) {
    engine::Director::getInstance()->getRunningScene()->addChild(node);
    katest::stepFrames(1);
    node->removeFromParent();
}

void replaySceneFile(const fs::path& file) {
    engine::Node* root = engine::SceneLoader::createNodeFromString(readBytes(file), "replay.csb");
    if (root == nullptr) {
        EXPECT_EQ(engine::SceneLoader::getLastError().rfind("replay.csb: ", 0), 0u)
            << engine::SceneLoader::getLastError();
    } else {
        showForOneFrame(root);
    }
}

void replayParticleFile(const fs::path& file) {
    // Held: a finished burst may take itself out of the tree, and would die with the frame.
    if (const engine::RefPtr<engine::ParticleSystem> burst = engine::ParticleSystem::create(file.string())) {
        burst->setPosition(375, 667);
        engine::Director::getInstance()->getRunningScene()->addChild(burst.get());
        katest::stepFrames(4, 0.25f);
        burst->removeFromParent();
    }
}

// Every conversion a reader of the game may call, at every depth.
std::size_t walk(const engine::Value& value) {
    std::size_t sum = value.asString().size() + static_cast<std::size_t>(value.asInt() & 1);
    sum += value.asBool() ? 1u : 0u;
    for (const auto& [key, child] : value.asValueMap()) {
        sum += key.size() + walk(child);
    }
    for (const engine::Value& child : value.asValueVector()) {
        sum += walk(child);
    }
    return sum;
}

void replayPropertyList(const fs::path& file) {
    walk(engine::Value(engine::readPlistString(readBytes(file), "replay.plist")));
}

void replayLanguageFile(const fs::path& file) {
    I18N::getInstance()->loadFile(file.string());
    I18N::getInstance()->getStringByKey("Tutorial_0");
}

// The bytes as settings.db: the store opens (moving them aside when they are no store) and works.
void replaySettingsFile(const fs::path& file) {
    const std::string path = katest::makeTempDir() + "/settings.db";
    fs::copy_file(file, path);
    auto store = engine::SettingsStore::open(path);
    ASSERT_NE(store, nullptr);
    store->getIntegerForKey("KA_TOP_SCORE");
    store->getStringForKey("KA_GAME_CARDS");
    store->setIntegerForKey("replay", 7);
    EXPECT_EQ(store->getIntegerForKey("replay"), 7);
}

// The first byte picks what the rest is, as in the fuzz target: a configuration reply, a
// more-games list (then shown by its layer) or a downloaded picture.
void replayServerReply(const fs::path& file) {
    const std::string bytes = readBytes(file);
    if (bytes.empty()) {
        return;
    }
    const std::string reply = bytes.substr(1);
    switch (static_cast<unsigned char>(bytes[0]) % 3) {
    case 0:
        GameUtils::getInstance()->setGameInfo(reply);
        break;
    case 1:
        GameUtils::getInstance()->setMgInfo(reply);
        MgLayer::create();
        break;
    default: {
        const std::string picture = katest::makeTempDir() + "/picture";
        std::ofstream(picture, std::ios::binary) << reply;
        engine::readPictureSize(picture);
        break;
    }
    }
}

// Unpacked into a folder of its own: whatever is reported as written is a file in that folder.
void replayArchive(const fs::path& file) {
    const fs::path target = fs::path(katest::makeTempDir()) / "t";
    fs::create_directories(target);
    RnZipArchive archive;
    if (archive.unzipOpenFile(file.string())) {
        (void)archive.unzipFileToAndOverWrite(target.string() + "/", true); // checked by what it wrote
    }
    for (const std::string& written : archive.getWritten()) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target / written))) << written;
    }
}

} // namespace

TEST(FuzzRegressions, EveryKeptInputLoadsOrIsRefusedCleanly) {
    katest::startHeadless();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    katest::stepFrames(1);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    engine::setLogCaptureEnabled(true); // the refusals' log lines are expected; keep them quiet
    const std::map<std::string, std::function<void(const fs::path&)>> replays = {
        {"scene_loader", replaySceneFile},      {"particles", replayParticleFile},
        {"plist", replayPropertyList},          {"i18n", replayLanguageFile},
        {"settings_store", replaySettingsFile}, {"server_replies", replayServerReply},
        {"zip_archive", replayArchive},
    };
    const fs::path root = fs::path(KA_SOURCE_DIR) / "tests/data/fuzz-regressions";
    ASSERT_TRUE(fs::is_directory(root));
    for (const auto& folder : fs::directory_iterator(root)) {
        const std::string target = folder.path().filename().string();
        const auto replay = replays.find(target);
        ASSERT_NE(replay, replays.end()) << "no replay for the inputs of fuzz target " << target;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            inputs.push_back(entry.path());
        }
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(target + "/" + input.filename().string());
            replay->second(input);
            engine::ReleasePool::getInstance().drain();
        }
    }
    engine::takeLogCapture();
    engine::setLogCaptureEnabled(false);
}
