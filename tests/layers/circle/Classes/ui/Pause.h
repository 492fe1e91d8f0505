/*
 * Gives game/Play.cpp something in ui to include, closing the circle between the folders.
 */
#pragma once

class Pause {};
