#!/usr/bin/python3
"""The build's time stamp (cmake/reproducible.cmake, run as a script): taken
from SOURCE_DATE_EPOCH when it is set, else from the commit's date, else from
the date of the changelog's latest entry.

    test_source_date_epoch.py --script cmake/reproducible.cmake [unittest arguments]
"""

import argparse
import email.utils
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ARGS = None
CHANGELOG = """zorbinka (1.0.0) unstable; urgency=medium

  * A release.

 -- project1 developers <zorbinka@project1.example.org>  {date}

zorbinka (0.9.0) unstable; urgency=medium

  * An earlier one.

 -- project1 developers <zorbinka@project1.example.org>  Mon, 01 Jan 2024 00:00:00 +0000
"""
COMMIT_DATE = 1700000000  # 2023-11-14 22:13:20 UTC


def epoch_of(source, environment=None):
    """(exit code, "EPOCH FROM" printed) of the script for the sources in source."""
    env = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    env.update(environment or {})
    out = subprocess.run(["cmake", f"-DSOURCE_DIR={source}", "-P", str(ARGS.script)],
                         capture_output=True, text=True, env=env, timeout=60)
    return out.returncode, (out.stdout + out.stderr).strip()


def sources(folder, date="Wed, 30 Dec 2026 12:00:00 +0000"):
    (folder / "packaging").mkdir(parents=True)
    (folder / "packaging" / "changelog").write_text(CHANGELOG.format(date=date))
    return folder


def git(folder, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="a", GIT_AUTHOR_EMAIL="a@example.org",
               GIT_COMMITTER_NAME="a", GIT_COMMITTER_EMAIL="a@example.org",
               GIT_AUTHOR_DATE=f"@{COMMIT_DATE} +0000",
               GIT_COMMITTER_DATE=f"@{COMMIT_DATE} +0000")
    subprocess.run(["git", "-C", str(folder), *args], check=True, capture_output=True, env=env,
                   timeout=60)


def repository(folder):
    sources(folder)
    git(folder, "init", "-q")
    git(folder, "add", ".")
    git(folder, "commit", "-q", "-m", "sources")
    return folder


class SourceDateEpochTest(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = pathlib.Path(work.name)

    def test_changelog_date_without_git(self):
        for name, date in (("utc", "Wed, 30 Dec 2026 12:00:00 +0000"),
                           ("the_epoch_itself", "Thu, 01 Jan 1970 00:00:00 +0000"),
                           ("leap_day_west_of_utc", "Tue, 29 Feb 2000 23:59:59 -0130"),
                           ("single_digit_day_east_of_utc", "Sun, 9 Sep 2001 09:46:40 +0800"),
                           ("january_of_a_century_year", "Fri, 01 Jan 2100 08:05:09 +0930")):
            with self.subTest(name):
                folder = sources(self.work / name, date)
                expected = int(email.utils.parsedate_to_datetime(date).timestamp())
                self.assertEqual(epoch_of(folder), (0, f"{expected} the changelog's latest entry"))

    def test_commit_date_in_a_repository(self):
        folder = repository(self.work / "repository")
        self.assertEqual(epoch_of(folder), (0, f"{COMMIT_DATE} the commit's date"))

    def test_sources_inside_another_repository_take_the_changelog(self):
        outer = repository(self.work / "outer")
        folder = sources(outer / "unpacked")
        self.assertEqual(epoch_of(folder), (0, "1798632000 the changelog's latest entry"))

    def test_environment_first(self):
        folder = repository(self.work / "repository")
        self.assertEqual(epoch_of(folder, {"SOURCE_DATE_EPOCH": "1234567890"}),
                         (0, "1234567890 the environment"))

    def test_environment_that_is_no_number_stops(self):
        folder = sources(self.work / "sources")
        code, out = epoch_of(folder, {"SOURCE_DATE_EPOCH": "yesterday"})
        self.assertNotEqual(code, 0)
        self.assertIn("not a number of seconds", out)

    def test_changelog_without_a_date_stops(self):
        folder = sources(self.work / "sources", "some day")
        code, out = epoch_of(folder)
        self.assertNotEqual(code, 0)
        self.assertIn("No date in the latest entry", out)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True, type=pathlib.Path)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
