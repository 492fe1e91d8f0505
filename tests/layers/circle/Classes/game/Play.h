/*
 * Gives ui/Pause.cpp something in game to include, while including nothing itself.
 */
#pragma once

class Play {};
