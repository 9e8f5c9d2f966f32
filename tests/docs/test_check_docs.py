#!/usr/bin/python3
"""The docs check against a small tree of its own: silent on a tree whose
README.md and docs/ name only what is there, and one fault for each thing
broken in it (a link, a picture, a heading, a path, a script, a label, a
test name, a preset, a variable, a script's option, a shell block, the
opening that says whom a file of docs/ is for)."""
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_docs  # noqa: E402

README = """# The program

![The window](docs/pictures/window.png)
<img src="docs/pictures/phone.png" width="200" alt="The phone">

See [the tests](docs/tests.md#running-one-group) and `scripts/run-it.sh`.

```sh
scripts/run-it.sh --fast
RUNS=3 scripts/run-it.sh
cmake --preset web && cmake --build --preset web
ctest --preset web -L e2e
ctest --test-dir build -R '^window_'
cmake -S . -B build -DPROJECT1_FEATURE=ON
```
"""

TESTS = """# Tests

For whoever runs the tests.

## Running one group

Back to [README](../README.md).
"""

CMAKE = """add_test(NAME window_shows COMMAND true)
set_tests_properties(window_shows PROPERTIES LABELS e2e)
option(PROJECT1_FEATURE "a feature" OFF)
"""

PRESETS = """{"version": 6,
 "configurePresets": [{"name": "web"}], "buildPresets": [{"name": "web"}],
 "testPresets": [{"name": "web"}]}
"""

SCRIPT = """#!/bin/sh
# --fast: skips the slow part; RUNS: how many rounds.
echo "${RUNS:-1}"
"""


class CheckDocs(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)
        for name, text in {"README.md": README, "docs/tests.md": TESTS, "CMakeLists.txt": CMAKE,
                           "CMakePresets.json": PRESETS, "scripts/run-it.sh": SCRIPT}.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        (self.root / "scripts/run-it.sh").chmod(0o755)
        pictures = self.root / "docs/pictures"
        pictures.mkdir()
        for name in ("window.png", "phone.png"):
            (pictures / name).write_bytes(b"\x89PNG\r\n\x1a\n")

    def tearDown(self):
        self.folder.cleanup()

    def edit(self, name, old, new):
        path = self.root / name
        text = path.read_text(encoding="utf-8")
        self.assertIn(old, text)
        path.write_text(text.replace(old, new), encoding="utf-8")

    def faults(self):
        return check_docs.check(self.root)

    def assertOneFault(self, *words):
        faults = self.faults()
        self.assertEqual(len(faults), 1, faults)
        for word in words:
            self.assertIn(word, faults[0])

    def test_a_tree_that_has_what_its_docs_name(self):
        self.assertEqual(self.faults(), [])

    def test_a_broken_link(self):
        self.edit("README.md", "(docs/tests.md#", "(docs/test.md#")
        self.assertOneFault("README.md", "docs/test.md", "no such file")

    def test_a_missing_picture(self):
        (self.root / "docs/pictures/window.png").unlink()
        self.assertOneFault("docs/pictures/window.png", "no such file")

    def test_a_missing_picture_in_html(self):
        (self.root / "docs/pictures/phone.png").unlink()
        self.assertOneFault("docs/pictures/phone.png", "no such file")

    def test_a_link_back_from_docs(self):
        self.edit("docs/tests.md", "(../README.md)", "(README.md)")
        self.assertOneFault("docs/tests.md", "README.md", "no such file")

    def test_a_missing_heading(self):
        self.edit("docs/tests.md", "## Running one group", "## Running a group")
        self.assertOneFault("#running-one-group", "no such heading")

    def test_a_missing_path(self):
        self.edit("README.md", "`scripts/run-it.sh`", "`scripts/run-that.sh`")
        self.assertOneFault("scripts/run-that.sh", "no such file or folder")

    def test_a_missing_script(self):
        (self.root / "scripts/run-it.sh").rename(self.root / "scripts/run.sh")
        faults = self.faults()
        self.assertTrue(faults and all("scripts/run-it.sh" in f for f in faults), faults)
        self.assertTrue(any("runs scripts/run-it.sh: no such file" in f for f in faults), faults)

    def test_a_script_not_executable(self):
        (self.root / "scripts/run-it.sh").chmod(0o644)
        faults = self.faults()
        self.assertTrue(faults and all("not executable" in f for f in faults), faults)

    def test_a_label_no_test_has(self):
        self.edit("README.md", "-L e2e", "-L e3e")
        self.assertOneFault("ctest -L e3e", "no test has that label")

    def test_a_test_name_that_is_not_there(self):
        self.edit("README.md", "-R '^window_'", "-R '^windows_'")
        self.assertOneFault("-R", "no such test")

    def test_a_preset_that_is_not_there(self):
        self.edit("CMakePresets.json", '"buildPresets": [{"name": "web"}]', '"buildPresets": []')
        self.assertOneFault("cmake --build --preset web", "no such preset")

    def test_a_variable_no_source_uses(self):
        self.edit("CMakeLists.txt", "PROJECT1_FEATURE", "PROJECT1_FEATURES")
        self.assertOneFault("PROJECT1_FEATURE", "no source uses it")

    def test_an_option_the_script_has_not(self):
        self.edit("README.md", "run-it.sh --fast", "run-it.sh --quick")
        self.assertOneFault("--quick", "no such option")

    def test_an_option_only_part_of_one_the_script_has(self):
        self.edit("README.md", "run-it.sh --fast", "run-it.sh --fas")
        self.assertOneFault("--fas", "no such option")

    def test_a_shell_block_that_does_not_parse(self):
        self.edit("README.md", "scripts/run-it.sh --fast", "(scripts/run-it.sh --fast")
        self.assertOneFault("README.md", "bash cannot parse")

    def test_a_doc_that_does_not_say_whom_it_is_for(self):
        self.edit("docs/tests.md", "For whoever runs the tests.", "The tests.")
        self.assertOneFault("docs/tests.md", "whom it is for")

    def test_a_variable_the_script_does_not_read(self):
        self.edit("scripts/run-it.sh", "RUNS", "ROUNDS")
        self.assertOneFault("RUNS=", "read by no file there")


if __name__ == "__main__":
    unittest.main()
