#pragma once

// The kind of a card, a plain integer: the numbers are stored in the saved game, so they
// never change. Kind k in 1 … 11 shows 2^k and is worth ten times its face value.
enum CardNum : int {
    CARD_NUM_BASE = 0, // the empty-column marker in slot 0 of every column; never dealt
    CARD_NUM_2 = 1,
    CARD_NUM_4 = 2,
    CARD_NUM_8 = 3,
    CARD_NUM_16 = 4,
    CARD_NUM_32 = 5,
    CARD_NUM_64 = 6,
    CARD_NUM_128 = 7,
    CARD_NUM_256 = 8,
    CARD_NUM_512 = 9,
    CARD_NUM_1024 = 10,
    CARD_NUM_2048 = 11,
    CARD_NUM_2048_FACE = 12, // a 2048 face without its number
    CARD_NUM_NONE = 13,      // no face; values outside 0 … 16 behave like it
    CARD_NUM_UNDO = 14,      // tutorials and dialogs only; in play an undo is an item on a card
    CARD_NUM_WILD = 15,      // "merged" in the tutorial keys
    CARD_NUM_BOMB = 16,
};
