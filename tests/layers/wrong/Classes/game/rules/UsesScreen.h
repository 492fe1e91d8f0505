#pragma once

// The rules reaching up to a screen (in both forms) and into the engine.
#include "game/GameScene.h"
#include <engine/base/Log.h>
#include <game/GameScene.h>
