#pragma once

// The engine reaching into the game in angle brackets.
#include <game/GameScene.h>
