// The settings store opening a damaged settings.db: it must never crash and must always hand
// back a store that keeps what is written to it (the damaged file moved aside if need be).
#include "FuzzSupport.h"

#include "engine/io/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string g_path;

void removeStoreFiles() {
    for (const char* suffix : {"", "-wal", "-shm", ".damaged", "-wal.damaged", "-shm.damaged"}) {
        std::remove((g_path + suffix).c_str());
    }
}

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "settings store: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = kafuzz::makeScratchDir() + "/settings.db";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    removeStoreFiles();
    kafuzz::writeFileOrDie(g_path, kafuzz::bytesToString(data, size));
    {
        std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(g_path);
        require(store != nullptr, "open gave no store for a damaged file");
        // What the profile reads at start, whatever type the file holds under these keys.
        volatile int top =
            store->getIntegerForKey("KA_TOP_SCORE", 0) + (store->getBoolForKey("_vtSoundOn") ? 1 : 0);
        volatile std::size_t cards = store->getStringForKey("KA_GAME_CARDS").size();
        (void)top;
        (void)cards;
        store->setIntegerForKey("fuzz.int", 7);
        store->setStringForKey("fuzz.text", "kept");
        require(store->getIntegerForKey("fuzz.int", 0) == 7,
                "an integer written after open did not read back");
        require(store->getStringForKey("fuzz.text") == "kept", "a text written after open did not read back");
        store->flush();
    }
    removeStoreFiles();
    return 0;
}
