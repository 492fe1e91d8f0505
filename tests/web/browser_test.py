#!/usr/bin/env python3
"""Plays the browser build in headless Chromium and checks what a player would see.

Usage: browser_test.py WWW_DIR CASE
  CASE: play-and-reload | virtual-time | pointer | every-move-kept | idle | second-tab | leave |
        first-picture | axe | offline | serve-compressed | live-and-motion | phone | bars

The page folder is served on 127.0.0.1 (a free port) with this folder's scripts beside it
under tests/. Chromium (software GL) is driven over the DevTools protocol on a pipe, so nothing
but Chromium and Python's standard library is needed. KA_WEB_SHOT=DIR keeps the pictures.
"""

import base64
import concurrent.futures
import functools
import http.client
import http.server
import importlib.machinery
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 60.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


# The page's own server (scripts/web-serve), which the tests serve through.
web_serve = importlib.machinery.SourceFileLoader(
    "web_serve", os.path.join(HERE, "..", "..", "scripts", "web-serve")).load_module()


class Handler(web_serve.PageHandler):
    """The page folder, and this folder's .txt scripts under /tests/."""

    def translate_path(self, path):
        clean = path.split("?", 1)[0].split("#", 1)[0]
        if clean.startswith("/tests/") and clean.endswith(".txt") and "/.." not in clean:
            return os.path.join(HERE, os.path.basename(clean))
        return super().translate_path(path)


def serve(www):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=www))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def chromium_command(profile, extra):
    exe = shutil.which("chromium") or shutil.which("chromium-browser")
    if exe is None:
        fail("chromium is not installed (scripts/install-deps web)")
    args = [exe, "--headless", "--user-data-dir=" + profile, "--no-first-run",
            "--no-default-browser-check", "--disable-gpu-sandbox", "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader", "--window-size=750,1334", "--mute-audio"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to start its sandbox as root
    return args + extra


class Browser:
    """One Chromium process and one page in it, over --remote-debugging-pipe."""

    def __init__(self, profile):
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()

        def wire():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        # A session of its own: kill() ends every Chromium process at once, as a crash would.
        self.process = subprocess.Popen(
            chromium_command(profile, ["--remote-debugging-pipe", "about:blank"]),
            preexec_fn=wire, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._next_id = 0
        self._replies = {}
        self._console = []
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.new_tab()

    def new_tab(self):
        """A new page, which the calls with session=True then drive; returns it for use()."""
        self._target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self._session = self.call("Target.attachToTarget", {"targetId": self._target, "flatten": True})["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)
        return self._target, self._session

    def current_tab(self):
        return self._target, self._session

    def use(self, tab):
        self._target, self._session = tab

    def close_tab(self):
        self.call("Target.closeTarget", {"targetId": self._target})

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_chrome, 1 << 16)
            if not chunk:
                with self._lock:
                    self._lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._replies[message["id"]] = message
                    elif message.get("method") == "Runtime.consoleAPICalled":
                        parts = message["params"].get("args", [])
                        self._console.append(" ".join(str(p.get("value", "")) for p in parts))
                    elif message.get("method") == "Runtime.exceptionThrown":
                        details = message["params"]["exceptionDetails"]
                        self._console.append("exception: " + details.get("exception", {}).get(
                            "description", details.get("text", "")))
                    self._lock.notify_all()

    def call(self, method, params=None, session=False, navigating=False):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self._session
        os.write(self._to_chrome, json.dumps(message).encode() + b"\0")
        deadline = time.time() + TIMEOUT
        with self._lock:
            while ident not in self._replies:
                if time.time() > deadline or self.process.poll() is not None:
                    fail("Chromium gave no answer to " + method)
                self._lock.wait(0.5)
            reply = self._replies.pop(ident)
        if "error" in reply:
            if navigating and "navigated" in reply["error"].get("message", ""):
                return None
            fail("%s: %s" % (method, reply["error"]))
        return reply["result"]

    # navigating: the page may be between documents; then the answer is None.
    def evaluate(self, expression, navigating=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, session=True, navigating=navigating)
        if result is None:
            return None
        if "exceptionDetails" in result:
            fail("in the page: %s: %s" % (expression[:60], result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    # The document being left is marked, so a wait for the next one never sees the old one.
    def open(self, url):
        self.evaluate("window.kaLeft = true")
        self.call("Page.navigate", {"url": url}, session=True)

    def reload(self):
        self.evaluate("window.kaLeft = true")
        self.call("Page.reload", session=True)

    def wait_for_title(self, prefix="ka2048: script"):
        deadline = time.time() + TIMEOUT
        while time.time() < deadline:
            title = self.evaluate("window.kaLeft ? '' : document.title", navigating=True)
            if title and title.startswith(prefix):
                return title
            time.sleep(0.2)
        fail("no end of script within %.0f s; title %r; console:\n%s" %
             (TIMEOUT, self.evaluate("document.title"), "\n".join(self._console[-30:])))

    def console(self):
        with self._lock:
            return list(self._console)

    def kill(self):
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(10)

    def wait_for_first_frame(self):
        deadline = time.time() + TIMEOUT
        while not self.evaluate("!window.kaLeft && typeof Module !== 'undefined' && !!Module.kaFirstFrameAt",
                                navigating=True):
            if time.time() > deadline:
                fail("the page showed no frame; console:\n" + "\n".join(self._console[-30:]))
            time.sleep(0.05)

    def press(self, key):
        """A key pressed and released on the page (a digit or a letter)."""
        self.press_key(key, ("Digit" if key.isdigit() else "Key") + key.upper(), ord(key.upper()), key)

    def press_key(self, key, code, virtual, text=None):
        for kind in ("keyDown", "keyUp"):
            event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": virtual}
            if text and kind == "keyDown":
                event["text"] = text
            self.call("Input.dispatchKeyEvent", event, session=True)

    def close(self):
        try:
            self.call("Browser.close")
        except SystemExit:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


# Reads a file of the page's file system as bytes.
def page_file(browser, path):
    text = browser.evaluate(
        "(() => { const b = FS.readFile(%s); let s = ''; for (let i = 0; i < b.length; i += 8192)"
        " s += String.fromCharCode.apply(null, b.subarray(i, i + 8192)); return btoa(s); })()"
        % json.dumps(path))
    return base64.b64decode(text)


# Size, number of distinct colours and the share of the commonest colour of a PNG (a file of
# the page's file system, or base64 bytes), decoded by the page itself.
def picture_stats(browser, path, data=None):
    source = ("FS.readFile(%s)" % json.dumps(path) if data is None else
              "Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0))" % data)
    return browser.evaluate(
        "(async () => { const blob = new Blob([%s], {type: 'image/png'});"
        " const bitmap = await createImageBitmap(blob);"
        " const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);"
        " const g = canvas.getContext('2d'); g.drawImage(bitmap, 0, 0);"
        " const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data; const colours = new Map();"
        " let n = 0; for (let i = 0; i < d.length; i += 4 * 7, n++) {"
        "  const c = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]; colours.set(c, (colours.get(c) || 0) + 1); }"
        " return {width: bitmap.width, height: bitmap.height, colours: colours.size,"
        "  largest: Math.max(...colours.values()) / n}; })()" % source)


def stored(db_bytes, keys):
    with tempfile.NamedTemporaryFile(suffix=".db") as f:
        f.write(db_bytes)
        f.flush()
        db = sqlite3.connect(f.name)
        values = {k: db.execute("SELECT value FROM settings WHERE key = ?", (k,)).fetchone() for k in keys}
        db.close()
    return {k: (v[0] if v else None) for k, v in values.items()}


def keep(name, data):
    folder = os.environ.get("KA_WEB_SHOT")
    if folder:
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


KEYS = ("KA_GAME_CARDS", "KA_SCORE", "KA_GAME_CURRENT_CARD", "KA_GAME_NEXT_CARD", "_KA_STATUS")


def play_and_reload(www):
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    try:
        # A script that fails names its line in the title.
        browser.open(base + "?script=tests/broken.txt")
        title = browser.wait_for_title()
        if title != 'ka2048: script failed: 2: unknown command "jump"':
            fail("a broken script gave the title %r" % title)

        browser.open(base + "?script=tests/play.txt&seed=7")
        title = browser.wait_for_title()
        if title != "ka2048: script done":
            fail("the play script ended with %r" % title)
        shot = picture_stats(browser, "/play.png")
        if shot["width"] != 750 or shot["height"] != 1334 or shot["colours"] < 50:
            fail("the play screen's picture is no real picture: %r" % shot)
        keep("web-play.png", page_file(browser, "/play.png"))
        page_shot = browser.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        keep("web-page.png", base64.b64decode(page_shot))
        shot = picture_stats(browser, None, page_shot)
        if shot["colours"] < 50 or shot["largest"] > 0.9:
            fail("the page's own picture is no real picture: %r" % shot)
        saved = stored(page_file(browser, "/data/settings.db"), KEYS)
        cards = [c for c in (saved["KA_GAME_CARDS"] or "").split(",") if c not in ("", "-1", "0")]
        if saved["_KA_STATUS"] != 1 or len(cards) < 2:
            fail("the pause saved no game in progress: %r" % saved)

        # A reload starts the page from nothing: what is there came back from IndexedDB.
        browser.evaluate("new Promise((done) => Module.kaSyncFiles(done))")
        browser.open(base + "?script=tests/resume.txt")
        title = browser.wait_for_title()
        if title != "ka2048: script done":
            fail("the resume script ended with %r" % title)
        resumed = stored(page_file(browser, "/data/settings.db"), KEYS)
        if resumed != saved:
            fail("after the reload the game is not the saved one:\n saved   %r\n resumed %r" % (saved, resumed))
        shot = picture_stats(browser, "/resume.png")
        if shot["colours"] < 50:
            fail("the resumed play screen's picture is no real picture: %r" % shot)
        keep("web-resume.png", page_file(browser, "/resume.png"))
        first = [line for line in browser.console() if "first frame" in line]
        if first:
            print(first[-1])
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print("ok: board %s, score %s kept across the reload" % (saved["KA_GAME_CARDS"], saved["KA_SCORE"]))


def store_now(browser):
    """The game's keys as the page's own file system holds them now, or None before a store."""
    if not browser.evaluate("(() => { try { FS.stat('/data/settings.db'); return true; } catch (e) { return false; } })()"):
        return None
    return stored(page_file(browser, "/data/settings.db"), KEYS)


def move(browser):
    """Places the card in hand on column 1 with the keyboard and waits for the move's save;
    returns what it stored. The page syncs nothing for the test: the game's own copy must run."""
    return move_on(browser, "1")


def move_on(browser, column):
    """The same on column 1 … 4 (its number key)."""
    before = store_now(browser)
    browser.press(column)
    deadline = time.time() + 10
    while time.time() < deadline:
        after = store_now(browser)
        if after != before and after["KA_GAME_CARDS"] != before["KA_GAME_CARDS"]:
            return after
        time.sleep(0.02)
    fail("key %s placed no card: the store still holds %r" % (column, before))


def every_move_kept(www):
    """A move, then at once a reload, a navigation away and back, a closed tab, and a browser
    killed 500 ms after the move's save: each time the next page loads that move."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    game = base + "?script=tests/open-game.txt&seed=7"

    def into_game():
        browser.open(game)
        title = browser.wait_for_title()
        if title != "ka2048: script done":
            fail("the script into the game ended with %r" % title)

    def check(how, saved):
        browser.wait_for_first_frame()
        loaded = store_now(browser)
        if loaded != saved:
            fail("after %s the move is lost:\n saved  %r\n loaded %r" % (how, saved, loaded))
        print("ok: the move survived %s (board %s)" % (how, saved["KA_GAME_CARDS"]))

    try:
        into_game()
        saved = move(browser)
        browser.reload()
        check("a reload", saved)

        into_game()
        saved = move(browser)
        browser.open("about:blank")
        time.sleep(0.2)
        browser.open(base)
        check("a navigation away and back", saved)

        into_game()
        saved = move(browser)
        browser.close_tab()
        browser.new_tab()
        browser.open(base)
        check("a closed tab", saved)

        into_game()
        saved = move(browser)
        time.sleep(0.5)
        browser.kill()
        browser = Browser(profile)
        browser.open(base)
        check("a browser killed 500 ms after the move", saved)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def note_text(browser):
    """The page's own words over the game, or None while the game shows."""
    return browser.evaluate("(() => { const n = document.getElementById('note'); return n && !n.hidden ? n.textContent : null; })()",
                            navigating=True)


def wait_for_note(browser, text):
    deadline = time.time() + TIMEOUT
    while note_text(browser) != text:
        if time.time() > deadline:
            fail("the page never said %r; it says %r" % (text, note_text(browser)))
        time.sleep(0.1)


def second_tab(www):
    """A second tab of the page waits and writes nothing while the first plays; once the first
    closes it loads the store as the first left it and starts."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    try:
        browser.open(base + "?script=tests/open-game.txt&seed=7")
        if browser.wait_for_title() != "ka2048: script done":
            fail("the script into the game did not end")
        saved = move(browser)
        first = browser.current_tab()
        second = browser.new_tab()
        browser.open(base)
        wait_for_note(browser, "The game is open in another tab")
        time.sleep(1.0)
        if browser.evaluate("!!Module.kaFirstFrameAt || Module.calledRun === true"):
            fail("the second tab started the game while the first plays")
        print("ok: the second tab waits: %r" % note_text(browser))

        browser.use(first)
        browser.close_tab()
        browser.use(second)
        browser.wait_for_first_frame()
        loaded = store_now(browser)
        if loaded != saved:
            fail("the second tab did not load the first tab's last move:\n saved  %r\n loaded %r" % (saved, loaded))
        print("ok: when the first tab closed the second loaded its last move and started")
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def leave(www):
    """Leaving the game (Escape, then yes) leaves the page saying goodbye in the game's language;
    a tap on it starts a fresh page."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    # A Portuguese browser: the game speaks Portuguese, and so does the page.
    browser = Browser(profile)
    try:
        agent = browser.call("Browser.getVersion")["userAgent"]
        browser.call("Emulation.setUserAgentOverride", {"userAgent": agent, "acceptLanguage": "pt-BR"}, session=True)
        browser.open(base + "?script=tests/leave.txt")
        wait_for_note(browser, "Obrigado por jogar — toque para jogar de novo")
        lang = browser.evaluate("document.documentElement.lang")
        if lang != "pt":
            fail("the page's language is %r while the game speaks Portuguese" % lang)
        shot = browser.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        keep("web-goodbye.png", base64.b64decode(shot))
        browser.evaluate("window.kaLeft = true")
        for event in ("mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", {"type": event, "x": 375, "y": 667, "button": "left",
                                                      "clickCount": 1}, session=True)
        browser.wait_for_first_frame()
        if note_text(browser) is not None or "script" in browser.evaluate("location.search"):
            fail("the tap on the goodbye did not start a fresh game page")
        print("ok: leaving said goodbye in Portuguese (lang %s); a tap started a fresh page" % lang)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def play_button(browser):
    """The middle of the menu's play button on the page: the blue below the title's cards."""
    shot = browser.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
    return browser.evaluate(
        "(async () => { const bytes = Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0));"
        " const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));"
        " const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);"
        " const g = canvas.getContext('2d'); g.drawImage(bitmap, 0, 0);"
        " const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data; let n = 0, sx = 0, sy = 0;"
        " for (let y = Math.floor(bitmap.height * 0.45); y < bitmap.height; y++)"
        "  for (let x = 0; x < bitmap.width; x++) { const i = 4 * (y * bitmap.width + x);"
        "   if (d[i] < 60 && d[i + 1] > 100 && d[i + 1] < 180 && d[i + 2] > 180) { n++; sx += x; sy += y; } }"
        " return n > 1000 ? [sx / n, sy / n] : null; })()" % shot)



# The share of bar colour (the first deck's ink #0f202c, around a frame that does not fill the
# canvas and on the page beside the canvas) in a strip along the middle half of each edge of a
# page picture (base64 PNG), 3 % of its size deep.
def edge_bars(browser, shot):
    return browser.evaluate(
        "(async () => { const bytes = Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0));"
        " const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));"
        " const w = bitmap.width, h = bitmap.height, canvas = new OffscreenCanvas(w, h);"
        " const g = canvas.getContext('2d'); g.drawImage(bitmap, 0, 0); const d = g.getImageData(0, 0, w, h).data;"
        " const bar = (x, y) => { const i = 4 * (y * w + x);"
        "  return Math.abs(d[i] - 15) + Math.abs(d[i + 1] - 32) + Math.abs(d[i + 2] - 44) <= 24; };"
        " const share = (x0, y0, x1, y1) => { let n = 0, b = 0;"
        "  for (let y = y0; y < y1; y += 3) for (let x = x0; x < x1; x += 3) { n++; if (bar(x, y)) b++; } return b / n; };"
        " const dx = Math.ceil(w * 0.03), dy = Math.ceil(h * 0.03);"
        " const qx = Math.floor(w / 4), qy = Math.floor(h / 4);"
        " return {width: w, height: h, top: share(qx, 0, w - qx, dy), bottom: share(qx, h - dy, w - qx, h),"
        "  left: share(0, qy, dx, h - qy), right: share(w - dx, qy, w, h - qy)}; })()" % shot)


def phone(www):
    """A phone in portrait (390 x 844, touch): the tall layout in a frame of the page's shape
    that fills it without bars, a finger's tap on Play starts a game there, and a rotation
    letterboxes the same frame until the phone is turned back."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)

    def shape(width, height):
        browser.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 2,
                                                            "mobile": True}, session=True)

    def picture(name):
        shot = browser.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        keep(name, base64.b64decode(shot))
        stats = picture_stats(browser, None, shot)
        if stats["colours"] < 50 or stats["largest"] > 0.9:
            fail("the page's picture %s is no real picture: %r" % (name, stats))
        return shot, edge_bars(browser, shot)

    try:
        shape(390, 844)
        browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5}, session=True)
        browser.open(base + "?seed=7")
        browser.wait_for_first_frame()
        time.sleep(0.8)  # the menu's entrance
        # 844 / 390 of 750, rounded up: the frame's own shape is as tall as the page's.
        frame = browser.evaluate("Module.arguments.join(' ')")
        if "--frame-size 750x1624" not in frame:
            fail("a 390 x 844 page started the game with %r" % frame)
        shot, bars = picture("web-phone-menu.png")
        if bars["width"] != 780 or bars["height"] != 1688 or max(bars["top"], bars["bottom"], bars["left"],
                                                                  bars["right"]) > 0.2:
            fail("the phone's menu does not fill the page: %r" % bars)

        where = play_button(browser)
        if where is None:
            fail("no play button on the phone's menu")
        x, y = where[0] / 2, where[1] / 2  # picture pixels to page pixels
        browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]}, session=True)
        browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, session=True)
        deadline = time.time() + 10
        while (store_now(browser) or {}).get("_KA_STATUS") != 1:
            if time.time() > deadline:
                fail("a finger's tap on Play at (%.0f, %.0f) of the phone's page started no game" % (x, y))
            time.sleep(0.2)
        time.sleep(1.0)
        _, bars = picture("web-phone-play.png")
        if max(bars["top"], bars["bottom"], bars["left"], bars["right"]) > 0.2:
            fail("the phone's play screen does not fill the page: %r" % bars)

        # Turned: the frame keeps its shape, with bars at the sides; turned back it fills again.
        shape(844, 390)
        time.sleep(1.0)
        _, bars = picture("web-phone-turned.png")
        if min(bars["left"], bars["right"]) < 0.9:
            fail("the turned phone does not show the frame between bars at the sides: %r" % bars)
        shape(390, 844)
        time.sleep(1.0)
        _, bars = picture("web-phone-back.png")
        if max(bars["top"], bars["bottom"], bars["left"], bars["right"]) > 0.2:
            fail("turned back, the phone's page is not filled again: %r" % bars)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print("ok: a 390 x 844 phone plays the tall layout in a 750 x 1624 frame without bars, and a rotation letterboxes it")


# The colours of a page picture (base64 PNG) in two strips 2 % of its size deep, along the left and
# right edges (`sides`) or the top and bottom ones: the most common one as "r,g,b" and its share.
def strip_colour(browser, shot, sides):
    return browser.evaluate(
        "(async () => { const bytes = Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0));"
        " const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));"
        " const w = bitmap.width, h = bitmap.height, canvas = new OffscreenCanvas(w, h);"
        " const g = canvas.getContext('2d'); g.drawImage(bitmap, 0, 0); const d = g.getImageData(0, 0, w, h).data;"
        " const counts = new Map(); let n = 0;"
        " const add = (x, y) => { const i = 4 * (y * w + x), k = d[i] + ',' + d[i + 1] + ',' + d[i + 2];"
        "  counts.set(k, (counts.get(k) || 0) + 1); n++; };"
        " const dx = Math.ceil(w * 0.02), dy = Math.ceil(h * 0.02);"
        " for (let y = 0; y < h; y += 2) for (let x = 0; x < w; x += 2)"
        "  if (%s ? (x < dx || x >= w - dx) : (y < dy || y >= h - dy)) add(x, y);"
        " let best = '', most = 0; for (const [k, c] of counts) if (c > most) { best = k; most = c; }"
        " return {colour: best, share: most / n}; })()" % (shot, "true" if sides else "false"))


def bars(www):
    """The bars beside a frame that does not fill the page are the page's own background, one
    colour, the first deck's ink: at the sides of a wide page and above and below a page taller
    than 9:21."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    try:
        for width, height, sides, name in ((1600, 800, True, "web-bars-wide.png"),
                                           (420, 1200, False, "web-bars-tall.png")):
            browser.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                                "deviceScaleFactor": 1, "mobile": False},
                         session=True)
            browser.open(base + "?seed=7")
            browser.wait_for_first_frame()
            time.sleep(1.0)  # the menu's entrance
            shot = browser.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
            keep(name, base64.b64decode(shot))
            page = browser.evaluate("getComputedStyle(document.documentElement).backgroundColor")
            strips = strip_colour(browser, shot, sides)
            if page != "rgb(15, 32, 44)":
                fail("a %d x %d page's background is %s, not the first deck's ink" % (width, height, page))
            if strips["colour"] != "15,32,44" or strips["share"] < 0.99:
                fail("the bars of a %d x %d page are not the page's colour %s: %r" % (width, height, page, strips))
        print("ok: the bars of a wide and a tall page are the page's own background, the first deck's ink")
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def pointer(www):
    """A real mouse click and a real finger tap on the menu's play button start a game."""
    server, base = serve(www)
    try:
        for kind in ("mouse", "touch"):
            profile = tempfile.mkdtemp(prefix="ka-web-")
            browser = Browser(profile)
            try:
                browser.open(base)
                deadline = time.time() + TIMEOUT
                while not browser.evaluate("typeof Module !== 'undefined' && !!Module.kaFirstFrameAt"):
                    if time.time() > deadline:
                        fail("the page showed no frame")
                    time.sleep(0.1)
                time.sleep(0.5)  # the menu's entrance
                where = play_button(browser)
                if where is None:
                    fail("no play button on the menu")
                x, y = where
                if kind == "mouse":
                    for event in ("mousePressed", "mouseReleased"):
                        browser.call("Input.dispatchMouseEvent", {"type": event, "x": x, "y": y, "button": "left",
                                                                  "clickCount": 1}, session=True)
                else:
                    browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True}, session=True)
                    browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]},
                                 session=True)
                    browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, session=True)
                deadline = time.time() + 10
                status = None
                while time.time() < deadline:
                    if browser.evaluate("(() => { try { FS.stat('/data/settings.db'); return true; } catch (e) { return false; } })()"):
                        status = stored(page_file(browser, "/data/settings.db"), ("_KA_STATUS",))["_KA_STATUS"]
                        if status == 1:
                            break
                    time.sleep(0.2)
                if status != 1:
                    fail("a %s tap on the play button at (%.0f, %.0f) started no game" % (kind, x, y))
                print("ok: a %s tap on the play button started a game" % kind)
            finally:
                browser.close()
                shutil.rmtree(profile, ignore_errors=True)
    finally:
        server.shutdown()


def idle(www):
    """The menu left alone draws nothing; a tap still starts a game (the pointer case)."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    try:
        browser.open(base)
        browser.wait_for_first_frame()
        time.sleep(3.0)  # the menu's entrance and any animation after it
        before = browser.evaluate("Module._kaFramesDrawn()")
        time.sleep(2.0)
        drawn = browser.evaluate("Module._kaFramesDrawn()") - before
        if drawn != 0:
            fail("the idle menu drew %d frames in 2 s" % drawn)
        print("ok: the idle menu drew no frame in 2 s (%d before)" % before)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def virtual_time(www):
    """Headless Chromium's own batch mode: virtual time, where only timers are sure to run."""
    # Virtual time does not wait for the WebAssembly compile, which runs off the page's own
    # tasks: on a loaded machine the budget can run out before the game starts, and the dump then
    # shows the page still loading. That is the browser's mode, not the game; a second or third
    # load on a fresh profile settles it, while a game whose script fails fails every time.
    server, base = serve(www)
    try:
        for attempt in range(3):
            profile = tempfile.mkdtemp(prefix="ka-web-")
            try:
                out = subprocess.run(chromium_command(profile, ["--virtual-time-budget=60000", "--dump-dom",
                                                                base + "?script=tests/play.txt&seed=7"]),
                                     capture_output=True, text=True, timeout=120)
            finally:
                shutil.rmtree(profile, ignore_errors=True)
            if "<title>ka2048: script done</title>" in out.stdout:
                break
            start = out.stdout.find("<title>")
            title = out.stdout[start:start + 80]
            if "ka2048: script" in title or attempt == 2:
                fail("under virtual time the title is %r" % title)
            print("note: load %d ended before the game started (%r); loading again" % (attempt + 1, title))
    finally:
        server.shutdown()
    print("ok: the script ran to its end under virtual time")


def file_picture_stats(path):
    """Distinct colours and the commonest colour's share of a PNG file (through netpbm)."""
    ppm = subprocess.run(["pngtopnm", path], capture_output=True, check=True).stdout
    fields, rest = [], ppm
    while len(fields) < 4:  # P6, width, height, maximum
        rest = rest.lstrip()
        end = min(i for i in (rest.find(b" "), rest.find(b"\n")) if i >= 0)
        fields.append(rest[:end])
        rest = rest[end:]
    pixels = rest[1:]
    counts = {}
    for i in range(0, len(pixels) - 2, 3 * 7):
        colour = pixels[i:i + 3]
        counts[colour] = counts.get(colour, 0) + 1
    return {"width": int(fields[1]), "height": int(fields[2]), "colours": len(counts),
            "largest": max(counts.values()) / sum(counts.values())}


def first_picture(www):
    """Fresh profiles under virtual time, 20 loads: once the game has drawn its first frame the
    picture is the menu; before it the page shows no words (virtual time does not wait for the
    code to compile, so a budget can end first)."""
    server, base = serve(www)

    def load(run):
        profile = tempfile.mkdtemp(prefix="ka-web-")
        shot = os.path.join(profile, "shot.png")
        try:
            out = subprocess.run(chromium_command(profile, ["--virtual-time-budget=60000", "--dump-dom",
                                                            "--screenshot=" + shot, base]),
                                 capture_output=True, text=True, timeout=120)
            if not os.path.isfile(shot):
                fail("load %d under virtual time left no picture" % run)
            with open(shot, "rb") as f:
                keep("web-first-%02d.png" % run, f.read())
            return "<main>" in out.stdout, 'id="note" role="status" hidden' in out.stdout, file_picture_stats(shot)
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    try:
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = list(pool.map(load, range(20)))
    finally:
        server.shutdown()
    for run, (drawn, quiet, stats) in enumerate(results):
        menu = stats["colours"] >= 50 and stats["largest"] <= 0.9
        if not quiet:
            fail("load %d: the page showed a note over the game" % run)
        if drawn and not menu:
            fail("load %d: after the first frame the picture is not the menu: %r" % (run, stats))
        # The picture is taken after the page is dumped, and taking it lets the page draw a
        # frame: the first one may come in between.
        if not drawn and not menu and stats["largest"] < 0.98:
            fail("load %d: before the first frame the page showed more than its background: %r" % (run, stats))
    print("ok: %d of 20 loads under virtual time reached the menu and showed it; the others the bare page" %
          sum(1 for drawn, _, _ in results if drawn))


def offline(www):
    """The manifest and the service worker make the page installable; a new version served
    shows on the next load; after one load the page starts and plays with its server gone and
    the network off."""
    copy = tempfile.mkdtemp(prefix="ka-www-")
    shutil.copytree(www, copy, dirs_exist_ok=True)
    server, base = serve(copy)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    try:
        browser.open(base + "?script=tests/open-game.txt&seed=7")
        if browser.wait_for_title() != "ka2048: script done":
            fail("the script into the game did not end")
        files = browser.evaluate(
            "navigator.serviceWorker.ready.then(async () => { const names = await caches.keys();"
            " const cache = await caches.open(names.find((n) => n.startsWith('ka2048-')));"
            " return (await cache.keys()).map((r) => new URL(r.url).pathname); })")
        for needed in ("/index.html", "/index.js", "/index.wasm", "/index.data"):
            if needed not in files:
                fail("the service worker did not keep %s: %r" % (needed, files))
        errors = browser.call("Page.getInstallabilityErrors", session=True)["installabilityErrors"]
        if errors:
            fail("the page is not installable: %r" % errors)
        manifest = browser.call("Page.getAppManifest", session=True)
        if manifest.get("errors"):
            fail("the manifest has errors: %r" % manifest["errors"])
        print("ok: installable (manifest and service worker found, no installability error); %d files kept"
              % len(files))
        # A new version of the page on the server: the next load shows it, not the worker's copy.
        page = os.path.join(copy, "index.html")
        with open(page, encoding="utf-8") as f:
            text = f.read()
        with open(page, "w", encoding="utf-8") as f:
            f.write(text.replace("<title>", '<meta name="ka-version" content="next">\n<title>', 1))
        for stale in (page + ".br", page + ".gz"):
            os.remove(stale)
        browser.open(base)
        browser.wait_for_first_frame()
        if not browser.evaluate("!!document.querySelector('meta[name=ka-version]')"):
            fail("the load after a new version was served shows the old one")
        print("ok: the load after a new version was served shows the new version")
        before = store_now(browser)

        server.shutdown()
        server.server_close()
        browser.call("Network.enable", session=True)
        browser.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                          "uploadThroughput": -1}, session=True)
        browser.open(base)
        browser.wait_for_first_frame()
        if store_now(browser) != before:
            fail("offline the page did not load the stored game")
        where = play_button(browser)
        if where is None:
            fail("offline: no play button on the menu")
        for event in ("mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", {"type": event, "x": where[0], "y": where[1], "button": "left",
                                                      "clickCount": 1}, session=True)
        time.sleep(1.0)
        browser.press_key("Enter", "Enter", 13)  # closes the guide over the board
        time.sleep(0.5)
        saved = move(browser)
        print("ok: offline the page started and a move was played and stored (board %s)" % saved["KA_GAME_CARDS"])
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(copy, ignore_errors=True)


def serve_compressed(www):
    """The page's server sends each file's Brotli or gzip copy as Accept-Encoding asks."""
    server, base = serve(www)
    port = server.server_address[1]
    cases = (("br, gzip, deflate", "br", ".br"), ("gzip", "gzip", ".gz"), ("br;q=0, gzip", "gzip", ".gz"),
             ("", None, ""), ("identity", None, ""))
    try:
        for name in ("index.wasm", "index.data", "index.js", ""):
            for accept, encoding, suffix in cases:
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
                connection.request("GET", "/" + name, headers={"Accept-Encoding": accept} if accept else {})
                reply = connection.getresponse()
                body = reply.read()
                connection.close()
                with open(os.path.join(www, name or "index.html") + suffix, "rb") as f:
                    expected = f.read()
                if (reply.status != 200 or reply.getheader("Content-Encoding") != encoding or body != expected
                        or reply.getheader("Vary") != "Accept-Encoding"):
                    fail("/%s with Accept-Encoding %r: status %d, encoding %r, %d bytes (expected %r, %d bytes)" %
                         (name, accept, reply.status, reply.getheader("Content-Encoding"), len(body), encoding,
                          len(expected)))
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        connection.request("GET", "/index.wasm", headers={"Accept-Encoding": "br"})
        reply = connection.getresponse()
        reply.read()
        if reply.getheader("Content-Type") != "application/wasm":
            fail("index.wasm is sent as %r" % reply.getheader("Content-Type"))
        connection.request("GET", "/index.wasm", headers={"Accept-Encoding": "br",
                                                          "If-Modified-Since": reply.getheader("Last-Modified")})
        again = connection.getresponse()
        if again.status != 304 or again.read():
            fail("a copy the browser holds is sent again (status %d)" % again.status)
        connection.close()
    finally:
        server.shutdown()
    print("ok: the page's files come as Brotli, gzip or plain as the browser asks")


# axe-core comes from npm, kept outside the clone (a clean clone installs it once).
AXE_VERSION = "4.11.1"


def axe_source():
    folder = os.environ.get("KA_NPM_CACHE", os.path.join(os.path.expanduser("~"), ".cache", "ka2048", "npm"))
    path = os.path.join(folder, "node_modules", "axe-core", "axe.min.js")
    installed = os.path.join(folder, "node_modules", "axe-core", "package.json")
    if not os.path.isfile(installed) or json.load(open(installed)).get("version") != AXE_VERSION:
        if shutil.which("npm") is None:
            fail("npm is not installed (scripts/install-deps web)")
        os.makedirs(folder, exist_ok=True)
        npm = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", folder,
                              "axe-core@" + AXE_VERSION], capture_output=True, text=True, timeout=300)
        if npm.returncode != 0:
            fail("npm could not install axe-core:\n" + npm.stdout + npm.stderr)
    with open(path, encoding="utf-8") as f:
        return f.read()


def axe(www):
    """axe-core finds no violation on the menu and on the play screen."""
    source = axe_source()
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    audit = ("axe.run(document).then((r) => r.violations.map((v) => v.id + ' (' + v.impact + ', ' +"
             " v.nodes.length + '): ' + v.help))")
    try:
        for screen, url in (("menu", base), ("play screen", base + "?script=tests/open-game.txt&seed=7")):
            browser.open(url)
            if screen == "menu":
                browser.wait_for_first_frame()
                time.sleep(0.5)
            elif browser.wait_for_title() != "ka2048: script done":
                fail("the script into the game did not end")
            browser.evaluate(source + "; true")
            violations = browser.evaluate(audit)
            if violations:
                fail("axe-core on the %s:\n  %s" % (screen, "\n  ".join(violations)))
            print("ok: axe-core %s finds no violation on the %s" % (AXE_VERSION, screen))
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def live_text(browser):
    """The text of the page's live region as assistive technology gets it: the region's node in
    the DevTools accessibility tree and the static texts below it."""
    document = browser.call("DOM.getDocument", {"depth": 0}, session=True)["root"]["nodeId"]
    found = browser.call("DOM.querySelector", {"nodeId": document, "selector": "#live"}, session=True)["nodeId"]
    if not found:
        fail("the page has no live region")
    backend = browser.call("DOM.describeNode", {"nodeId": found}, session=True)["node"]["backendNodeId"]
    nodes = browser.call("Accessibility.getFullAXTree", session=True)["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}
    region = next((node for node in nodes if node.get("backendDOMNodeId") == backend), None)
    if region is None:
        fail("the live region is not in the accessibility tree")
    live = {p["name"]: p["value"].get("value") for p in region.get("properties", [])}.get("live")
    if live != "polite":
        fail("the live region is not polite in the accessibility tree: %r" % region.get("properties"))
    texts, todo = [], list(region.get("childIds", []))
    while todo:
        node = by_id.get(todo.pop(0))
        if node is None:
            continue
        if node.get("role", {}).get("value") == "StaticText":
            texts.append(node.get("name", {}).get("value", ""))
        else:
            todo[:0] = node.get("childIds", [])
    return " ".join(texts)


def live_and_motion(www):
    """With speech switched on in the settings, each move's sentence is the text of the live
    region in the accessibility tree; a browser that asks for reduced motion
    (prefers-reduced-motion: reduce) gets it in the game, one that does not, does not."""
    server, base = serve(www)
    profile = tempfile.mkdtemp(prefix="ka-web-")
    browser = Browser(profile)
    motion = "document.documentElement.dataset.kaMotion || ''"
    try:
        browser.call("DOM.enable", session=True)
        browser.call("Accessibility.enable", session=True)
        browser.open(base + "?script=tests/open-game.txt&seed=7")
        if browser.wait_for_title() != "ka2048: script done":
            fail("the script into the game did not end")
        if browser.evaluate(motion) != "full":
            fail("without the browser asking, motion is %r" % browser.evaluate(motion))

        browser.call("Emulation.setEmulatedMedia",
                     {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]}, session=True)
        browser.open(base + "?script=tests/speak.txt&seed=7")
        if browser.wait_for_title() != "ka2048: script done":
            fail("the script that switches speech on did not end")
        if browser.evaluate(motion) != "reduced":
            fail("with prefers-reduced-motion: reduce, motion is %r" % browser.evaluate(motion))
        print("ok: prefers-reduced-motion: reduce turns reduced motion on in the game")
        before = live_text(browser)
        if not re.match(r"^Game\. In hand \S+, next \S+", before):
            fail("the game's start is not in the live region: %r" % before)
        for column in ("1", "2", "3"):
            saved = move_on(browser, column)
            said = live_text(browser)
            pattern = r"^(\S+|wild card|bomb) on column %s[;,] .*score ([0-9,]+)\. In hand .+, next .+$" % column
            found = re.match(pattern, said)
            if not found or said == before:
                fail("after the move on column %s the live region says %r" % (column, said))
            # A chain credits its points link by link, so only a plain move's score is stored at once.
            if "chain" not in said and int(found.group(2).replace(",", "")) != saved["KA_SCORE"]:
                fail("the live region's score %s is not the stored %r" % (found.group(2), saved["KA_SCORE"]))
            print("ok: after the move on column %s the live region says %r" % (column, said))
            before = said
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    cases = {"play-and-reload": play_and_reload, "virtual-time": virtual_time, "pointer": pointer,
             "every-move-kept": every_move_kept, "idle": idle, "second-tab": second_tab, "leave": leave,
             "first-picture": first_picture, "axe": axe, "offline": offline,
             "serve-compressed": serve_compressed, "live-and-motion": live_and_motion, "phone": phone,
             "bars": bars}
    if len(sys.argv) != 3 or sys.argv[2] not in cases:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    www = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(www, "index.wasm")):
        fail("no browser build in " + www)
    cases[sys.argv[2]](www)


if __name__ == "__main__":
    main()
