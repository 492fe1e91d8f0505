#pragma once

#include <memory>

namespace engine {
class SettingsStore;
}
class KaCardGame;
class Statistics;

// A settings store, profile and statistics of their own for a screen that plays a game the
// player does not own (the demo, the review of a finished game). The store starts as a copy in
// memory of the player's, so the copies read the player's level, deck, speed and sound; what the
// screen then writes stays in them and is dropped with them.
//
// While installed, SettingsStore::getInstance(), KaCardGame::getInstance() and
// Statistics::getInstance() hand out the copies (made on first use, as the game context's are);
// uninstall() puts the player's back. The owner installs it before it builds its screen and
// uninstalls it before anything of the player's is shown again; the copies live on, not
// installed, until this goes, so the screen may still point at them while it fades out.
class ScratchProfile {
public:
    // Copies the current context's store; not installed yet.
    ScratchProfile();
    ~ScratchProfile();
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;

    void install();
    // Puts back what install() found, unless a context made or dropped meanwhile changed it.
    void uninstall();
    bool isInstalled() const { return m_installed; }

private:
    std::unique_ptr<engine::SettingsStore> m_store;
    std::unique_ptr<KaCardGame> m_profile;
    std::unique_ptr<Statistics> m_statistics;
    std::unique_ptr<engine::SettingsStore>* m_storeBefore = nullptr;
    std::unique_ptr<KaCardGame>* m_profileBefore = nullptr;
    std::unique_ptr<Statistics>* m_statisticsBefore = nullptr;
    bool m_installed = false;
};
