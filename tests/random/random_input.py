#!/usr/bin/env python3
"""Writes a script in the game's script language from a seed, the way a careless player plays:
taps anywhere and on the card in hand, drags of the card onto the columns and off them, presses
held across screen changes (keys, waits, the next press), keys and game controller buttons,
Watch on the menu ended by whatever comes next, visits to the screens taps seldom reach (the
statistics' list of games and a game's review, the settings, the pause screen's buttons), quick
repeats and pauses. The same seed always gives the same script, so a failing run is its own reproducer.

Usage: random_input.py SEED [STEPS] [--quit] [--shot FILE]
  STEPS   how many actions (default 300); --quit ends the script with `quit` (a window run
          otherwise goes on after its script); --shot FILE takes a screenshot at the end, so a
          run that left early (a tap on "yes" of "Leave the game?") can be told apart."""
import random
import sys

WIDTH, HEIGHT = 750, 1334           # design units of the normal layout (750x1334 frames)
HAND = (375, 200)                   # the card in hand rests here
BOARD_BOTTOM, BOARD_TOP = 455, 1145
COLUMNS = (110, 290, 460, 640)      # about the middle of each column
# Escape is mostly followed by Return: where Escape asks "Leave the game?", Return answers no;
# a random tap on its "yes" would end the run long before the script does.
# Buttons of the script's virtual game controller; its back buttons ("b", "back") are left out
# for the same reason as a lone Escape.
PAD = ("a", "x", "y", "start", "up", "down", "left", "right")
# F11 and Alt+Return toggle fullscreen: headless only the stored setting changes.
KEYS = ("return", "space", "p", "d", "u", "h", "1", "2", "3", "4", "ctrl+z", "tab",
        "shift+tab", "left", "right", "up", "down", "f11", "alt+return")
WATCH = (490, 400)                  # Watch on the menu (elsewhere a tap like any other)
# Screens random taps seldom reach, by their buttons on the normal layout (elsewhere these are
# taps like any other): the statistics and their list of games, each row opening its review
# (whose Back, Play, Next and Menu sit in a row at the foot), the settings' rows and segments
# (the reset question's Reset and Keep), the pause screen's buttons.
STATS, LIST_BUTTON, BACK = (165, 242), (545, 94), (375, 94)
LIST_ROWS = (1026, 920, 814, 708, 602, 496)
REVIEW = ((97, 55), (282, 55), (467, 55), (652, 55))
SETTINGS = (585, 242)
SETTING_ROWS = ((615, 1055), (168, 881), (375, 881), (582, 881), (615, 770), (141, 598), (297, 598),
                (452, 598), (607, 598), (615, 486), (615, 378))
RESET, RESET_ANSWERS = (375, 252), ((230, 468), (520, 468))
PAUSE, PAUSE_BUTTONS = (62, 1272), ((375, 472), (258, 280), (492, 280), (165, 122), (375, 122), (585, 122))


def point(rng):
    return rng.randint(-20, WIDTH + 20), rng.randint(-20, HEIGHT + 20)


def near_hand(rng):
    return HAND[0] + rng.randint(-60, 60), HAND[1] + rng.randint(-50, 50)


def on_board(rng):
    return rng.choice(COLUMNS) + rng.randint(-90, 90), rng.randint(BOARD_BOTTOM - 120, BOARD_TOP + 60)


def wait(rng, most=1.2):
    return "wait %.2f" % rng.uniform(0, most)


def step(rng):
    """One action: a list of script lines."""
    kind = rng.choices(
        ["tap", "drag-card", "drag", "hold", "key", "repeat", "pause", "mouse", "watch", "tour"],
        weights=[26, 22, 6, 10, 14, 6, 10, 4, 2, 4])[0]
    if kind == "tour":
        return tour(rng)
    if kind == "tap":
        return ["tap %d %d" % point(rng), wait(rng, 0.4)]
    if kind == "drag-card":
        x1, y1 = near_hand(rng)
        x2, y2 = on_board(rng) if rng.random() < 0.85 else point(rng)
        return ["drag %d %d %d %d %d" % (x1, y1, x2, y2, rng.randint(1, 20)), wait(rng, 0.8)]
    if kind == "drag":
        return ["drag %d %d %d %d %d" % (*point(rng), *point(rng), rng.randint(1, 30)), wait(rng, 0.4)]
    if kind == "hold":
        # A press held while something else happens: a key that opens or closes a screen, the
        # time a fade or a chain takes, or the next press (which ends this touch first).
        x, y = near_hand(rng) if rng.random() < 0.4 else point(rng)
        lines = ["down %d %d" % (x, y)]
        for _ in range(rng.randint(1, 3)):
            if rng.random() < 0.1:
                lines += ["key escape", "move %d %d" % point(rng), "key return"]
            else:
                lines.append(rng.choice(["key " + rng.choice(KEYS), wait(rng, 1.0), "move %d %d" % point(rng)]))
        for _ in range(rng.randint(0, 20)):
            x, y = x + rng.randint(-40, 40), y + rng.randint(-40, 40)
            lines.append("move %d %d" % (x, y))
        if rng.random() < 0.85:
            lines.append("up %d %d" % (x, y))
        return lines
    if kind == "key":
        if rng.random() < 0.2:
            return ["key escape", wait(rng, 0.3), "key return"] if rng.random() < 0.95 else ["key escape"]
        if rng.random() < 0.15:
            return ["pad " + rng.choice(PAD), wait(rng, 0.5)]
        return ["key " + rng.choice(KEYS), wait(rng, 0.5)]
    if kind == "repeat":
        x, y = point(rng)
        return ["tap %d %d" % (x, y)] * rng.randint(2, 6)
    if kind == "mouse":
        x1, y1 = near_hand(rng)
        x2, y2 = on_board(rng)
        return ["mouse-drag %d %d %d %d %d" % (x1, y1, x2, y2, rng.randint(1, 15)), wait(rng, 0.6)]
    if kind == "watch":
        # The demo plays a move or two (a chain may be running), then whatever comes first ends
        # it: a tap, a key, Escape, a pad button or a touch held into the menu that comes back.
        lines = ["tap %d %d" % WATCH, "wait %.2f" % rng.uniform(0.4, 2.5)]
        end = rng.choice(["tap", "key", "escape", "pad", "hold"])
        if end == "tap":
            lines.append("tap %d %d" % point(rng))
        elif end == "key":
            lines.append("key " + rng.choice(KEYS))
        elif end == "escape":
            lines += ["key escape", wait(rng, 0.3), "key return"]
        elif end == "pad":
            lines.append("pad " + rng.choice(PAD))
        else:
            x, y = point(rng)
            lines += ["down %d %d" % (x, y), wait(rng, 0.8), "move %d %d" % point(rng), "up %d %d" % (x, y)]
        return lines + [wait(rng, 0.4)]
    return [wait(rng, 2.0)]


def tour(rng):
    """A visit to a screen random taps seldom reach, from the menu (Escape and Return first: from
    the play screen Escape pauses or asks to leave, and Return then answers no), with its
    buttons, keys, a pad and careless input mixed in, a key on the frame of a touch and
    Escape twice among them."""
    where = rng.choice(["review", "review", "settings", "pause", "key-and-touch", "escape-twice"])
    tap = lambda at: "tap %d %d" % at
    if where == "review":
        lines = ["key escape", wait(rng, 0.3), "key return", wait(rng, 0.4), tap(STATS), wait(rng, 0.8), tap(LIST_BUTTON),
                 wait(rng, 0.8)]
        if rng.random() < 0.3:
            lines += ["key " + rng.choice(["tab", "down", "up", "shift+tab"])] * rng.randint(1, 4) + ["key return"]
        lines += [tap((375, rng.choice(LIST_ROWS))), wait(rng, 1.5)]
        for _ in range(rng.randint(1, 20)):
            r = rng.random()
            if r < 0.35:
                lines.append(tap(rng.choice(REVIEW)))
            elif r < 0.65:
                lines.append("key " + rng.choice(["left", "right", "space", "return", "tab", "1", "d", "u", "h"]))
            elif r < 0.75:
                lines.append("pad " + rng.choice(PAD))
            elif r < 0.9:
                lines.extend(step(rng))
            else:
                lines.append(wait(rng, 2.0))
            if rng.random() < 0.3:
                lines.append(wait(rng, 0.6))
        # Escape leaves the review, or on the menu (left by its Menu button) asks to leave, which
        # Return then answers no
        return lines + (["key escape", wait(rng, 0.6), "key return"] if rng.random() < 0.5 else [])
    if where == "settings":
        lines = ["key escape", wait(rng, 0.3), "key return", wait(rng, 0.4), tap(SETTINGS), wait(rng, 0.6)]
        for _ in range(rng.randint(1, 10)):
            lines += [tap(rng.choice(SETTING_ROWS)), wait(rng, 0.3)]
        if rng.random() < 0.1:
            lines += [tap(RESET), wait(rng, 0.5), tap(rng.choice(RESET_ANSWERS)), wait(rng, 0.8)]
        return lines + [tap(BACK), wait(rng, 0.5)]
    if where == "pause":
        return [tap(PAUSE), wait(rng, 0.4), tap(rng.choice(PAUSE_BUTTONS)), wait(rng, 0.8)]
    if where == "key-and-touch":
        # (not Escape: the touch would often land on "yes" of the question it opens)
        lines = ["key " + rng.choice(KEYS), "down %d %d" % (near_hand(rng) if rng.random() < 0.5 else point(rng))]
        if rng.random() < 0.5:
            lines += ["key " + rng.choice(KEYS), "move %d %d" % on_board(rng)]
        return lines + ["up %d %d" % on_board(rng), wait(rng, 0.5)]
    return ["key escape", "key escape", wait(rng, 0.2), "key escape", "key return", wait(rng, 0.4)]


def main(argv):
    shot = None
    if "--shot" in argv:
        at = argv.index("--shot")
        if at + 1 >= len(argv):
            sys.stderr.write(__doc__)
            return 2
        shot = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    args = [a for a in argv if a != "--quit"]
    if not 1 <= len(args) <= 2 or not all(a.isdigit() for a in args):
        sys.stderr.write(__doc__)
        return 2
    seed = int(args[0])
    steps = int(args[1]) if len(args) == 2 else 300
    rng = random.Random(seed)
    lines = ["# random input, seed %d, %d steps" % (seed, steps), "wait 1.2"]
    for _ in range(steps):
        lines.extend(step(rng))
    lines += ["up 5 5", "wait 1"]
    if shot:
        lines.append("screenshot " + shot)
    if "--quit" in argv:
        lines.append("quit")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
