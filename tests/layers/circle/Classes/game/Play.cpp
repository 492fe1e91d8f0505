#include "game/Play.h"

#include <ui/Pause.h>
