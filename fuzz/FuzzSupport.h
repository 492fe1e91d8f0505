#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Set-up shared by the fuzz targets: the build's resources, scratch directories and the
// headless engine. Every call is idempotent, so targets call them from LLVMFuzzerInitialize.
namespace kafuzz {

// FileUtils on the build's res/ with the game's search paths (no SDL); makes an engine context
// for the whole run when none is current yet.
void useGameResources();
// A game context (profile, hub, texts, sound) for the whole run, inside the current engine one.
void useGameContext();
// A fresh directory in memory-backed /dev/shm when there is one (fuzzing writes files on
// every input), else under /tmp; removed at exit. Ends without '/'.
std::string makeScratchDir();
// The engine started headless once (offscreen video, software renderer on a 150x267 frame,
// dummy audio, design resolution 750x1334), with a running empty scene.
void startHeadless();
std::string bytesToString(const std::uint8_t* data, std::size_t size);
// Writes bytes to a file, replacing it; aborts when it cannot (a broken harness, not a finding).
void writeFileOrDie(const std::string& path, const std::string& bytes);

} // namespace kafuzz
