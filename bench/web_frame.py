#!/usr/bin/env python3
"""The browser build against the native one, in one run (by hand; numbers go in the README).

Usage: bench/web_frame.py WWW_DIR NATIVE_BUILD_DIR

1. Page load to the menu's first frame: from the start of the navigation to the first turn of
   the game's frame loop, for fresh page loads (the page, code and resources come from a local
   server; the browser compiles the code each time).
2. One frame of the play screen on a full board at rest (update, draw and a one-pixel read-back
   that waits for the drawing), in headless Chromium with software GL, against the native
   bench_game_frame's idleFullBoard (the same board, offscreen with Mesa).
"""

import base64
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as bt  # noqa: E402

LOADS = 7
FRAMES = 300


def full_board_db():
    column = [6, 5, 6, 5, 6, 5, 6, 5, 4]
    cards = ""
    for c in range(4):
        cards += "0,"
        for s in range(9):
            cards += "%d," % (10 if c == 3 and s == 8 else column[s])
        cards += "-1,"
    with tempfile.NamedTemporaryFile(suffix=".db") as f:
        db = sqlite3.connect(f.name)
        db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
        for key, value in (("KA_GAME_CARDS", cards), ("_KA_STATUS", 1), ("KA_GAME_CURRENT_CARD", 2),
                           ("KA_GAME_NEXT_CARD", 3), ("KA_LV", 10)):
            db.execute("INSERT INTO settings VALUES (?, ?)", (key, value))
        db.commit()
        db.close()
        return open(f.name, "rb").read()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    www, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    server, base = bt.serve(www)
    browser = bt.Browser(tempfile.mkdtemp(prefix="ka-bench-"))
    loads = []
    for _ in range(LOADS):
        browser.open(base + "?t=%d" % time.time_ns())
        deadline = time.time() + 30
        while time.time() < deadline:
            at = browser.evaluate("typeof Module !== 'undefined' && Module.kaFirstFrameAt || 0")
            if at:
                loads.append(at)
                break
            time.sleep(0.05)
    # The full board, stored as a paused game, then resumed by a script.
    data = full_board_db()
    browser.evaluate("FS.writeFile('/data/settings.db', new Uint8Array(%s)); "
                     "new Promise((done) => Module.kaSyncFiles(done))" % json.dumps(list(data)))
    browser.open(base + "?script=tests/open-game.txt")
    title = browser.wait_for_title()
    if title != "ka2048: script done":
        bt.fail("the resume script ended with " + title)
    # KA_WEB_SHOT=DIR keeps a picture of the measured screen.
    bt.keep("web-full-board.png", base64.b64decode(
        browser.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]))
    costs = browser.evaluate(
        "new Promise((done) => { const costs = []; let start = 0; const pixel = new Uint8Array(4);"
        " Module.preMainLoop = () => { start = performance.now(); };"
        " Module.postMainLoop = () => { GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixel);"
        " costs.push(performance.now() - start); if (costs.length === %d) done(costs); }; })" % FRAMES)
    browser.close()
    server.shutdown()
    bench = subprocess.run([os.path.join(native, "bench", "bench_game_frame"), "--benchmark_filter=idleFullBoard",
                            "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                           capture_output=True, text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    median = re.search(r"idleFullBoard_median\s+([0-9.]+) us\s+([0-9.]+) us", bench.stdout)
    print("page load to the menu's first frame: median %.0f ms of %d loads (%s)" %
          (statistics.median(loads), len(loads), ", ".join("%.0f" % x for x in loads)))
    print("browser, full board at rest: median %.2f ms per frame of %d (p90 %.2f ms)" %
          (statistics.median(costs), len(costs), sorted(costs)[int(len(costs) * 0.9)]))
    if median:
        print("native, full board at rest: median %.2f ms wall, %.2f ms CPU per frame" %
              (float(median.group(1)) / 1000, float(median.group(2)) / 1000))
    else:
        print("native benchmark output:\n" + bench.stdout + bench.stderr)


if __name__ == "__main__":
    main()
