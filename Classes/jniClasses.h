#pragma once

// The Java classes the bridge calls (jniInteraction.cpp) and whose loader the load entry keeps
// (jniNatives.cpp). The exported native methods carry the same package in their JNI names
// (org_ka2048_game): change both together.
namespace jniclasses {
inline constexpr const char* kAppActivity = "org/ka2048/game/AppActivity";
inline constexpr const char* kAds = "org/ka2048/game/Ads";
inline constexpr const char* kGameCenter = "org/ka2048/game/GameCenterHelp";
} // namespace jniclasses
