#include "ScratchProfile.h"

#include "KaCardGame.h"
#include "game/Statistics.h"

#include "engine/base/ContextSlot.h"
#include "engine/io/SettingsStore.h"

namespace {

template <class Holder> Holder* swapIn(Holder* ours) {
    return engine::ContextSlot<Holder>::install(ours);
}

// Puts `before` back only while `ours` is still the one installed.
template <class Holder> void swapOut(Holder* ours, Holder* before) {
    if (engine::ContextSlot<Holder>::installed() == ours) {
        engine::ContextSlot<Holder>::install(before);
    }
}

} // namespace

ScratchProfile::ScratchProfile() : m_store(engine::SettingsStore::getInstance()->copyInMemory()) {}

ScratchProfile::~ScratchProfile() {
    // The profile and statistics go while their store is still the one they find.
    const bool wasInstalled = m_installed;
    if (!wasInstalled) {
        install();
    }
    m_profile.reset();
    m_statistics.reset();
    uninstall();
}

void ScratchProfile::install() {
    if (m_installed) {
        return;
    }
    m_storeBefore = swapIn(&m_store);
    m_profileBefore = swapIn(&m_profile);
    m_statisticsBefore = swapIn(&m_statistics);
    m_installed = true;
}

void ScratchProfile::uninstall() {
    if (!m_installed) {
        return;
    }
    swapOut(&m_statistics, m_statisticsBefore);
    swapOut(&m_profile, m_profileBefore);
    swapOut(&m_store, m_storeBefore);
    m_installed = false;
}
