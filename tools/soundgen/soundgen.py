#!/usr/bin/env python3
"""Makes every sound of the game as MP3 under the directory given as the only argument.

Effects and music are synthesised by soundgen.cpp (compiled here with g++); the three praise
voices are spoken by espeak-ng and dressed with sox (pitch, equaliser, chorus, reverb). Every
sound is normalised to one loudness by soundgen and encoded with lame.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The voice lines: file name, text, espeak-ng speed (words a minute), pitch (0-99), sox pitch
# shift (cents), and the chime under it (lines cleared at once).
VOICES = [
    ("good", "Good!", 150, 60, 100, 2),
    ("great", "Great!", 145, 65, 150, 3),
    ("unbelievable", "Unbelievable!", 150, 70, 200, 4),
]


def run(*args):
    subprocess.run(args, check=True)


def need(tool):
    if shutil.which(tool) is None:
        sys.exit(f"soundgen: {tool} is missing (scripts/setup --tools installs it)")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: soundgen.py OUT_DIR")
    out = sys.argv[1]
    for tool in ("g++", "sox", "lame", "espeak-ng"):
        need(tool)
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        synth = os.path.join(work, "soundgen")
        run("g++", "-O2", "-std=c++20", os.path.join(HERE, "soundgen.cpp"), "-o", synth)
        wavs = os.path.join(work, "wav")
        chimes = os.path.join(work, "chimes")
        os.makedirs(wavs)
        os.makedirs(chimes)
        run(synth, "synth", wavs, chimes)
        for name, text, speed, pitch, shift, level in VOICES:
            raw = os.path.join(work, name + "-raw.wav")
            dressed = os.path.join(work, name + "-dressed.wav")
            run("espeak-ng", "-v", "en-us+announcer", "-s", str(speed), "-p", str(pitch), "-a", "160",
                "-w", raw, text)
            run("sox", "-R", "-D", raw, "-r", "44100", "-b", "16", "-c", "1", dressed,
                "pitch", str(shift), "gain", "-8", "highpass", "90", "bass", "+3", "treble", "+4",
                "silence", "1", "0.01", "0.5%", "pad", "0", "0.4",
                "chorus", "0.7", "0.9", "40", "0.3", "0.25", "2", "-t",
                "reverb", "30", "50", "60", "remix", "-")
            # The voice at full level, the chime well below it.
            levelled = os.path.join(work, name + "-levelled.wav")
            run(synth, "normalise", dressed, levelled)
            mixed = os.path.join(work, name + "-mixed.wav")
            run("sox", "-R", "-D", "-m", "-v", "1", levelled, "-v", "0.5", os.path.join(chimes, f"praise{level}.wav"), mixed)
            run(synth, "normalise", mixed, os.path.join(wavs, name + ".wav"))
        for wav in sorted(os.listdir(wavs)):
            name = wav[:-4]
            src = os.path.join(wavs, wav)
            dst = os.path.join(out, name + ".mp3")
            if name == "background":
                run("lame", "--quiet", "--noreplaygain", "-V", "6", src, dst)
            else:
                run("lame", "--quiet", "--noreplaygain", "-m", "m", "-V", "5", src, dst)
    print(f"soundgen: sounds written to {out}")


if __name__ == "__main__":
    main()
