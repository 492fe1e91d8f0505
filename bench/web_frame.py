#!/usr/bin/env python3
"""The browser build against the native one, in one run (by hand; numbers go in the README).

Usage: bench/web_frame.py WWW_DIR NATIVE_BUILD_DIR
       bench/web_frame.py --compare WWW_DIR... (only 5 below: builds side by side, in turns)

1. Page load to the menu's first frame: from the start of the navigation to the first turn of
   the game's frame loop, for fresh page loads (the page, code and resources come from a local
   server; the browser compiles the code each time).
2. One frame of the play screen on a full board at rest (update, draw and a one-pixel read-back
   that waits for the drawing), in headless Chromium with software GL, against the native
   bench_game_frame's idleFullBoard (the same board, offscreen with Mesa).
3. The page's weight: bytes sent for a first visit (compressed, the service worker's cache
   filled), and navigation to the first frame on fresh profiles, plain and with the CPU
   throttled 4x (a mid-range phone).
4. The idle menu: CPU of the renderer and GPU processes over 10 s, and frames drawn.
5. With --compare: navigation to the first frame of each page folder on fresh profiles, plain
   and with the CPU throttled 4x, one load of each folder in turn (so each sees the same moments
   of a shared machine's load), COMPARE_ROUNDS rounds (default 7).
"""

import base64
import functools
import http.server
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as bt  # noqa: E402

LOADS = 7
FRAMES = 300
THROTTLED_LOADS = 5
IDLE_SECONDS = 10.0


class CountingHandler(bt.Handler):
    """The tests' server, counting every byte it sends (headers and bodies)."""
    sent = 0
    lock = threading.Lock()

    def setup(self):
        super().setup()
        write = self.wfile.write

        def counted(data):
            with CountingHandler.lock:
                CountingHandler.sent += len(data)
            return write(data)
        self.wfile.write = counted


def counting_server(www):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(CountingHandler, directory=www))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def first_load(www):
    """Bytes sent for a first visit on a fresh profile: the page, and the service worker filling
    its cache (it revalidates what the page fetched: 304s)."""
    server, base = counting_server(www)
    browser = bt.Browser(tempfile.mkdtemp(prefix="ka-bench-"))
    CountingHandler.sent = 0
    browser.open(base)
    browser.wait_for_first_frame()
    browser.evaluate("navigator.serviceWorker.ready.then(async () => { for (let i = 0; i < 100; i++) {"
                     " const names = await caches.keys(); if (names.length) { const c = await caches.open(names[0]);"
                     " if ((await c.keys()).length >= 9) return; } await new Promise((r) => setTimeout(r, 100)); } })")
    time.sleep(0.5)
    sent = CountingHandler.sent
    browser.close()
    server.shutdown()
    return sent


def first_frame(base, rate):
    """Navigation to the menu's first frame on a fresh profile with the CPU slowed `rate` times."""
    browser = bt.Browser(tempfile.mkdtemp(prefix="ka-bench-"))
    browser.call("Emulation.setCPUThrottlingRate", {"rate": rate}, session=True)
    browser.open(base)
    browser.wait_for_first_frame()
    at = browser.evaluate("Module.kaFirstFrameAt")
    browser.close()
    return at


def first_frames(www, rate):
    server, base = bt.serve(www)
    times = [first_frame(base, rate) for _ in range(THROTTLED_LOADS)]
    server.shutdown()
    return times


def compare(folders):
    rounds = int(os.environ.get("COMPARE_ROUNDS", "7"))
    served = [bt.serve(os.path.abspath(www)) for www in folders]
    with open("/proc/loadavg") as f:
        print("load average before: " + " ".join(f.read().split()[:3]))
    for rate in (1, 4):
        times = {www: [] for www in folders}
        for _ in range(rounds):
            for www, (_, base) in zip(folders, served):
                times[www].append(first_frame(base, rate))
        for www in folders:
            print("%s, CPU throttled %dx: median %.0f ms (%s)" % (www, rate, statistics.median(times[www]),
                                                              ", ".join("%.0f" % t for t in sorted(times[www]))))
    for server, _ in served:
        server.shutdown()
    with open("/proc/loadavg") as f:
        print("load average after: " + " ".join(f.read().split()[:3]))


def process_cpu(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def chromium_processes(root, kind):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            # Chromium rewrites a child's command line as one string with spaces.
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().replace(b"\0", b" ").split()
            with open("/proc/%s/stat" % entry) as f:
                session = int(f.read().rsplit(")", 1)[1].split()[3])  # the session id
        except OSError:
            continue
        if session == root and any(a == b"--type=" + kind.encode() for a in args):
            found.append(int(entry))
    return found


def idle_cpu(www):
    """CPU of the renderer and GPU processes over IDLE_SECONDS on the menu left alone."""
    server, base = bt.serve(www)
    browser = bt.Browser(tempfile.mkdtemp(prefix="ka-bench-"))
    browser.open(base)
    browser.wait_for_first_frame()
    time.sleep(3.0)  # the entrance, then 2 s after it
    pids = {kind: chromium_processes(os.getsid(browser.process.pid), kind) for kind in ("renderer", "gpu-process")}
    before = {kind: process_cpu(p) for kind, p in pids.items()}
    drawn = browser.evaluate("Module._kaFramesDrawn()")
    time.sleep(IDLE_SECONDS)
    used = {kind: (process_cpu(p) - before[kind]) / IDLE_SECONDS * 100 for kind, p in pids.items()}
    drawn = browser.evaluate("Module._kaFramesDrawn()") - drawn
    browser.close()
    server.shutdown()
    return used, drawn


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
    if len(sys.argv) >= 3 and sys.argv[1] == "--compare":
        compare(sys.argv[2:])
        return
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    www, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    server, base = bt.serve(www)
    browser = bt.Browser(tempfile.mkdtemp(prefix="ka-bench-"))
    loads = []
    for _ in range(LOADS):
        browser.open(base + "?t=%d" % time.time_ns())
        browser.wait_for_first_frame()
        loads.append(browser.evaluate("Module.kaFirstFrameAt"))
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
    # Every frame drawn, as a board that moves would be (a frame like the last is left out
    # otherwise), and the loop kept awake.
    browser.evaluate("Module._kaSkipUnchangedFrames(0)")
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

    sent = first_load(www)
    print("first load, fresh profile, compressed, with the service worker's cache filled: %.2f MB sent "
          "(budget 3 MB)" % (sent / 1e6))
    plain, slowed = first_frames(www, 1), first_frames(www, 4)
    print("navigation to the first frame, fresh profiles: median %.0f ms (%s); CPU throttled 4x: median %.0f ms (%s)"
          " (budget 1500 ms)" % (statistics.median(plain), ", ".join("%.0f" % t for t in plain),
                                 statistics.median(slowed), ", ".join("%.0f" % t for t in slowed)))
    used, drawn = idle_cpu(www)
    print("idle menu over %.0f s: renderer %.1f %%, GPU process %.1f %% of a core, %d frames drawn" %
          (IDLE_SECONDS, used["renderer"], used["gpu-process"], drawn))
    with open("/proc/loadavg") as f:
        print("load average: " + " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
