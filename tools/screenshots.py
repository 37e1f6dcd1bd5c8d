#!/usr/bin/env python3
"""Screenshots of the real game, drawn by the headless runtime's offscreen GL renderer.

    tools/screenshots.py [--vantrel PATH] [--out DIR] [--palette standard|high-contrast|both]

Each scene starts from a saved game of its own (written into a fresh data directory), so the
pictures repeat: loading, the first tutorial lesson, play with a piece in the hand, the pause
menu, game over, new best, the rate prompt and the statistics page. Needs a built `vantrel` and Mesa (SDL_VIDEODRIVER=offscreen).
Each scene is taken in the cell palettes asked for (both by default): NAME.png in the standard
one, NAME_hc.png in the high-contrast one, which the settings choose before the start.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def saved_game(best, score, cells, tray):
    """cells: {(row, column): colour}; tray: [(slot, shape, colour)]."""
    return {
        "game": {"isNew": False, "isSaveGame": True, "mute": False, "_scoreBest": best, "_score": score,
                 "_scoreCurrent": score, "_level": 0, "isOver": False},
        "blocks": [{"index": s, "indexBlock": shape, "color": c} for s, shape, c in tray],
        "indexes": [{"index": i, "value": 1 if (i // 8, i % 8) in cells else 0} for i in range(64)],
        "boards": [{"color": cells[(r, c)], "row": r, "column": c} for r, c in sorted(cells)],
    }


def mid_game():
    rows = ["4466..77", "4.6..577", "33.1.5..", "3..1....", "........", "......22", ".......2", "........"]
    colour = {"1": 1, "2": 2, "3": 3, "4": 4, "5": 5, "6": 6, "7": 7}
    return {(r, c): colour[ch] for r, line in enumerate(rows) for c, ch in enumerate(line) if ch != "."}


def crowded():
    # Single holes everywhere: no 3 x 3 square fits, and no row or column is full.
    cells = {}
    for r in range(8):
        for c in range(8):
            if (r * 3 + c) % 4 != 0:
                cells[(r, c)] = 1 + (r * 5 + c * 3) % 7
    return cells


def earlier_games():
    recent = [880, 1280, 420, 960, 1110, 640, 300, 1020, 760]  # newest first
    stats = {"statsGamesPlayed": 41, "statsScoreTotal": 29520, "statsBestScore": 1280, "statsBestCombo": 4,
             "statsLinesCleared": 713, "statsLongestGame": 96, "statsGamePieces": 38}
    stats.update({f"statsRecent{i + 1}": score for i, score in enumerate(recent)})
    return stats


SCENES = [
    # name, saved game or None, first launch, script[, settings]
    ("loading", None, False, "frames 60\n"),
    ("tutorial", None, True, "frames 220\n"),
    ("play", saved_game(1280, 340, mid_game(), [(0, 24, 3), (1, 10, 5), (2, 29, 7)]), False,
     "frames 200\ndown 320 190\n" + "".join(f"move 320 {190 + 8 * i}\nframes 1\n" for i in range(1, 40)) + "frames 10\n"),
    ("pause", saved_game(1280, 340, mid_game(), [(0, 24, 3), (1, 10, 5), (2, 29, 7)]), False,
     "frames 200\ndown 566 1059\nup 566 1059\nframes 40\n"),
    ("gameover", saved_game(1280, 560, crowded(), [(0, 24, 4), (1, 24, 6), (2, 24, 2)]), False, "frames 560\n"),
    ("newbest", saved_game(1280, 1520, crowded(), [(0, 24, 4), (1, 24, 6), (2, 24, 2)]), False, "frames 560\n"),
    # The third record asks for a rating after the restart.
    ("rate", saved_game(1280, 1520, crowded(), [(0, 24, 4), (1, 24, 6), (2, 24, 2)]), False,
     "frames 560\ndown 320 300\nup 320 300\nframes 90\n", {"recordCount": 2, "gameOverCount": 5}),
    # Nine earlier games, then this one's game over; the page opens from its button.
    ("stats", saved_game(1280, 560, crowded(), [(0, 24, 4), (1, 24, 6), (2, 24, 2)]), False,
     "frames 560\ndown 560 1060\nup 560 1060\nframes 60\n", earlier_games()),
]


# The settings value of each cell palette, and the suffix of its pictures.
PALETTES = {"standard": (0, ""), "high-contrast": (1, "_hc")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vantrel", default=None)
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "screenshots"))
    ap.add_argument("--palette", choices=sorted(PALETTES) + ["both"], default="both")
    args = ap.parse_args()
    palettes = sorted(PALETTES) if args.palette == "both" else [args.palette]
    exe = args.vantrel
    if exe is None:
        # Where the presets build it (README): the default preset first.
        for cand in ("build/default/desktop/vantrel", "build/release/desktop/vantrel", "build/asan/desktop/vantrel"):
            if os.path.exists(os.path.join(REPO, cand)):
                exe = os.path.join(REPO, cand)
                break
    if not exe or not os.path.exists(exe):
        sys.exit("screenshots: no vantrel executable; build it or pass --vantrel")
    os.makedirs(args.out, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    for palette in palettes:
        value, suffix = PALETTES[palette]
        for name, game, first, script, *settings in SCENES:
            take(exe, env, args.out, name + suffix, game, first, script, settings[0] if settings else {}, value)


def take(exe, env, out, name, game, first, script, settings, palette):
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        if game is not None:
            with open(os.path.join(data, "game.json"), "w") as f:
                json.dump(game, f, separators=(",", ":"))
        # The standard palette is what a game without the key shows: nothing is added for it.
        settings = dict(settings, **({"cellPalette": palette} if palette else {}))
        if settings:
            with open(os.path.join(data, "UserDefault.json"), "w") as f:
                json.dump(settings, f)
        shot = os.path.join(out, name + ".png")
        with open(os.path.join(work, "script.txt"), "w") as f:
            f.write(script + f"screenshot {shot}\nquit\n")
        cmd = [exe, "--headless", "--seed", "7", "--data-dir", data, "--resources", os.path.join(REPO, "content"),
               "--script", os.path.join(work, "script.txt"), "--trace", os.path.join(work, "trace.jsonl")]
        if first:
            cmd.append("--first-launch")
        subprocess.run(cmd, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.exists(shot):
            sys.exit(f"screenshots: {name} gave no picture")
        print(f"screenshots: {shot}")


if __name__ == "__main__":
    main()
