#!/usr/bin/env python3
"""scripts/check_layers.py on small made-up trees: one that keeps to its
tables passes, and each way of crossing them fails, naming the file and
line. The holes the check once had are among the cases: a project header
in angle brackets or through a relative path, a source dropped from its
CMakeLists.txt while another folder has a file of the same name, and
includes between the window's parts.

    check_layers_test.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(SOURCE, "scripts", "check_layers.py")

README = """# A made-up program

Which part may include which: a file of `editor/` includes its own part and
the parts its row names.

| part | place | may include |
|---|---|---|
| interfaces | `editor/Shell` | — |
| browser | `editor/browser/` | interfaces |
| content | `editor/content/` | interfaces |
| tools | `editor/canvas/tools/` | — |
| canvas | `editor/canvas/` | interfaces, browser, tools |
| dialogs | `editor/dialogs/` | — |
| window | `editor/MainForm` | interfaces, browser, content, canvas, dialogs |

The libraries, each on top of those it may use (and nothing above it).

| library | place | may use |
|---|---|---|
| `orvek_store` | `store/` | — |
| `orvek_compare` | `compare/` | store, Qt Core |
| `orvek_document` | `document/` | store, Qt Core |
| `orvek_cli` | `cli/` | store, document, compare, Qt Core |
| `orvek_dialogs` | `editor/dialogs/` | store, Qt Widgets |
| `orvek_ui` | `editor/` | store, document, compare, dialogs, Qt Widgets |
"""

# The tree that keeps to the tables: every kind of include the check must
# let through is here once.
GOOD = {
    "README.md": README,
    "CMakeLists.txt": "add_subdirectory(store)\n",
    "store/CMakeLists.txt": "add_library(orvek_store STATIC Resource.cpp)\n"
                            "target_include_directories(orvek_store PUBLIC ${CMAKE_SOURCE_DIR})\n"
                            "target_include_directories(orvek_store PRIVATE ${GETTEXTPO_INCLUDE_DIR})\n",
    "store/Resource.h": "#pragma once\n#include <vector>\n",
    "store/Resource.cpp": '#include "store/Resource.h"\n#include "Resource.h"\n#include <string>\n',
    "compare/CMakeLists.txt": "add_library(orvek_compare STATIC TreeDiff.cpp)\n"
                              "target_link_libraries(orvek_compare PUBLIC orvek_store Qt6::Core)\n",
    "compare/TreeDiff.h": '#pragma once\n#include <store/Resource.h>\n',
    "compare/TreeDiff.cpp": '#include "compare/TreeDiff.h"\n#include "../store/Resource.h"\n',
    "document/CMakeLists.txt": "add_library(orvek_document STATIC Document.cpp)\n",
    "document/Document.h": '#pragma once\n#include "store/Resource.h"\n',
    "document/Document.cpp": '#include "document/Document.h"\n',
    "cli/CMakeLists.txt": "add_library(orvek_cli STATIC Commands.cpp)\n",
    "cli/Commands.cpp": '#include "compare/TreeDiff.h"\n#include "document/Document.h"\n',
    "editor/CMakeLists.txt": "add_subdirectory(dialogs)\n"
                             "add_library(orvek_ui STATIC MainForm.cpp browser/Browser.cpp content/Content.cpp\n"
                             "  canvas/Canvas.cpp ${CMAKE_CURRENT_SOURCE_DIR}/canvas/tools/Tool.cpp\n"
                             "  commands/Commands.cpp)\n",
    "editor/Shell.h": "#pragma once\n",
    "editor/MainForm.h": '#pragma once\n#include "editor/Shell.h"\n',
    "editor/MainForm.cpp": '#include "editor/MainForm.h"\n#include "editor/browser/Browser.h"\n'
                           '#include "editor/content/Content.h"\n#include "editor/canvas/Canvas.h"\n'
                           '#include "editor/dialogs/About.h"\n',
    "editor/browser/Browser.h": '#pragma once\n#include "editor/Shell.h"\n#include "document/Document.h"\n',
    "editor/browser/Browser.cpp": '#include "Browser.h"\n',
    "editor/content/Content.h": '#pragma once\n#include "../Shell.h"\n',
    "editor/content/Content.cpp": '#include "editor/content/Content.h"\n',
    "editor/canvas/Canvas.h": '#pragma once\n#include "editor/canvas/tools/Tool.h"\n#include "editor/browser/Browser.h"\n',
    "editor/canvas/Canvas.cpp": '#include "Canvas.h"\n#include "tools/Tool.h"\n',
    "editor/canvas/tools/Tool.h": '#pragma once\n#include "store/Resource.h"\n',
    "editor/canvas/tools/Tool.cpp": '#include "Tool.h"\n',
    # commands/ has no row: a file there would belong to no part (a case).
    "editor/dialogs/CMakeLists.txt": "add_library(orvek_dialogs STATIC About.cpp)\n",
    "editor/dialogs/About.h": "#pragma once\n#include <QDialog>\n",
    "editor/dialogs/About.cpp": '#include "editor/dialogs/About.h"\n',
    "tests/CMakeLists.txt": "add_executable(test_all DocumentTest.cpp)\n",
    "tests/DocumentTest.cpp": '#include "editor/MainForm.h"\n',
}

# Each case: the files it changes or adds (path -> new text), and what its
# one finding must say.
CASES = [
    ("a quoted include of a library the row does not name",
     {"document/Document.cpp": '#include "document/Document.h"\n#include "compare/TreeDiff.h"\n'},
     'document/Document.cpp:2: orvek_document includes "compare/TreeDiff.h" of orvek_compare'),
    ("the same header in angle brackets",
     {"document/Document.cpp": '#include "document/Document.h"\n#include <compare/TreeDiff.h>\n'},
     "document/Document.cpp:2: orvek_document includes <compare/TreeDiff.h> of orvek_compare"),
    ("the same header through a relative path",
     {"document/Document.cpp": '#include "document/Document.h"\n#include "../compare/TreeDiff.h"\n'},
     'document/Document.cpp:2: orvek_document includes "../compare/TreeDiff.h" of orvek_compare'),
    ("a header beside the file that is another library's",
     {"compare/Local.h": "#pragma once\n",
      "store/Resource.cpp": '#include "store/Resource.h"\n#include "../compare/Local.h"\n'},
     'store/Resource.cpp:2: orvek_store includes "../compare/Local.h" of orvek_compare'),
    ("a Qt module the row does not name",
     {"document/Document.h": '#pragma once\n#include <QtWidgets/QWidget>\n'},
     "document/Document.h:2: orvek_document includes <QtWidgets/QWidget> of Qt Widgets"),
    ("a link the row does not name",
     {"document/CMakeLists.txt": "add_library(orvek_document STATIC Document.cpp)\n"
                                 "target_link_libraries(orvek_document PUBLIC orvek_compare)\n"},
     "document/CMakeLists.txt:2: orvek_document links orvek_compare"),
    ("a library's own folder as a second include root",
     {"document/CMakeLists.txt": "add_library(orvek_document STATIC Document.cpp)\n"
                                 "target_include_directories(orvek_document PRIVATE ${CMAKE_SOURCE_DIR}/compare)\n"},
     "document/CMakeLists.txt:2: orvek_document adds the include folder ${CMAKE_SOURCE_DIR}/compare"),
    ("the folder of the CMakeLists.txt as an include root",
     {"compare/CMakeLists.txt": "add_library(orvek_compare STATIC TreeDiff.cpp)\n"
                                "target_include_directories(orvek_compare PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})\n"},
     "compare/CMakeLists.txt:2: orvek_compare adds the include folder ${CMAKE_CURRENT_SOURCE_DIR}"),
    ("a source dropped while another folder lists a file of the same name",
     {"editor/CMakeLists.txt": "add_subdirectory(dialogs)\n"
                               "add_library(orvek_ui STATIC MainForm.cpp browser/Browser.cpp content/Content.cpp\n"
                               "  canvas/Canvas.cpp)\n",
      "cli/CMakeLists.txt": "add_library(orvek_cli STATIC Commands.cpp Tool.cpp)\n",
      "cli/Tool.cpp": '#include "document/Document.h"\n'},
     "editor/canvas/tools/Tool.cpp:1: is named in no CMakeLists.txt"),
    ("a library's source named only where a test compiles it again",
     {"document/CMakeLists.txt": "add_library(orvek_document STATIC)\n",
      "tests/CMakeLists.txt": "add_executable(test_all DocumentTest.cpp ${CMAKE_SOURCE_DIR}/document/Document.cpp)\n"},
     "document/Document.cpp:1: is named in no CMakeLists.txt"),
    ("a test's source dropped",
     {"tests/CMakeLists.txt": "add_executable(test_all)\n"},
     "tests/DocumentTest.cpp:1: is named in no CMakeLists.txt"),
    ("a tool includes the main window",
     {"editor/canvas/tools/Tool.cpp": '#include "Tool.h"\n#include "editor/MainForm.h"\n'},
     'editor/canvas/tools/Tool.cpp:2: the part tools includes "editor/MainForm.h" of the part window'),
    ("a tool includes the window's interface",
     {"editor/canvas/tools/Tool.h": '#pragma once\n#include <editor/Shell.h>\n'},
     "editor/canvas/tools/Tool.h:2: the part tools includes <editor/Shell.h> of the part interfaces"),
    ("a tool includes its canvas through a relative path",
     {"editor/canvas/tools/Tool.cpp": '#include "Tool.h"\n#include "../Canvas.h"\n'},
     'editor/canvas/tools/Tool.cpp:2: the part tools includes "../Canvas.h" of the part canvas'),
    ("a dialog includes a part",
     {"editor/dialogs/About.cpp": '#include "editor/dialogs/About.h"\n#include "editor/browser/Browser.h"\n'},
     'editor/dialogs/About.cpp:2: orvek_dialogs includes "editor/browser/Browser.h" of orvek_ui'),
    ("a dialog includes the window's interface",
     {"editor/dialogs/About.h": '#pragma once\n#include "../Shell.h"\n'},
     'editor/dialogs/About.h:2: orvek_dialogs includes "../Shell.h" of orvek_ui'),
    ("a part includes a part its row does not name",
     {"editor/content/Content.cpp": '#include "editor/content/Content.h"\n#include "editor/browser/Browser.h"\n'},
     'editor/content/Content.cpp:2: the part content includes "editor/browser/Browser.h" of the part browser'),
    ("a part includes a part its row does not name, relative",
     {"editor/browser/Browser.cpp": '#include "Browser.h"\n#include "../canvas/Canvas.h"\n'},
     'editor/browser/Browser.cpp:2: the part browser includes "../canvas/Canvas.h" of the part canvas'),
    ("a file of the window in no part",
     {"editor/commands/Commands.cpp": '#include "editor/Shell.h"\n'},
     "editor/commands/Commands.cpp:1: belongs to no part"),
    ("a row of the parts that names no part",
     {"README.md": README.replace("| content | `editor/content/` | interfaces |",
                                  "| content | `editor/content/` | interfaces, preview |")},
     'the part content may include "preview", which is no part'),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root):
    # Outside a git work tree the check walks the folder itself.
    env = dict(os.environ, GIT_CEILING_DIRECTORIES=os.path.dirname(root))
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, env=env)
    return done.returncode, done.stdout + done.stderr


class CheckLayersTest(unittest.TestCase):
    def tree(self, changes):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        files = dict(GOOD)
        files.update(changes)
        write_tree(folder.name, files)
        return folder.name

    def test_a_tree_within_its_tables_passes(self):
        code, out = run_check(self.tree({}))
        self.assertEqual(code, 0, out)
        self.assertIn("every include and link within the tables", out)

    def test_each_crossing_fails_naming_file_and_line(self):
        for name, changes, expected in CASES:
            with self.subTest(name):
                code, out = run_check(self.tree(changes))
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                # The planted crossing alone is found.
                findings = [line for line in out.splitlines() if re.match(r"^\S+:\d+: ", line)]
                self.assertEqual(len(findings), 1, out)


class BrowserHeaderTest(unittest.TestCase):
    """What the list shows is the view model's: no part but the window, which
    builds the browser, includes the browser's header, and the table of the
    window's parts lets no other part include it."""

    HEADER = "editor/browser/ResourceBrowser.h"
    # The browser itself and the window that builds it; tests may reach it.
    ALLOWED = ("editor/browser/", "editor/MainForm.", "tests/")

    def test_only_the_window_includes_the_browser(self):
        including = []
        for folder, dirs, files in os.walk(SOURCE):
            rel = os.path.relpath(folder, SOURCE).replace(os.sep, "/")
            dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = name if rel == "." else rel + "/" + name
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    if re.search(r'#\s*include\s*[<"](\.\./)*(editor/)?(browser/)?ResourceBrowser\.h[>"]', f.read()):
                        including.append(path)
        self.assertIn("editor/MainForm.h", including)
        self.assertEqual([p for p in including if not p.startswith(self.ALLOWED)], [])

    def test_the_table_of_parts_lets_only_the_window_include_the_browser(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            rows = re.findall(r"^\| (\w+) \| `editor/[^|]*\| ([^|]*)\|$", f.read(), re.M)
        users = sorted(name for name, uses in rows if "browser" in [u.strip() for u in uses.split(",")])
        self.assertEqual(users, ["window"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
