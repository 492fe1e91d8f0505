// The game server's replies: the first byte picks the parser, the rest is the reply. A
// configuration reply, a more-games list (then shown by the more-games layer, whose pictures
// and links come from it), or a downloaded picture's header. None may crash; the list never
// stores or shows more than its cap.
#include "FuzzSupport.h"

#include "GameUtils.h"
#include "ui/MgLayer.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/PictureHeader.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_dir; // the writable directory, ending with "/"

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "server replies: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kafuzz::startHeadless();
    kafuzz::useGameContext();
    g_dir = kafuzz::makeScratchDir() + "/";
    engine::FileUtils::getInstance().setWritablePath(g_dir);
    kafuzz::writeFileOrDie(g_dir + "p.png", "not a picture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string reply = kafuzz::bytesToString(data + 1, size - 1);
    // A fresh store for each input: list replies write keys named by the reply.
    engine::SettingsStore::destroyInstance();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::remove((g_dir + "settings.db" + suffix).c_str());
    }
    GameUtils* hub = GameUtils::getInstance();
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    switch (data[0] % 3) {
    case 0: {
        // No server is configured, so the more-games check it may start sends nothing.
        hub->setGameInfo(reply);
        break;
    }
    case 1: {
        hub->setMgInfo(reply);
        const int count = store->getIntegerForKey("vtMgNum", 1);
        require(count >= 0 && count <= GameUtils::kMaxMoreGames, "the list stored more entries than its cap");
        MgLayer::create(); // autoreleased: freed by the drain below
        break;
    }
    default: {
        kafuzz::writeFileOrDie(g_dir + "picture", reply);
        if (const auto picture = engine::readPictureSize(g_dir + "picture")) {
            require(picture->width > 0 && picture->height > 0, "a picture size that is not positive");
        }
        break;
    }
    }
    engine::ReleasePool::getInstance().drain();
    return 0;
}
