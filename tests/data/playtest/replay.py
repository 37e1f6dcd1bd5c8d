#!/usr/bin/env python3
"""Pause menu: a drag on the board while it is open, closing by a touch elsewhere, then replay."""
import os, sys
sys.path.insert(0, os.path.dirname(__file__))
import pt, gameover

def main(frame, out="/tmp/pt"):
    w, h = map(int, frame.split("x"))
    g = pt.geometry(w, h)
    tall, wide = (w, h) == (1125, 2436), (w, h) == (1080, 2160)
    px = g["ox"] + 566 + (60 if g["vw"] > 640 else 0)
    py = 1219 if tall else 1129 if wide else 1059
    ry = 1134 if tall else 1044 if wide else 974
    ty = 290 if tall else 240 if wide else 190
    tx = g["ox"] + 120
    script = ["frames 200",
              f"down {px:.1f} {py}", f"up {px:.1f} {py}", "frames 40", "dump",
              f"drag {tx:.1f} {ty} {tx:.1f} {ty + 300} 10", "frames 40", "dump",  # closes the menu only
              f"down {px:.1f} {py}", f"up {px:.1f} {py}", "frames 40",
              f"down {px:.1f} {ry}", f"up {px:.1f} {ry}", "frames 60", "dump",
              f"screenshot {out}/{frame}-replayed.png"]
    rc, lines, log = pt.run(frame, script, os.path.join(out, "data-replay-" + frame),
                            save=gameover.board_save(100, 500))
    print(frame, "rc", rc)
    for l in lines:
        if l["type"] == "dump":
            e = l["engine"]
            print("  dump", l["frame"], "state", e["state"], "score", e["score"], "paused", e["paused"],
                  "occ", sum(e["indexes"]), "tray", [(t["slot"], t["shape"]) for t in e["tray"]])
        elif l["type"] in ("state", "sound", "music", "stop_effects"):
            print("  ", l)

if __name__ == "__main__":
    main(*sys.argv[1:])
