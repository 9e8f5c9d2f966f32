#!/usr/bin/python3
"""Installs the program's install component into a fresh DESTDIR under a
given prefix, and checks what landed there.

  check_install.py --build DIR --component NAME --prefix /usr NAMES...

Checks: every path the install wrote lies inside DESTDIR/prefix; the tree
holds exactly the expected files with the expected modes; icons have their
sizes; desktop entry and metainfo name the installed command, icon and each
other; for a /usr prefix, appstreamcli's tree validation passes.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installed_tree  # noqa: E402
from installed_tree import check  # noqa: E402


def options(parser):
    parser.add_argument("--component", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--strip", action="store_true")


def main():
    args, names = installed_tree.parse_command_line(options)
    check(os.path.isabs(args.prefix), "the prefix must be absolute")

    destdir = tempfile.mkdtemp(prefix="project1-install-")
    try:
        check(os.path.isdir(destdir) and not os.listdir(destdir), "DESTDIR is not a fresh directory")
        # Files of an install already on the machine (e.g. the package).
        existed_before = {os.path.join(args.prefix, rel)
                          for rel in installed_tree.expected_files(names)
                          if os.path.lexists(os.path.join(args.prefix, rel))}
        env = dict(os.environ, DESTDIR=destdir)
        command = ["cmake", "--install", args.build, "--prefix", args.prefix,
                   "--component", args.component]
        if args.strip:
            command.append("--strip")
        out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120,
                             stdin=subprocess.DEVNULL)
        print(out.stdout + out.stderr)
        check(out.returncode == 0, f"cmake --install failed with exit code {out.returncode}")

        # The install honoured prefix and DESTDIR: every file it reports (in
        # its manifest, as prefix paths) lies under the prefix and landed
        # below DESTDIR, and none that was not there before appeared at the
        # real path.
        manifest = os.path.join(args.build, f"install_manifest_{args.component}.txt")
        with open(manifest, encoding="utf-8") as f:
            written = [line.strip() for line in f if line.strip()]
        check(written, f"{manifest} lists no file")
        root = os.path.join(destdir, args.prefix.lstrip("/"))
        outside_prefix = [p for p in written if not p.startswith(args.prefix.rstrip("/") + "/")]
        check(not outside_prefix, f"installed outside the prefix {args.prefix}: {outside_prefix}")
        missing = [p for p in written if not os.path.isfile(destdir + p)]
        check(not missing, f"reported as installed but not below DESTDIR: {missing}")
        leaked = [p for p in written if os.path.lexists(p) and p not in existed_before]
        check(not leaked, f"installed at the real path, not below DESTDIR: {leaked}")

        # Nothing but the prefix directory at the top of DESTDIR.
        top = os.path.relpath(root, destdir).split(os.sep)[0]
        check(os.listdir(destdir) == [top], f"DESTDIR holds {os.listdir(destdir)}, not only {top}")

        installed_tree.check_tree(root, names, expect_stripped=args.strip)
        if args.prefix == "/usr":
            installed_tree.appstream_validate_tree(destdir)
        print(f"install into DESTDIR with prefix {args.prefix}: "
              f"{len(written)} files, all as expected")
    finally:
        shutil.rmtree(destdir, ignore_errors=True)


if __name__ == "__main__":
    installed_tree.run_script(main)
