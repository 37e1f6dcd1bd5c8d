#!/usr/bin/env python3
"""Playtest helper: runs the headless game with a script, reads dumps, plans drags."""
import json, os, re, subprocess, sys

V = os.environ.get("VANTREL", "/work/main/build-playtest/desktop/vantrel")
SRC = "/work/main/Classes/BlockConfig.cpp"
PITCH = 74.5

def shapes():
    txt = open(SRC).read()
    body = txt[txt.index("BLOCK_SHAPES"):]
    body = body[body.index("{") + 1:]
    out = []
    for m in re.finditer(r"\{([01,\s]+)\}", body):
        vals = [int(v) for v in re.findall(r"[01]", m.group(1))]
        if len(vals) == 25:
            out.append(vals)
        if len(out) == 31:
            break
    return out
SHAPES = shapes()

def cells_of(shape):
    m = SHAPES[shape]
    return [(j // 5, j % 5) for j in range(25) if m[j]]

def size_of(shape):
    cs = cells_of(shape)
    return (max(c for _, c in cs) + 1) * PITCH, (max(r for r, _ in cs) + 1) * PITCH

def geometry(w, h):
    if (w, h) in ((1125, 2436), (1080, 2160)):
        vw, vh = 640.0, 640.0 * h / w
    else:
        vw, vh = 1136.0 * w / h, 1136.0
    ox = (vw - 640) / 2 if vw > 640 else 0.0
    origin = (0.0, 0.0)  # the design size follows the policy; the visible area starts at 0
    B = 478 if (w, h) == (1125, 2436) else 418 if (w, h) == (1080, 2160) else 348
    return dict(vw=vw, vh=vh, ox=ox, origin=origin, B=B)

def run(frame, script, data, first=False, seed=1, extra=(), trace=None, fresh=True, save=None):
    """fresh: start from an empty data dir (plus game.json text when save is given)."""
    import shutil
    if fresh:
        shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data, exist_ok=True)
    if save is not None:
        open(os.path.join(data, "game.json"), "w").write(save if isinstance(save, str) else json.dumps(save))
    trace = trace or os.path.join(data, "trace.jsonl")
    sp = os.path.join(data, "script.txt")
    open(sp, "w").write("\n".join(script) + "\n")
    cmd = [V, "--headless", "--frame-size", frame, "--data-dir", data, "--seed", str(seed),
           "--script", sp, "--trace", trace, "--check-invariants", *extra]
    if first:
        cmd.append("--first-launch")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    lines = [json.loads(l) for l in open(trace) if l.strip()]
    return p.returncode, lines, p.stdout + p.stderr

def dumps(lines):
    return [l["engine"] for l in lines if l["type"] == "dump"]

def fits(occ, shape, r0, c0):
    for r, c in cells_of(shape):
        rr, cc = r0 + r, c0 + c
        if not (0 <= rr < 8 and 0 <= cc < 8) or occ[rr * 8 + cc]:
            return False
    return True

def clears(occ, shape, r0, c0):
    o = list(occ)
    for r, c in cells_of(shape):
        o[(r0 + r) * 8 + c0 + c] = 1
    rows = sum(all(o[r * 8 + c] for c in range(8)) for r in range(8))
    cols = sum(all(o[r * 8 + c] for r in range(8)) for c in range(8))
    return rows + cols

def plan(engine):
    """Best (slot, row, col) by lines cleared, or None."""
    occ = engine["indexes"]
    best = None
    for t in engine["tray"]:
        for r0 in range(8):
            for c0 in range(8):
                if fits(occ, t["shape"], r0, c0):
                    k = clears(occ, t["shape"], r0, c0)
                    if best is None or k > best[0]:
                        best = (k, t, r0, c0)
    return best

def drag_for(g, tray, r0, c0, steps=20):
    """Script drag (visible-area coordinates) that aims the piece's lower-left cell at (r0, c0)."""
    w, h = size_of(tray["shape"])
    cx = 21 + (c0 + 0.5) * PITCH + g["ox"]
    cy = g["B"] + (r0 + 0.5) * PITCH
    tx = cx + w / 2 - 37.5
    ty = cy - 37.5 - 130 - 0  # piece centre = finger + h/2 + 130; lower-left cell centre = centre - h/2 + 37.5
    ox, oy = g["origin"]
    return f"drag {tray['x'] - ox:.1f} {tray['y'] - oy:.1f} {tx - ox:.1f} {ty - oy:.1f} {steps}"

def cell_centre(g, r, c):
    return 21 + (c + 0.5) * PITCH + g["ox"], g["B"] + (r + 0.5) * PITCH

def plan_cell(engine):
    """Best single-cell move (lines, from, to) while the power buffer runs."""
    occ = engine["indexes"]
    best = None
    for s in range(64):
        if not occ[s]:
            continue
        for t in range(64):
            if occ[t] or t == s:
                continue
            o = list(occ); o[s] = 0; o[t] = 1
            k = sum(all(o[r * 8 + c] for c in range(8)) for r in range(8)) + \
                sum(all(o[r * 8 + c] for r in range(8)) for c in range(8))
            if best is None or k > best[0]:
                best = (k, s, t)
    return best

def cell_drag(g, s, t, steps=20):
    x1, y1 = cell_centre(g, s // 8, s % 8)
    x2, y2 = cell_centre(g, t // 8, t % 8)
    return f"drag {x1:.1f} {y1:.1f} {x2:.1f} {y2 - 130:.1f} {steps}"
