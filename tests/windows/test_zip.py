#!/usr/bin/python3
"""The Windows .zip: made with cpack -G ZIP from the Windows build into a
temporary folder, it must hold, in one folder named after the package, the
program as zorbinka.exe and the licence, the same files the build made.

    test_zip.py --build BUILD_DIR --program zorbinka.exe --licence LICENSE.txt
        --version 1.0.0
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

ARGS = None


class ZipTest(unittest.TestCase):
    def test_contents(self):
        folder = "zorbinka-%s-win64" % ARGS.version
        with tempfile.TemporaryDirectory() as work:
            out = subprocess.run(
                ["cpack", "-G", "ZIP", "--config", str(ARGS.build / "CPackConfig.cmake"),
                 "-B", work], capture_output=True, text=True, timeout=100)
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


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--build", "--program", "--licence"):
        parser.add_argument(option, required=True, type=pathlib.Path)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
