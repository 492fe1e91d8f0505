#pragma once

// The base reaching up to the application in angle brackets, beside standard and library
// headers the check must leave alone.
#include <SDL.h>
#include <engine/app/Runtime.h>
#include <vector>
