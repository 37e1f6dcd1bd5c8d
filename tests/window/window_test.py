#!/usr/bin/env python3
"""The real window under Xvfb, driven with xdotool as a player would: clicks on the drawn pause
and sound buttons of a window resized wider and taller, Esc and M, F11 full screen and back, and
a game played with the keyboard alone. What happened is read from the saved game and the settings
the game writes when Ctrl+Q quits it. Each step waits for the game's trace (a key handled, a new
window shape taken, a screen settled, a sound) or the window's state to show what it did, with
generous deadlines, never for a time, so a loaded machine is only slower. Exits 77 (skipped) only
when no X server can be started."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

VANTREL = sys.argv[1]
SKIP = 77
# Far beyond what any step takes on an idle machine: only a game that never does it fails.
DEADLINE = 60

# The saved game every run starts from: an empty board, three single cells in the tray.
def saved_game(mute):
    return json.dumps({
        "game": {"isSaveGame": True, "mute": mute, "_scoreBest": 100, "_score": 10, "_scoreCurrent": 10,
                 "_level": 0, "isOver": False},
        "blocks": [{"index": s, "indexBlock": 0, "color": 2 + s} for s in range(3)],
        "indexes": [{"index": i, "value": 0} for i in range(64)],
        "boards": [],
    })


def start_x():
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("window test: no Xvfb or xdotool")
        sys.exit(SKIP)
    for display in range(90, 110):
        if os.path.exists("/tmp/.X11-unix/X%d" % display) or os.path.exists("/tmp/.X%d-lock" % display):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if os.path.exists("/tmp/.X11-unix/X%d" % display):
                return server, ":%d" % display
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
        server.wait()
    print("window test: no X server could be started")
    sys.exit(SKIP)


class Game:
    """One run of the windowed game on a data folder."""

    def __init__(self, display, data, verbose=False):
        self.display, self.data = display, data
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        self.env = env
        # The debug lines go to a file: a pipe nobody reads would fill and stop the game.
        self.errors = tempfile.TemporaryFile()
        self.trace = data.rstrip("/") + ".trace.jsonl"
        self.process = subprocess.Popen([VANTREL, "--data-dir", data, "--trace", self.trace] +
                                        (["--verbose"] if verbose else []),
                                        env=env, stdout=subprocess.DEVNULL, stderr=self.errors)
        # Mapped, so that it can take the focus.
        found = self.xdo("search", "--sync", "--onlyvisible", "--name", "^Vantrel$")
        self.window = found.split()[0]
        self.xdo("windowfocus", "--sync", self.window)
        # The loading screen, then the saved game is in play.
        self.wait_for(lambda e: e["type"] == "state" and e["to"] == 9, "the game in play")

    def lines(self):
        """The trace so far, whole lines only."""
        try:
            with open(self.trace) as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [json.loads(line) for line in text.split("\n")[:-1] if line]

    def mark(self):
        return len(self.lines())

    def wait_for(self, wanted, what, after=0, deadline=DEADLINE):
        """Index of the first trace line from `after` on that is `wanted`; fails after `deadline` s."""
        end = time.monotonic() + deadline
        while True:
            for i, entry in enumerate(self.lines()[after:]):
                if wanted(entry):
                    return after + i
            if time.monotonic() > end:
                raise AssertionError("no trace of %s in %d s; the trace ends %s; the game said: %s" % (
                    what, deadline, self.lines()[-12:], self.output()[-3000:]))
            assert self.process.poll() is None, "the game ended: %s" % self.output()[-2000:]
            time.sleep(0.05)

    def wait_settled(self, screen, after):
        """Waits for the screen `screen` (its root's class) to take taps again after `after`."""
        return self.wait_for(lambda e: e["type"] == "screen" and e["name"] == screen and e["settled"],
                             screen + " settled", after)

    def sound_button(self, op, opened):
        """Clicks the sound button of the menu opened after trace line `opened` once it has slid in
        (a click while it moves is not taken), and waits for the music to `op` (pause or resume)."""
        self.wait_settled("PlayMenuLayer", opened)
        start = self.mark()
        self.click_design(566, 890)
        return self.wait_for(lambda e: e["type"] == "music" and e["op"] == op, "music " + op, start)

    def xdo(self, *args, timeout=DEADLINE):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, text=True,
                              timeout=timeout).stdout

    def size(self):
        out = self.xdo("getwindowgeometry", self.window)
        w, h = out.split("Geometry:")[1].split()[0].split("x")
        return int(w), int(h)

    def resize(self, width, height):
        """The window at `width` x `height`, once the game maps clicks through that shape."""
        start = self.mark()
        self.xdo("windowsize", "--sync", self.window, str(width), str(height))
        self.wait_for(lambda e: e["type"] == "window" and (e["width"], e["height"]) == (width, height),
                      "the window at %d x %d" % (width, height), start)

    def wait_size(self, size):
        """Waits (at most the deadline) for the X server to show the window at `size`; the caller checks."""
        end = time.monotonic() + DEADLINE
        while self.size() != size and time.monotonic() < end:
            time.sleep(0.05)

    def click_design(self, x, y):
        """A click on the design point (x, y) of the 640 x 1136 frame, where the window draws it."""
        width, height = self.size()
        scale = min(width / 640, height / 1136)
        left, top = (width - round(640 * scale)) // 2, (height - round(1136 * scale)) // 2
        wx, wy = left + x * scale, top + (1136 - y) * scale
        self.xdo("mousemove", "--window", self.window, str(int(wx)), str(int(wy)))
        self.xdo("click", "1")

    def keys(self, *names):
        """Each key (xdotool's names, "alt+Return") pressed and let go, once the game has handled it."""
        for name in names:
            start = self.mark()
            self.xdo("key", name)
            key = name.split("+")[-1].lower()
            self.wait_for(lambda e: e["type"] == "key" and e["key"].lower() == key and not e["down"],
                          "the key " + name, start)

    def output(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")

    def quit(self):
        self.xdo("key", "ctrl+q")
        code = self.process.wait(timeout=DEADLINE)
        assert code == 0, "exit %d: %s" % (code, self.output()[-2000:])
        with open(os.path.join(self.data, "game.json")) as f:
            game = json.load(f)
        return game


def fresh(root, name, mute=False):
    data = os.path.join(root, name)
    os.makedirs(data)
    with open(os.path.join(data, "game.json"), "w") as f:
        f.write(saved_game(mute))
    return data


def read_settings(data):
    with open(os.path.join(data, "UserDefault.json")) as f:
        return json.load(f)


def occupied(game):
    return sorted(b["row"] * 8 + b["column"] for b in game["boards"])


def main():
    server, display = start_x()
    root = tempfile.mkdtemp(prefix="vantrel-window-")
    failures = []

    def check(what, ok):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    try:
        # Wider than the game: bars left and right. The drawn pause, then sound buttons.
        game = Game(display, fresh(root, "wide"), verbose=True)
        game.resize(900, 1000)
        # Hidden, the game goes to the background, which pauses its music and its frames and saves
        # it; shown again, it plays on. (Xvfb has no window manager to carry out a minimise, so
        # hiding stands for it: both are the same background to the game.)
        os.remove(os.path.join(game.data, "game.json"))
        start = game.mark()
        game.xdo("windowunmap", "--sync", game.window)
        game.wait_for(lambda e: e["type"] == "save", "the save on hiding", start)
        end = time.monotonic() + DEADLINE
        while not os.path.exists(os.path.join(game.data, "game.json")) and time.monotonic() < end:
            time.sleep(0.05)
        saved = os.path.exists(os.path.join(game.data, "game.json"))
        check("a hidden window saves the game as the background does", saved)
        # Shown, focused and clicked while the game is held: it reads the focus and the click in one
        # go, as a game busy for a moment would. The click is taken all the same.
        start = game.mark()
        game.process.send_signal(signal.SIGSTOP)
        try:
            game.xdo("windowmap", "--sync", game.window)
            game.xdo("windowfocus", "--sync", game.window)
            game.click_design(566, 1059)
        finally:
            game.process.send_signal(signal.SIGCONT)
        # Back in the foreground the music it paused plays on.
        game.wait_for(lambda e: e["type"] == "music" and e["op"] == "resume", "the music resumed on showing", start)
        game.wait_for(lambda e: e["type"] == "sound" and e["file"] == "res/sounds/button.mp3",
                      "the pause button clicked as the window took the focus", start)
        game.sound_button("pause", start)
        check("wider window: pause and sound buttons clicked turn the sound off", game.quit()["game"]["mute"])
        said = [line for line in game.output().splitlines()
                if line.startswith("SdlEventRouter: music") or line.startswith("SdlRuntime: frames")]
        check("hidden: music paused, frames stopped; shown: music and frames go on: %s" % said,
              said[:4] == ["SdlEventRouter: music paused in the background", "SdlRuntime: frames stop in the background",
                           "SdlEventRouter: music resumed in the foreground", "SdlRuntime: frames go on"])

        # Taller than the game: bars above and below. Esc opens the menu, its sound button is clicked.
        game = Game(display, fresh(root, "tall", mute=True))
        game.resize(420, 1000)
        start = game.mark()
        game.keys("Escape")
        game.sound_button("resume", start)
        check("taller window: Esc opens the menu, its sound button turns the sound on",
              game.quit()["game"]["mute"] is False)

        # M on the board, then Esc opens and Esc closes the menu: the board takes the keys again.
        game = Game(display, fresh(root, "keys"))
        start = game.mark()
        game.keys("m")
        game.wait_for(lambda e: e["type"] == "music" and e["op"] == "pause", "M muting the music", start)
        # Muted, the menu makes no sound: its screens' settling tells when each Esc has done its work.
        start = game.mark()
        game.keys("Escape")
        game.wait_settled("PlayMenuLayer", start)
        start = game.mark()
        game.keys("Escape")
        game.wait_settled("PlayCoreLayer", start)
        # Each placement is saved once the board has settled; the next piece waits for that.
        for placement in (("1", "Return"), ("2", "Right", "Return"), ("3", "Left", "Left", "space")):
            start = game.mark()
            game.keys(*placement)
            game.wait_for(lambda e: e["type"] == "save", "a placement's save", start)
        saved = game.quit()
        check("M switches the sound off from the board", saved["game"]["mute"])
        check("Esc closes the menu again and a keyboard-only game places three pieces: %s" % occupied(saved),
              occupied(saved) == [26, 27, 28])

        # F11 full screen and back, Alt+Enter full screen again; the state is kept for the next start.
        # (Xvfb has no window manager to make a full-screen window cover the screen, so what the
        # game holds is read from the settings it keeps.)
        data = fresh(root, "full")
        game = Game(display, data)
        game.resize(500, 900)
        game.keys("F11", "F11", "alt+Return")
        game.quit()
        settings = read_settings(data)
        check("F11, F11, Alt+Enter: full screen, kept in the settings: %s" % settings,
              settings.get("windowFullScreen") == 1 and settings.get("windowWidth") == 500 and
              settings.get("windowHeight") == 900)
        game = Game(display, data)
        game.keys("F11")
        game.wait_size((500, 900))
        check("restored full screen, F11 comes back to the window of 500 x 900: %s" % (game.size(),),
              game.size() == (500, 900))
        game.quit()
        check("and that is kept too", read_settings(data).get("windowFullScreen") == 0)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
