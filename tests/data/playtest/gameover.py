#!/usr/bin/env python3
"""From a restored near-full board: pause menu (sound off/on), a cancelled drag, background during
a drag, then the last placement, the result screen (game over or new best) and its restart."""
import json, os, sys
sys.path.insert(0, os.path.dirname(__file__))
import pt

def board_save(score, best):
    # two holes in every row and column, none next to another: a single cell fits and clears
    # nothing; no bar of three fits anywhere
    holes = {r * 8 + r for r in range(8)} | {r * 8 + (r + 4) % 8 for r in range(8)}
    return {"game": {"isNew": False, "isSaveGame": True, "mute": False, "_scoreBest": best, "_score": score,
                     "_scoreCurrent": score, "_level": 0, "isOver": False},
            "blocks": [{"index": 0, "indexBlock": 0, "color": 3}, {"index": 1, "indexBlock": 3, "color": 5},
                       {"index": 2, "indexBlock": 4, "color": 6}],
            "indexes": [{"index": i, "value": 0 if i in holes else 1} for i in range(64)],
            "boards": [{"color": 1 + (i * 3) % 7, "row": i // 8, "column": i % 8} for i in range(64) if i not in holes]}

def main(frame, kind, out):
    w, h = map(int, frame.split("x"))
    g = pt.geometry(w, h)
    tall = (w, h) == (1125, 2436)
    wide = (w, h) == (1080, 2160)
    pause_y = 1219 if tall else 1129 if wide else 1059
    pause_x = g["ox"] + 566 + (60 if g["vw"] > 640 else 0)
    sound_y = 1050 if tall else 960 if wide else 890
    score, best = (100, 500) if kind == "over" else (600, 500)
    if kind == "over":
        restart = (320, 430 if tall else 320)
    else:
        restart = (320, 410 if tall else 300)
    p = f"{out}/{frame}-{kind}"
    data = os.path.join(out, f"data-{frame}-{kind}")
    rc, lines, _ = pt.run(frame, ["frames 200", "dump"], data, save=board_save(score, best))
    e = pt.dumps(lines)[-1]
    tray = {t["slot"]: t for t in e["tray"]}
    single = tray[0]
    script = ["frames 200", "dump", f"screenshot {p}-play.png",
              # pause menu: open, sound off, open, sound on, open, close by a touch elsewhere
              f"down {pause_x:.1f} {pause_y} ", f"up {pause_x:.1f} {pause_y}", "frames 40",
              f"screenshot {p}-menu.png", "dump",
              f"down {pause_x:.1f} {sound_y}", f"up {pause_x:.1f} {sound_y}", "frames 40", "dump",
              f"down {pause_x:.1f} {pause_y} ", f"up {pause_x:.1f} {pause_y}", "frames 40",
              f"screenshot {p}-menu-muted.png",
              f"down {pause_x:.1f} {sound_y}", f"up {pause_x:.1f} {sound_y}", "frames 40", "dump",
              # a drag that is cancelled, then one interrupted by background/foreground
              f"down {single['x']:.1f} {single['y']:.1f}", f"move {single['x']:.1f} {single['y'] + 200:.1f}",
              "frames 5", f"screenshot {p}-lifted.png", "cancel", "frames 30", "dump",
              f"down {single['x']:.1f} {single['y']:.1f}", f"move {single['x']:.1f} {single['y'] + 200:.1f}",
              "frames 5", "background", "frames 5", "foreground", "frames 30", "dump",
              # the last placement and the result screen
              pt.drag_for(g, single, 0, 0), "frames 20", "dump", "frames 300",
              f"screenshot {p}-result.png", "dump",
              f"down {restart[0]} {restart[1]}", f"up {restart[0]} {restart[1]}", "frames 200",
              f"screenshot {p}-restarted.png", "dump"]
    rc, lines, log = pt.run(frame, script, data, save=board_save(score, best))
    open(f"{p}.script", "w").write("\n".join(script) + "\n")
    print(frame, kind, "rc", rc)
    for l in lines:
        t = l["type"]
        if t == "dump":
            en = l["engine"]
            print("  dump", l["frame"], "state", en["state"], "score", en["score"], "best", en["scoreBest"],
                  "mute", en["mute"], "paused", en["paused"], "scene", en["scene"],
                  "tray", [(x["slot"], x["shape"], x.get("x"), x.get("y")) for x in en["tray"]],
                  "occ", sum(en["indexes"]))
        elif t in ("state", "sound", "scene", "music", "stop_effects", "host") or (t == "log" and any(
                s in l["text"].lower() for s in ("missing", "cannot", "could not", "not found", "fail", "no such", "invariant"))):
            print("  ", l)
    if rc:
        print(log[-1500:])

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else "/tmp/pt")
