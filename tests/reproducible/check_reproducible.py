#!/usr/bin/python3
"""Builds the packages of the checked-out commit twice, in two folders and at
two times, and compares them byte for byte.

    check_reproducible.py [--jobs N] [--keep]

Each build is a fresh clone of the commit in a temporary folder of its own,
configured as small as a package build can be (no tests, no benchmarks);
the second starts when the first has finished, in another time zone. Every
package, the other files in BUILDS and each build folder's SHA256SUMS must
come out the same, and each SHA256SUMS must check (sha256sum -c) and name
exactly that folder's packages. On a difference diffoscope shows what
differs. Changes not committed are not built: they are not part of the
commit.
"""

import argparse
import dataclasses
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time


@dataclasses.dataclass
class Build:
    name: str
    folder: str  # the build folder, in the clone
    configure: list  # cmake arguments besides -S, -B and the small configuration
    cpack: list  # cpack generators run after the build
    packages: list  # globs, in the build folder, of the files SHA256SUMS lists
    others: list = dataclasses.field(default_factory=list)  # further files compared
    build_type: str = "RelWithDebInfo"


# One row per build folder.
BUILDS = [
    Build("linux", "build", [], cpack=["DEB"], packages=["zorbinka_*.deb"]),
    Build("windows", "build-windows", ["--preset", "windows"], cpack=["ZIP"],
          packages=["zorbinka-*-x64.msi", "zorbinka-*-win64.zip"], others=["project1.exe"]),
    # The site as it is published: optimised, without debugging information;
    # the page holds the program's script, its own and its style.
    Build("web", "build-web", ["--preset", "web"], cpack=["ZIP"], packages=["zorbinka-*-web.zip"],
          others=["site/project1.wasm", "site/index.html", "site/sw.js"], build_type="Release"),
]
SMALL_CONFIGURATION = ["-DBUILD_TESTING=OFF", "-DPROJECT1_BENCHMARKS=OFF", "-DPROJECT1_FUZZ=OFF"]
# The second build's time zone: far from the first's UTC, so that a time
# written in local time shows.
SECOND_TIME_ZONE = "Pacific/Kiritimati"
DIFFOSCOPE_LINES = 400


def run(command, env=None, cwd=None):
    print("+ " + " ".join(command), flush=True)
    out = subprocess.run(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if out.returncode != 0:
        print(out.stdout)
        raise SystemExit(f"FAILED: {' '.join(command)} ended with {out.returncode}")
    return out.stdout


def build_tree(root, commit, tree, time_zone, jobs):
    """Clones commit into tree and builds every row there; returns
    {row name: {file name: path}} of the files to compare."""
    run(["git", "clone", "--quiet", "--shared", "--no-checkout", root, tree])
    run(["git", "-C", tree, "checkout", "--quiet", "--detach", commit])
    env = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    env["TZ"] = time_zone
    made = {}
    for row in BUILDS:
        started = time.monotonic()
        folder = os.path.join(tree, row.folder)
        run(["cmake", "-S", tree, "-B", folder, *row.configure, *SMALL_CONFIGURATION,
             f"-DCMAKE_BUILD_TYPE={row.build_type}"], env=env)
        run(["cmake", "--build", folder, f"-j{jobs}"], env=env)
        for generator in row.cpack:
            run(["cpack", "-G", generator], env=env, cwd=folder)
        files = {}
        for pattern in row.packages + row.others:
            found = glob.glob(os.path.join(folder, pattern))
            if len(found) != 1:
                raise SystemExit(f"FAILED: {row.name}: {pattern} matches {found}, not one file")
            files[os.path.basename(found[0])] = found[0]
        check_sums(row, folder, files)
        files["SHA256SUMS"] = os.path.join(folder, "SHA256SUMS")
        made[row.name] = files
        print(f"{row.name} in {tree}: {time.monotonic() - started:.0f} s", flush=True)
    return made


def check_sums(row, folder, files):
    """SHA256SUMS checks and names exactly the row's packages."""
    sums = os.path.join(folder, "SHA256SUMS")
    if not os.path.isfile(sums):
        raise SystemExit(f"FAILED: {row.name}: no SHA256SUMS beside the packages in {folder}")
    run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=folder)
    with open(sums, encoding="utf-8") as f:
        listed = sorted(line.split("  ", 1)[1].rstrip("\n") for line in f if line.strip())
    packages = sorted(os.path.basename(glob.glob(os.path.join(folder, p))[0])
                      for p in row.packages)
    if listed != packages:
        raise SystemExit(f"FAILED: {row.name}: SHA256SUMS lists {listed}, the packages are "
                         f"{packages}")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def show_difference(first, second):
    if not shutil.which("diffoscope"):
        print("diffoscope (Debian: diffoscope-minimal) is not installed: "
              "no report of what differs")
        return
    out = subprocess.run(["diffoscope", "--no-progress", "--text", "-", first, second],
                         stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         errors="replace")
    lines = out.stdout.splitlines()
    print("\n".join(lines[:DIFFOSCOPE_LINES]))
    if len(lines) > DIFFOSCOPE_LINES:
        print(f"... ({len(lines) - DIFFOSCOPE_LINES} more lines of diffoscope's report)")
    if out.stderr.strip():
        print(out.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", action="store_true", help="keep the two trees")
    args = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    commit = run(["git", "-C", root, "rev-parse", "HEAD"]).strip()
    if run(["git", "-C", root, "status", "--porcelain", "--untracked-files=no"]).strip():
        print("Note: the work tree has changes not committed; the commit is built without them.")
    work = tempfile.mkdtemp(prefix="project1-reproducible-")
    started = time.monotonic()
    try:
        first = build_tree(root, commit, os.path.join(work, "first"), "UTC", args.jobs)
        second = build_tree(root, commit, os.path.join(work, "second-folder"),
                            SECOND_TIME_ZONE, args.jobs)
        different = []
        print(f"\n{'file':<32} {'bytes':>10}  sha256")
        for row in BUILDS:
            for name, path in first[row.name].items():
                other = second[row.name][name]
                same = digest(path) == digest(other)
                print(f"{row.name + '/' + name:<32} {os.path.getsize(path):>10}  "
                      f"{digest(path)[:16]}  {'same' if same else 'DIFFERENT'}")
                if not same:
                    different.append((path, other))
        for path, other in different:
            print(f"\n== {path}\n   {other}")
            show_difference(path, other)
        print(f"\ncommit {commit[:12]}, two builds in {time.monotonic() - started:.0f} s")
        if different:
            print(f"FAILED: {len(different)} files differ between the two builds")
            return 1
        print("Every package came out the same from both builds.")
        return 0
    finally:
        if args.keep:
            print(f"The trees stay in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
