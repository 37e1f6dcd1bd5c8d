#!/usr/bin/env python3
"""Plays the first-launch tutorial on one frame size by planned drags; screenshots each step."""
import os, shutil, sys
sys.path.insert(0, os.path.dirname(__file__))
import pt

def main(frame, out):
    w, h = map(int, frame.split("x"))
    g = pt.geometry(w, h)
    data = os.path.join(out, "data-" + frame)
    shutil.rmtree(data, ignore_errors=True); os.makedirs(data)
    script = ["frames 30", f"screenshot {out}/{frame}-loading.png", "frames 200", "dump",
              f"screenshot {out}/{frame}-tut0.png"]
    for step in range(12):
        rc, lines, log = pt.run(frame, script, data, first=True)
        e = pt.dumps(lines)[-1]
        print(frame, "step", step, "rc", rc, "state", e["state"], "score", e["score"],
              "tray", [(t["shape"], t["x"], t["y"]) for t in e["tray"]])
        if rc:
            print(log[-2000:]); return
        if e["state"] not in range(1, 9) and step > 0:
            print("left the tutorial in state", e["state"])
            break
        if e["tray"]:
            k, t, r0, c0 = pt.plan(e)
            d = pt.drag_for(g, t, r0, c0)
            print("   ", d, "-> row", r0, "col", c0, "clears", k)
        else:
            k, a, b = pt.plan_cell(e)
            d = pt.cell_drag(g, a, b)
            print("   ", d, "cell", a, "->", b, "clears", k)
        script += [d, "frames 90", "dump", f"screenshot {out}/{frame}-tut{step+1}.png"]
    rc, lines, log = pt.run(frame, script, data, first=True)
    open(os.path.join(out, frame + "-tutorial.script"), "w").write("\n".join(script) + "\n")
    for l in lines:
        if l["type"] in ("state", "sound", "scene", "event") or (l["type"] == "log" and any(
                s in l["text"].lower() for s in ("missing", "cannot", "could not", "not found", "fail", "no such"))):
            print("  ", l)

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/pt")
