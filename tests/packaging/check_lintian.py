#!/usr/bin/python3
"""Runs lintian on the Debian package that make_deb.py made (ctest's
fixture deb).

  check_lintian.py --deb-dir DIR --package NAME

Fails on any error (E:) or warning (W:) lintian reports, and on a note of
missing hardening at any level (hardening-*, informational or not). Its other
informational and pedantic notes (I:, P:) are printed, not failed on. lintian must have
looked at the package: it names the package's Maintainer among its
classification tags (C:).
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_deb  # noqa: E402
import installed_tree  # noqa: E402
from installed_tree import check  # noqa: E402


def lintian(deb):
    # No configuration file or LINTIAN_* variable of this machine changes
    # what is reported; every level is shown, so that the output shows
    # everything lintian said.
    command = ["lintian", "--no-cfg", "--ignore-lintian-env", "--color", "never",
               "--display-level", ">=classification", "--tag-display-limit", "0",
               "--fail-on", "error,warning", deb]
    print("+ " + " ".join(command), flush=True)
    out = subprocess.run(command, capture_output=True, text=True, timeout=240,
                         stdin=subprocess.DEVNULL)
    print(out.stdout + out.stderr, flush=True)
    return out


def main():
    parser = argparse.ArgumentParser()
    check_deb.add_deb_dir(parser)
    parser.add_argument("--package", required=True)
    args = parser.parse_args()

    deb = check_deb.made_deb(args.deb_dir)
    out = lintian(deb)

    tags = re.findall(r"^([A-Z]): (\S+?)(?: \([^)]*\))?: (\S+)(.*)$", out.stdout, re.MULTILINE)
    failing = [f"{level}: {tag}{rest}" for level, _package, tag, rest in tags if level in "EW"]
    check(not failing, "lintian reports errors or warnings:\n  " + "\n  ".join(failing))
    unhardened = [f"{level}: {tag}{rest}" for level, _package, tag, rest in tags
                  if tag.startswith("hardening-")]
    check(not unhardened, "lintian finds hardening missing:\n  " + "\n  ".join(unhardened))
    # lintian's exit code: 0 for nothing at the levels given to --fail-on,
    # anything else for those or for a failure of its own.
    check(out.returncode == 0, f"lintian ended with exit code {out.returncode}")
    classified = {(package, tag) for level, package, tag, _ in tags if level == "C"}
    check((args.package, "mail-contact") in classified,
          f"lintian did not look at the package {args.package}: it named no Maintainer")
    print(f"lintian: no error and no warning in {os.path.basename(deb)}")


if __name__ == "__main__":
    installed_tree.run_script(main)
