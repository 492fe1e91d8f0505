// Scene files: any bytes either build a widget tree or give one error line naming the file;
// a tree that loads is also drawn once, because its sizes, fonts and pictures reach the renderer.
#include "FuzzSupport.h"

#include "engine/app/Runtime.h"
#include "engine/base/Ref.h"
#include "engine/io/SceneLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kName = "fuzz.csb";

void checkErrorNamesTheFile() {
    const std::string& error = engine::SceneLoader::getLastError();
    if (error.rfind(std::string(kName) + ": ", 0) != 0) {
        std::fprintf(stderr, "scene loader refused the input without a proper error: \"%s\"\n",
                     error.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kafuzz::startHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Node* root = engine::SceneLoader::createNodeFromString(kafuzz::bytesToString(data, size), kName);
    if (root == nullptr) {
        checkErrorNamesTheFile();
    } else {
        engine::Director::getInstance()->getRunningScene()->addChild(root);
        engine::Runtime::getInstance().stepFrame(1.f / 60.f);
        root->removeFromParent();
    }
    engine::ReleasePool::getInstance().drain();
    return 0;
}
