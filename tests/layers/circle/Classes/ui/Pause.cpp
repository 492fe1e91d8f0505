#include "ui/Pause.h"

#include "game/Play.h"
