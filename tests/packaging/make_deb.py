#!/usr/bin/python3
"""Makes the Debian package of the build tree once, for the checks that look
at it (ctest's fixture deb): cpack -G DEB into an emptied folder.

  make_deb.py --build DIR --out DIR

cpack packages what the build made and neither builds nor configures the
tree (check_deb.AS_BUILT): the binaries other tests run beside this one stay
as they are.
"""

import argparse
import os
import shutil
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_deb  # noqa: E402
import installed_tree  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    print(check_deb.build_deb(args.build, args.out))
    return 0


if __name__ == "__main__":
    installed_tree.run_script(main)
