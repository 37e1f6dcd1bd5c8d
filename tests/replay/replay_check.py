#!/usr/bin/env python3
"""Plays the seeded runs of replays.json with a build of vantrel and compares what the game did
with what the native build recorded: the same seed must give the same game on every compiler and
standard library (native, the phone's libc++, WebAssembly).

    replay_check.py --content DIR [--record] -- COMMAND...

COMMAND runs vantrel (the executable, or `node vantrel.js`). --record rewrites replays.json from
this build's runs instead of comparing.
"""
import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "replays.json")
# What the game does; log lines are left out so that a new debug line changes nothing here.
KEPT = ("scene", "state", "event", "sound", "music", "stop_effects", "host", "save")


def play(command, content, args, work):
    data = os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    trace = os.path.join(work, "trace.jsonl")
    full = command + ["--headless", "--resources", content, "--data-dir", data, "--trace", trace] + args
    done = subprocess.run(full, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"replay_check: {' '.join(full)} exited with {done.returncode}:\n{done.stderr[-2000:]}")
    digest = hashlib.sha256()
    states = []
    with open(trace) as f:
        for line in f:
            entry = json.loads(line)
            if entry["type"] not in KEPT:
                continue
            digest.update(json.dumps(entry, sort_keys=True).encode())
            if entry["type"] == "state":
                states.append([entry["frame"], entry["from"], entry["to"]])
    with open(os.path.join(data, "game.json")) as f:
        game = json.load(f)
    return {"args": args, "states": states, "game": game, "trace_sha256": digest.hexdigest()}


def first_difference(want, got):
    for key in ("states", "game"):
        if want[key] != got[key]:
            if key == "states":
                for i, (a, b) in enumerate(zip(want[key], got[key])):
                    if a != b:
                        return f"state change {i}: recorded {a}, played {b}"
                return f"recorded {len(want[key])} state changes, played {len(got[key])}"
            return f"the saved game differs:\n  recorded {json.dumps(want[key])}\n  played   {json.dumps(got[key])}"
    return "the trace differs (same state changes and saved game: look at sounds and events)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--content", required=True)
    parser.add_argument("--record", action="store_true")
    parser.add_argument("command", nargs="+")
    options = parser.parse_args()
    with open(FIXTURE) as f:
        fixture = json.load(f)
    played = []
    failed = False
    for run in fixture["runs"]:
        with tempfile.TemporaryDirectory(prefix="vantrel-replay-") as work:
            got = play(options.command, options.content, run["args"], work)
        played.append(got)
        if options.record:
            continue
        if got["trace_sha256"] != run["trace_sha256"] or got["states"] != run["states"] or got["game"] != run["game"]:
            failed = True
            print(f"replay_check: {' '.join(run['args'])}: {first_difference(run, got)}", file=sys.stderr)
        else:
            print(f"replay_check: {' '.join(run['args'])}: same game ({len(got['states'])} state changes)")
    if options.record:
        fixture["runs"] = played
        text = json.dumps(fixture, indent=1)
        # One state change a line keeps the file short and its differences readable.
        text = re.sub(r"\[\s+(-?\d+),\s+(-?\d+),\s+(-?\d+)\s+\]", r"[\1, \2, \3]", text)
        with open(FIXTURE, "w") as f:
            f.write(text + "\n")
        print(f"replay_check: recorded {len(played)} runs into {FIXTURE}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
