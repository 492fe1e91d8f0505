#pragma once

// A renderer header reaching up into the scene folder: the layer check must refuse it.
#include "engine/scene/Node.h"
