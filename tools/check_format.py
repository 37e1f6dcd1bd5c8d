#!/usr/bin/env python3
"""Fails when a tracked C++ file is off the repository's .clang-format style, naming each file."""
import argparse
import shutil
import subprocess
import sys
from pathlib import Path

SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


def tracked_sources(root: Path) -> list[str]:
    try:
        out = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], check=True,
                             capture_output=True).stdout.decode()
        names = [n for n in out.split("\0") if n.endswith(SUFFIXES)]
    except (OSError, subprocess.CalledProcessError):
        # An unpacked tarball has no index: every source outside the build folders.
        names = [str(p.relative_to(root)) for p in root.rglob("*")
                 if p.suffix in SUFFIXES and "build" not in p.relative_to(root).parts[:1]]
    return sorted(names)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--clang-format", default="clang-format")
    args = parser.parse_args()
    if shutil.which(args.clang_format) is None:
        print(f"check_format: {args.clang_format} is not installed (scripts/setup installs it)",
              file=sys.stderr)
        return 1
    files = tracked_sources(args.root)
    off = []
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        run = subprocess.run([args.clang_format, "--dry-run", "--Werror", *batch], cwd=args.root,
                             capture_output=True, text=True)
        if run.returncode != 0:
            off += sorted({line.split(":", 1)[0] for line in run.stderr.splitlines()
                           if ": error: " in line})
            if not off:
                print(run.stderr, file=sys.stderr)
                return 1
    for name in off:
        print(f"off format: {name}", file=sys.stderr)
    if off:
        print(f"check_format: {len(off)} of {len(files)} files; run clang-format -i on them",
              file=sys.stderr)
        return 1
    print(f"check_format: {len(files)} files on format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
