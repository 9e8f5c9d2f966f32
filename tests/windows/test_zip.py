#!/usr/bin/python3
"""The Windows .zip: made with cpack -G ZIP from the Windows build into a
temporary folder, it must hold, in one folder named after the package, the
program as zorbinka.exe and the licence, the same files the build made.

    test_zip.py --build BUILD_DIR --program zorbinka.exe --licence LICENSE.txt
        --version 1.0.0
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402

ARGS = None


class ZipTest(unittest.TestCase):
    def test_contents(self):
        folder = "zorbinka-%s-win64" % ARGS.version
        with tempfile.TemporaryDirectory() as work:
            out = subprocess.run(
                # Packs what the build made and builds nothing (see
                # AS_BUILT in tests/packaging/check_deb.py).
                ["cpack", "-G", "ZIP", "-D", "CPACK_CMAKE_GENERATOR=Ninja",
                 "--config", str(ARGS.build / "CPackConfig.cmake"), "-B", work],
                capture_output=True, text=True, timeout=100)
            self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
            made = sorted(pathlib.Path(work).glob("*.zip"))
            self.assertEqual([p.name for p in made], [folder + ".zip"])
            with zipfile.ZipFile(made[0]) as archive:
                self.assertIsNone(archive.testzip(), "a damaged member")
                self.assertEqual(sorted(archive.namelist()),
                                 [folder + "/LICENSE.txt", folder + "/zorbinka.exe"])
                program = archive.read(folder + "/zorbinka.exe")
                licence = archive.read(folder + "/LICENSE.txt")
        self.assertEqual(program, ARGS.program.read_bytes(), "the stripped program")
        self.assertEqual(program[:2], b"MZ")
        self.assertEqual(licence, ARGS.licence.read_bytes())
        self.assertIn(b"Permission is hereby granted, free of charge", licence)
        self.assertNotIn(b"\n", licence.replace(b"\r\n", b""), "Windows line ends")


def arguments(parser):
    for option in ("--build", "--program", "--licence"):
        parser.add_argument(option, required=True, type=harness.existing_path)
    parser.add_argument("--version", required=True)


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), unittest.TestCase, arguments))
