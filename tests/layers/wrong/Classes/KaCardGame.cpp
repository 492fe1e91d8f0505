// The profile reaching up to a screen: the layer check must refuse it.
#include "game/GameScene.h"
