#!/usr/bin/env python3
"""The format check names a planted off-format file and passes once it is formatted."""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "tools" / "check_format.py"
STYLE = Path(__file__).resolve().parents[2] / ".clang-format"


def run(root: Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True,
                          text=True)


def main() -> int:
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        shutil.copy(STYLE, root / ".clang-format")
        (root / "src").mkdir()
        (root / "src" / "Good.cpp").write_text("int good() { return 1; }\n")
        (root / "src" / "Bad.h").write_text("int  bad ( ) ;\n")
        (root / "notes.txt").write_text("int  not_cpp ;\n")
        subprocess.run(["clang-format", "-i", str(root / "src" / "Good.cpp")], check=True)
        subprocess.run(["git", "init", "-q", str(root)], check=True)
        subprocess.run(["git", "-C", str(root), "add", "-A"], check=True)
        bad = run(root)
        if bad.returncode != 1 or "off format: src/Bad.h" not in bad.stderr \
                or "Good.cpp" in bad.stderr or "notes.txt" in bad.stderr:
            print("planted file not reported alone:", bad.returncode, bad.stderr)
            return 1
        subprocess.run(["clang-format", "-i", str(root / "src" / "Bad.h")], check=True)
        good = run(root)
        if good.returncode != 0:
            print("formatted tree refused:", good.stderr)
            return 1
    print("format check: planted file found, formatted tree passes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
