#!/usr/bin/env python3
"""tools/check_includes.py refuses includes against the module order and lets the others pass."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
CHECK = REPO / "tools" / "check_includes.py"

# A small tree: base at the bottom, scene on it, action on scene, one backend on scene.
FIXTURE_CMAKE = """\
vantrel_module(base)
vantrel_module(scene DEPENDS base)
vantrel_module(action DEPENDS scene)
# vantrel_module(ghost DEPENDS action)   a comment is no declaration
vantrel_module(headless DIR backends/headless DEPENDS
  scene base)
"""
FIXTURE_DRAWING = """\
# modules
```mermaid
graph TD
  headless --> scene
  action --> scene
  scene --> base
```

## Above the platform
```mermaid
graph TD
  desktopDir["desktop/"] --> driverDir["driver/: vantrel_driver"]
  desktopDir --> headlessBackend["headless"]
  webDir["web/"] --> driverDir
  driverDir --> gameDir["Classes/"]
```
"""
FIXTURE_FILES = {
    "platform/README.md": FIXTURE_DRAWING,
    "platform/base/Ref.h": "#pragma once\n#include <vector>\n",
    "platform/scene/Node.h": '#pragma once\n#include "base/Ref.h"\n',
    "platform/scene/Node.cpp": '#include "scene/Node.h"\n#include "Node.h"\n',
    "platform/action/MoveTo.cpp": '#include "scene/Node.h"\n#include "base/Ref.h"\n',
    "platform/backends/headless/Runtime.h": '#include "scene/Node.h"\n',
    "Classes/Game.h": '#pragma once\n#include "scene/Node.h"\n',
    # Above the game: a shared driver folder, a program on the headless backend, a page.
    "driver/CMakeLists.txt": "add_library(vantrel_driver STATIC Trace.cpp)\n"
                             "target_link_libraries(vantrel_driver PUBLIC vantrel_game)\n",
    "driver/Trace.h": '#pragma once\n#include "Game.h"\n#include "action/MoveTo.h"\n',
    "platform/action/MoveTo.h": "#pragma once\n",
    "desktop/CMakeLists.txt": "add_library(vantrel_desktop STATIC Runner.cpp)\n"
                              "target_link_libraries(vantrel_desktop PUBLIC vantrel_driver\n"
                              "  vantrel_headless)\n"
                              "add_executable(vantrel main.cpp)\n"
                              "target_link_libraries(vantrel PRIVATE vantrel_desktop)\n",
    "desktop/Runner.h": '#pragma once\n#include "Trace.h"\n#include "backends/headless/Runtime.h"\n',
    "desktop/main.cpp": '#include "Runner.h"\n#include "Game.h"\n',
    "web/CMakeLists.txt": "add_executable(vantrel_page Page.cpp)\n"
                          "target_link_libraries(vantrel_page PRIVATE vantrel_driver)\n",
    "web/Page.cpp": '#include "Trace.h"\n#include "scene/Node.h"\n',
}


def run(root):
    done = subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class CheckIncludes(unittest.TestCase):
    def make_tree(self, cmake=FIXTURE_CMAKE, extra=None):
        root = pathlib.Path(tempfile.mkdtemp(prefix="includes-"))
        self.addCleanup(shutil.rmtree, root)
        (root / "platform").mkdir()
        (root / "platform" / "CMakeLists.txt").write_text(cmake)
        files = dict(FIXTURE_FILES)
        files.update(extra or {})
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root

    def test_a_tree_in_order_passes(self):
        code, out = run(self.make_tree())
        self.assertEqual(code, 0, out)

    def test_planted_faults_fail_and_name_the_line(self):
        cases = [
            # (what, files added or replaced, what the report must say)
            ("upward include", {"platform/base/Log.cpp": '#include <string>\n#include "scene/Node.h"\n'},
             "platform/base/Log.cpp:2: base includes scene/Node.h of scene"),
            ("include back down a circle", {"platform/scene/Sprite.cpp": '#include "action/MoveTo.h"\n',
                                            "platform/action/MoveTo.h": "#pragma once\n"},
             "platform/scene/Sprite.cpp:1: scene includes action/MoveTo.h of action"),
            ("sideways include", {"platform/backends/headless/Audio.cpp": '#include "action/MoveTo.h"\n',
                                  "platform/action/MoveTo.h": "#pragma once\n"},
             "headless includes action/MoveTo.h of action"),
            ("angle brackets", {"platform/base/Log.cpp": "#include <scene/Node.h>\n"},
             "base includes scene/Node.h of scene"),
            ("game includes a backend", {"Classes/Play.cpp": '#include "backends/headless/Runtime.h"\n'},
             "Classes/Play.cpp:1: the game includes the backend header backends/headless/Runtime.h"),
            ("platform includes the game", {"platform/action/Spawn.cpp": '#include "Game.h"\n'},
             "platform/action/Spawn.cpp:1: includes the game's Game.h"),
            ("a header that moved away", {"platform/action/Spawn.cpp": '#include "scene/Gone.h"\n'},
             "platform/action/Spawn.cpp:1: includes scene/Gone.h, which does not exist"),
            ("the game includes a header that moved away", {"Classes/Play.cpp": '#include "action/Gone.h"\n'},
             "Classes/Play.cpp:1: includes action/Gone.h, which does not exist"),
            ("file outside any module", {"platform/stray/Thing.cpp": "int x;\n"},
             "platform/stray/Thing.cpp: lies in no module folder"),
            ("shared driver includes a program's header", {"driver/Dump.cpp": '#include "Runner.h"\n'},
             "driver/Dump.cpp:1: driver includes Runner.h of desktop/, which driver does not link"),
            ("shared driver includes a backend",
             {"driver/Dump.cpp": '#include "backends/headless/Runtime.h"\n'},
             "driver/Dump.cpp:1: driver includes backends/headless/Runtime.h of headless, which "
             "driver does not link"),
            ("one program includes another's header", {"web/Page.cpp": '#include "Trace.h"\n#include "Runner.h"\n'},
             "web/Page.cpp:2: web includes Runner.h of desktop/, which web does not link"),
            ("one program reaches into another's folder",
             {"web/Page.cpp": '#include "../desktop/Runner.h"\n'},
             "web/Page.cpp:1: web includes ../desktop/Runner.h of desktop/"),
            ("a program includes a backend it does not link",
             {"web/Page.cpp": '#include "backends/headless/Runtime.h"\n'},
             "web/Page.cpp:1: web includes backends/headless/Runtime.h of headless"),
            ("game includes the driver", {"Classes/Play.cpp": '#include "Trace.h"\n'},
             "Classes/Play.cpp:1: the game includes Trace.h of driver/"),
            ("platform includes the driver", {"platform/action/Spawn.cpp": '#include "Trace.h"\n'},
             "platform/action/Spawn.cpp:1: includes Trace.h of driver/; the platform never"),
        ]
        for what, extra, expected in cases:
            with self.subTest(what):
                code, out = run(self.make_tree(extra=extra))
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_declared_circle_and_unknown_module_fail(self):
        circle = FIXTURE_CMAKE.replace("vantrel_module(scene DEPENDS base)",
                                       "vantrel_module(scene DEPENDS base action)")
        code, out = run(self.make_tree(cmake=circle))
        self.assertEqual(code, 1, out)
        self.assertIn("circle: scene -> action -> scene", out)

        unknown = FIXTURE_CMAKE.replace("DEPENDS scene)", "DEPENDS scene event)")
        code, out = run(self.make_tree(cmake=unknown))
        self.assertEqual(code, 1, out)
        self.assertIn("action depends on 'event', which is no module", out)

    def test_a_drawing_unlike_the_declarations_fails(self):
        cases = [
            ("an arrow missing", FIXTURE_DRAWING.replace("  action --> scene\n", ""),
             "the drawing has action reach not base scene, unlike CMakeLists.txt"),
            ("an arrow too many", FIXTURE_DRAWING.replace("graph TD\n", "graph TD\n  headless --> action\n"),
             "the drawing has headless reach also action, unlike CMakeLists.txt"),
            ("a circle", FIXTURE_DRAWING.replace("graph TD\n", "graph TD\n  scene --> action\n"),
             "the drawing has a circle"),
            ("an unknown module", FIXTURE_DRAWING.replace("graph TD\n", "graph TD\n  base --> ghost\n"),
             "the drawing shows 'ghost', which is no module"),
            ("no drawing", "# modules\n", "platform/README.md: no mermaid drawing of the modules"),
            ("a program's link not drawn", FIXTURE_DRAWING.replace("  desktopDir --> headlessBackend[\"headless\"]\n", ""),
             "the drawing of the programs lacks desktopDir --> headlessBackend, which desktop/CMakeLists.txt links"),
            ("a program's link drawn that none makes",
             FIXTURE_DRAWING.replace("  webDir[", "  webDir --> headlessBackend\n  webDir["),
             "the drawing of the programs shows webDir --> headlessBackend, which no CMakeLists.txt links"),
            ("no drawing of the programs", FIXTURE_DRAWING[:FIXTURE_DRAWING.index("## Above")],
             "no mermaid drawing under '## Above the platform' of the programs"),
        ]
        for what, drawing, expected in cases:
            with self.subTest(what):
                code, out = run(self.make_tree(extra={"platform/README.md": drawing}))
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_missing_declarations_are_refused(self):
        code, out = run(self.make_tree(cmake="add_library(x STATIC x.cpp)\n"))
        self.assertEqual(code, 2, out)

    def test_the_real_order_catches_an_include_planted_in_the_real_tree(self):
        root = pathlib.Path(tempfile.mkdtemp(prefix="includes-real-"))
        self.addCleanup(shutil.rmtree, root)
        for folder in ("platform", "Classes", "driver", "desktop", "web", "phone"):
            shutil.copytree(REPO / folder, root / folder)
        code, out = run(root)
        self.assertEqual(code, 0, out)

        # The circles the modules once had, one planted at a time.
        plants = [
            ("platform/scene/Action.cpp", "action/MoveTo.h"),
            ("platform/event/EventDispatcher.cpp", "scene/Node.h"),
            ("platform/schedule/Scheduler.cpp", "scene/ActionManager.h"),
            ("platform/resource/TextureCache.cpp", "render/Renderer.h"),
            ("Classes/GameEngine.cpp", "backends/headless/HeadlessRuntime.h"),
            # What runs the game: the shared driver uses no backend and no program of its own
            # users; the page never reaches the desktop's pieces; the phone library links no driver.
            ("driver/Trace.cpp", "HeadlessDriver.h"),
            ("driver/EngineDump.cpp", "backends/headless/HeadlessRuntime.h"),
            ("web/PageMain.cpp", "HeadlessDriver.h"),
            ("web/TestMode.cpp", "backends/sdl/SdlRuntime.h"),
            ("phone/JniRuntime.cpp", "CommandLine.h"),
            ("Classes/GameEngine.cpp", "EngineDump.h"),
        ]
        for file, header in plants:
            with self.subTest(file):
                path = root / file
                original = path.read_text()
                path.write_text(original + f'#include "{header}"\n')
                code, out = run(root)
                path.write_text(original)
                self.assertEqual(code, 1, out)
                self.assertIn(file + ":", out)
                self.assertIn(header, out)


if __name__ == "__main__":
    unittest.main()
