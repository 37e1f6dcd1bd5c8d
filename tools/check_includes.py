#!/usr/bin/env python3
"""Checks that includes follow the declared module order.

The modules and what each depends on are the vantrel_module(...) lines of platform/CMakeLists.txt
(drawn in platform/README.md, whose drawing must reach what they reach). A file of platform/ may include its own module and any module its
declared dependencies reach, nothing above; the declared graph itself must have no circle. The
game (Classes/) never includes a backend, and platform/ never includes the game.

Above the game sit the programs and what they share (PROGRAM_FOLDERS): a file there may include
its own folder, the game, the platform's modules that are no backend, and what the libraries that
its folder's CMakeLists.txt links reach (a backend module, the shared driver folder); nothing of
a folder it does not link. Neither the game nor the platform includes those folders. The drawing
under "## Above the platform" in platform/README.md shows what each of them links.

Usage: check_includes.py [--root DIR]   (default: the repository holding this script)
Exit code 0 when every include is in order, 1 when one is not (each named with file and line),
2 when the declarations cannot be read.
"""
import argparse
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
MODULE_CALL = re.compile(r"^\s*vantrel_module\(([^)]*)\)", re.MULTILINE)
DRAWING = re.compile(r"```mermaid\n(.*?)```", re.DOTALL)
ARROW = re.compile(r"^\s*([\w-]+)\s*-->\s*([\w-]+)\s*$", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# The folders of the programs (the desktop executable, the page, the phone library) and of what
# they share, in the order a bare include is looked up.
PROGRAM_FOLDERS = ("driver", "desktop", "web", "phone")
TARGET_DEFINITION = re.compile(r"\badd_(?:library|executable)\(\s*([\w-]+)")
TARGET_LINKS = re.compile(r"\btarget_link_libraries\(([^)]*)\)")
VANTREL_TARGET = re.compile(r"\bvantrel_(\w+)")


class Module:
    def __init__(self, name, folder, depends):
        self.name = name
        self.folder = folder
        self.depends = depends


def read_modules(cmake_file):
    """The vantrel_module(NAME [DIR folder] [DEPENDS a b ...]) calls, in order."""
    text = re.sub(r"#[^\n]*", "", cmake_file.read_text())
    modules = {}
    for call in MODULE_CALL.finditer(text):
        words = call.group(1).split()
        if not words:
            continue
        name, folder, depends, into = words[0], words[0], [], None
        for word in words[1:]:
            if word == "DIR" or word == "DEPENDS":
                into = word
            elif into == "DIR":
                folder = word
            elif into == "DEPENDS":
                depends.append(word)
        modules[name] = Module(name, folder, depends)
    return modules


def find_circle(modules):
    """One circle of the declared dependencies as a list of names, or None."""
    state = {}

    def visit(name, path):
        state[name] = "open"
        for dep in modules[name].depends:
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep]
            if dep not in state:
                found = visit(dep, path + [dep])
                if found:
                    return found
        state[name] = "done"
        return None

    for name in modules:
        if name not in state:
            found = visit(name, [name])
            if found:
                return found
    return None


def reachable(modules):
    """For each module, the modules it may include: itself and what its dependencies reach."""
    result = {}

    def reach(name):
        if name not in result:
            result[name] = {name}
            for dep in modules[name].depends:
                result[name] |= reach(dep)
        return result[name]

    for name in modules:
        reach(name)
    return result


def check_drawing(root, readme, modules, allowed):
    """Problems where the drawing's arrows reach other modules than the declarations."""
    if not readme.is_file():
        return [f"{readme.relative_to(root)}: missing; it draws the module order"]
    where = readme.relative_to(root)
    block = DRAWING.search(readme.read_text())
    if not block:
        return [f"{where}: no mermaid drawing of the modules"]
    drawn = {name: Module(name, name, []) for name in modules}
    problems = []
    for user, used in ARROW.findall(block.group(1)):
        for name in (user, used):
            if name not in modules:
                problems.append(f"{where}: the drawing shows '{name}', which is no module")
                drawn.setdefault(name, Module(name, name, []))
        drawn[user].depends.append(used)
    if problems:
        return problems
    if find_circle(drawn):
        return [f"{where}: the drawing has a circle"]
    drawn_reach = reachable(drawn)
    for name in modules:
        if drawn_reach[name] != allowed[name]:
            missing = sorted(allowed[name] - drawn_reach[name])
            extra = sorted(drawn_reach[name] - allowed[name])
            problems.append(f"{where}: the drawing has {name} reach "
                            + (f"not {' '.join(missing)}" if missing else "")
                            + (" and " if missing and extra else "")
                            + (f"also {' '.join(extra)}" if extra else "")
                            + ", unlike CMakeLists.txt")
    return problems


def module_of(path, folders):
    """The module whose folder holds `path` (relative to platform/), the deepest folder first."""
    for folder, name in folders:
        if path == folder or path.startswith(folder + "/"):
            return name
    return None


def includes_of(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1), match.group(2)


def source_files(folder):
    if not folder.is_dir():
        return []
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


class Program:
    """A folder above the game: the targets it defines and the vantrel_* libraries they link."""

    def __init__(self, folder, targets, links):
        self.folder = folder
        self.targets = targets
        self.links = links


def read_programs(root):
    programs = {}
    for folder in PROGRAM_FOLDERS:
        cmake_file = root / folder / "CMakeLists.txt"
        if not cmake_file.is_file():
            continue
        text = re.sub(r"#[^\n]*", "", cmake_file.read_text())
        targets = set(TARGET_DEFINITION.findall(text))
        links = set()
        for call in TARGET_LINKS.finditer(text):
            words = call.group(1).split()
            links.update("vantrel_" + name for word in words[1:]
                         for name in VANTREL_TARGET.findall(word))
        programs[folder] = Program(folder, targets, links - targets)
    return programs


def program_reach(programs, modules, allowed):
    """For each program folder: (the platform modules, the program folders) its files may include."""
    by_target = {target: folder for folder, p in programs.items() for target in p.targets}
    below_backends = {m.name for m in modules.values() if not m.folder.startswith("backends/")}
    result = {}

    def reach(folder, seen):
        if folder in result:
            return result[folder]
        mods, folders = set(below_backends), {folder}
        for link in programs[folder].links:
            name = link[len("vantrel_"):]
            if link in by_target and by_target[link] not in seen:
                other_mods, other_folders = reach(by_target[link], seen | {folder})
                mods |= other_mods
                folders |= other_folders
            elif name in modules:
                mods |= allowed[name]
        result[folder] = (mods, folders)
        return result[folder]

    for folder in programs:
        reach(folder, {folder})
    return result


def program_of(root, path):
    """The program folder that holds `path`, or None."""
    try:
        first = path.resolve().relative_to(root.resolve()).parts[0]
    except ValueError:
        return None
    return first if first in PROGRAM_FOLDERS else None


def program_holding(root, target):
    """The first program folder that holds the bare include `target`, or None."""
    for folder in PROGRAM_FOLDERS:
        if (root / folder / target).is_file():
            return folder
    return None


PROGRAM_DRAWING = re.compile(r"## Above the platform\n.*?```mermaid\n(.*?)```", re.DOTALL)
LABELLED_ARROW = re.compile(r'^\s*(\w+)(?:\["[^"]*"\])?\s*-->\s*(\w+)(?:\["[^"]*"\])?\s*$', re.MULTILINE)


def check_program_drawing(root, readme, programs, modules):
    """Problems where the drawing of the programs shows other links than their CMakeLists.txt.

    Its nodes: FOLDERDir for a program folder, gameDir for the game, NAMEBackend for a backend
    (NAMEModule for another module); an arrow for each library a folder links directly.
    """
    if not programs or not readme.is_file():
        return []
    where = readme.relative_to(root)
    block = PROGRAM_DRAWING.search(readme.read_text())
    if not block:
        return [f"{where}: no mermaid drawing under '## Above the platform' of the programs"]
    by_target = {target: folder for folder, p in programs.items() for target in p.targets}

    def node(link):
        name = link[len("vantrel_"):]
        if link in by_target:
            return by_target[link] + "Dir"
        if name == "game":
            return "gameDir"
        if name in modules:
            return name + ("Backend" if modules[name].folder.startswith("backends/") else "Module")
        return None

    declared = set()
    for folder, program in programs.items():
        for link in program.links:
            if node(link) and node(link) != folder + "Dir":
                declared.add((folder + "Dir", node(link)))
    drawn = set(LABELLED_ARROW.findall(block.group(1)))
    problems = [f"{where}: the drawing of the programs lacks {a} --> {b}, which "
                f"{a[:-3]}/CMakeLists.txt links" for a, b in sorted(declared - drawn)]
    problems += [f"{where}: the drawing of the programs shows {a} --> {b}, which no "
                 "CMakeLists.txt links" for a, b in sorted(drawn - declared)]
    return problems


def check_programs(root, programs, modules, folders):
    """Problems of the program folders' includes, and the number of files checked."""
    problems, checked = [], 0
    allowed = reachable(modules)
    reach = program_reach(programs, modules, allowed)
    platform, game = root / "platform", root / "Classes"
    for folder in programs:
        mods, others = reach[folder]
        for path in source_files(root / folder):
            where = path.relative_to(root).as_posix()
            checked += 1
            for number, _, target in includes_of(path):
                if (path.parent / target).is_file():
                    owner = program_of(root, path.parent / target)
                    if owner and owner not in others:
                        problems.append(f"{where}:{number}: {folder} includes {target} of "
                                        f"{owner}/, which {folder} does not link")
                    continue
                if (platform / target).is_file():
                    module = module_of(target, folders)
                    if module is not None and module not in mods:
                        problems.append(f"{where}:{number}: {folder} includes {target} of "
                                        f"{module}, which {folder} does not link")
                    continue
                if (game / target).is_file():
                    continue
                owner = program_holding(root, target)
                if owner and owner not in others:
                    problems.append(f"{where}:{number}: {folder} includes {target} of {owner}/, "
                                    f"which {folder} does not link")
    return problems, checked


def check(root):
    platform = root / "platform"
    cmake_file = platform / "CMakeLists.txt"
    if not cmake_file.is_file():
        print(f"check_includes: {cmake_file} is missing", file=sys.stderr)
        return 2
    modules = read_modules(cmake_file)
    if not modules:
        print(f"check_includes: no vantrel_module() lines in {cmake_file}", file=sys.stderr)
        return 2

    problems = []
    for module in modules.values():
        for dep in module.depends:
            if dep not in modules:
                problems.append(f"{cmake_file.relative_to(root)}: {module.name} depends on "
                                f"'{dep}', which is no module")
    if problems:
        print("\n".join(problems))
        return 1
    circle = find_circle(modules)
    if circle:
        print(f"{cmake_file.relative_to(root)}: the modules depend on each other in a circle: "
              + " -> ".join(circle))
        return 1

    allowed = reachable(modules)
    top_folders = {m.folder.split("/")[0] for m in modules.values()}
    problems += check_drawing(root, platform / "README.md", modules, allowed)
    folders = sorted(((m.folder, m.name) for m in modules.values()), key=lambda f: -len(f[0]))
    game = root / "Classes"

    checked = 0
    for path in source_files(platform):
        relative = path.relative_to(platform).as_posix()
        where = path.relative_to(root).as_posix()
        own = module_of(relative, folders)
        if own is None:
            problems.append(f"{where}: lies in no module folder")
            continue
        checked += 1
        for number, _, target in includes_of(path):
            if (path.parent / target).is_file():
                target_path = (path.parent / target).resolve().relative_to(platform.resolve())
                target_module = module_of(target_path.as_posix(), folders)
            elif (platform / target).is_file():
                target_module = module_of(target, folders)
            else:
                if target.split("/")[0] in top_folders:
                    problems.append(f"{where}:{number}: includes {target}, which does not exist")
                elif (game / target).is_file():
                    problems.append(f"{where}:{number}: includes the game's {target}; the "
                                    "platform never includes the game")
                elif program_holding(root, target):
                    problems.append(f"{where}:{number}: includes {target} of "
                                    f"{program_holding(root, target)}/; the platform never "
                                    "includes what runs the game")
                continue  # a system or third-party header
            if target_module is None or target_module in allowed[own]:
                continue
            problems.append(f"{where}:{number}: {own} includes {target} of {target_module}, "
                            f"which {own} does not depend on (declared: "
                            f"{' '.join(modules[own].depends) or 'nothing'})")

    backends = {m.name for m in modules.values() if m.folder.startswith("backends/")}
    for path in source_files(game):
        where = path.relative_to(root).as_posix()
        checked += 1
        for number, _, target in includes_of(path):
            if target.split("/")[0] in top_folders and not (platform / target).is_file() \
                    and not (path.parent / target).is_file():
                problems.append(f"{where}:{number}: includes {target}, which does not exist")
                continue
            in_backend = (platform / target).is_file() and module_of(target, folders) in backends
            if in_backend or target.startswith("backends/"):
                problems.append(f"{where}:{number}: the game includes the backend header {target}")
            elif not (platform / target).is_file() and not (path.parent / target).is_file() \
                    and not (game / target).is_file() and program_holding(root, target):
                problems.append(f"{where}:{number}: the game includes {target} of "
                                f"{program_holding(root, target)}/; the game never includes what "
                                "runs it")

    programs = read_programs(root)
    program_problems, program_files = check_programs(root, programs, modules, folders)
    problems += program_problems
    problems += check_program_drawing(root, platform / "README.md", programs, modules)
    checked += program_files

    if problems:
        print("\n".join(problems))
        print(f"check_includes: {len(problems)} include(s) against the module order "
              "(platform/README.md)")
        return 1
    print(f"check_includes: {checked} files of {len(modules)} modules in order")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    return check(args.root.resolve())


if __name__ == "__main__":
    sys.exit(main())
