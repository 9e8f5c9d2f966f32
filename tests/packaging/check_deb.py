#!/usr/bin/python3
"""Checks the Debian package that make_deb.py made (ctest's fixture deb):
its control fields, its Depends and Recommends, and its contents.

  check_deb.py --build DIR --deb-dir DIR NAMES...

Depends must name the Qt 6 run-time libraries, Qt's extra platform plugins,
the Liberation fonts and the C and C++ run-times; every library the program
links, Qt's X11 platform plugin and the Liberation Sans font must come from a
package that Depends names; and every versioned dependency must be met by
what this machine has installed, so the package installs here. Recommends
must name Qt's Wayland platform plugin. The program, as the package installs
it, is hardened (hardening.py), and SHA256SUMS beside the package checks it.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hardening  # noqa: E402
import installed_tree  # noqa: E402
from installed_tree import check  # noqa: E402

# Packages Depends must name, and why.
REQUIRED_DEPENDS = {
    "libqt6widgets6": "Qt 6 Widgets",
    "libqt6gui6": "Qt 6 Gui, which also holds the X11 platform plugin",
    "libqt6core6": "Qt 6 Core",
    "qt6-qpa-plugins": "Qt 6's further platform plugins",
    "fonts-liberation2": "the fonts the window's text is laid out with",
    "libc6": "the C run-time",
    "libstdc++6": "the C++ run-time",
}
# Packages Recommends must name, and why.
REQUIRED_RECOMMENDS = {
    "qt6-wayland": "Qt 6's Wayland platform plugin, to run as a native Wayland client",
}


def run(command, timeout=120, **kwargs):
    out = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                         stdin=subprocess.DEVNULL, **kwargs)
    check(out.returncode == 0,
          f"{' '.join(command)} failed ({out.returncode}):\n{out.stdout}{out.stderr}")
    return out.stdout


# cpack's options that package what the build made, as it lies: with a
# generator that has no pre-install step, cpack only installs the build
# tree into its staging folder and packs that. The Makefiles' pre-install
# step would first build the tree again (or configure it anew), changing
# the binaries that tests running meanwhile use. (No target of the build
# is relinked for installing, which that step would do.)
AS_BUILT = ["-D", "CPACK_CMAKE_GENERATOR=Ninja"]


def build_deb(build, outdir):
    """Runs cpack -G DEB for the build tree into outdir; returns the .deb."""
    config = os.path.join(build, "CPackConfig.cmake")
    check(os.path.isfile(config), f"{config} is missing: configure the build first")
    print(run(["cpack", "-G", "DEB", *AS_BUILT, "--config", config, "-B", outdir], timeout=240))
    debs = glob.glob(os.path.join(outdir, "*.deb"))
    check(len(debs) == 1, f"cpack made {len(debs)} .deb files in {outdir}: {debs}")
    return debs[0]


def made_deb(folder):
    """The one .deb that make_deb.py made in folder."""
    debs = glob.glob(os.path.join(folder, "*.deb"))
    check(len(debs) == 1, f"{len(debs)} .deb files in {folder} (made by make_deb.py): {debs}")
    return debs[0]


def add_deb_dir(parser):
    parser.add_argument("--deb-dir", required=True, help="where make_deb.py made the package")


def check_sums(deb):
    """SHA256SUMS beside the package names it alone, and sha256sum -c passes."""
    folder = os.path.dirname(deb)
    sums = os.path.join(folder, "SHA256SUMS")
    check(os.path.isfile(sums), f"no SHA256SUMS beside {deb}")
    with open(sums, encoding="utf-8") as f:
        names = [line.rstrip("\n").split("  ", 1)[-1] for line in f]
    check(names == [os.path.basename(deb)], f"SHA256SUMS lists {names}, not the package")
    print(run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=folder), end="")


def parse_depends(value):
    """'a (>= 1), b | c' -> [[('a', '>=', '1')], [('b', None, None), ('c', None, None)]]"""
    groups = []
    for group in value.split(","):
        alternatives = []
        for alt in group.split("|"):
            m = re.fullmatch(r"\s*([a-z0-9][a-z0-9+.-]+)(?::\S+)?\s*(?:\(\s*(<<|<=|=|>=|>>)\s*([^)\s]+)\s*\))?\s*",
                             alt)
            check(m, f"Depends entry {alt!r} is not well formed")
            alternatives.append(m.groups())
        groups.append(alternatives)
    return groups


def owners(pattern):
    """Debian packages (without architecture) that hold a file matching pattern."""
    out = subprocess.run(["dpkg-query", "-S", pattern], capture_output=True, text=True, timeout=60)
    found = set()
    for line in out.stdout.splitlines():
        if ": " in line and not line.startswith("diversion "):
            for package in line.split(": ", 1)[0].split(", "):
                found.add(package.split(":")[0])
    return found


def installed_version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Status}\t${Version}", package],
                         capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        return None
    status, _, version = out.stdout.partition("\t")
    return version if status == "install ok installed" else None


def version_satisfies(version, op, wanted):
    ops = {"<<": "lt", "<=": "le", "=": "eq", ">=": "ge", ">>": "gt"}
    return subprocess.run(["dpkg", "--compare-versions", version, ops[op], wanted],
                          timeout=30).returncode == 0


def check_control(deb, names):
    fields = {}
    for key in ("Package", "Version", "Architecture", "Maintainer", "Section", "Priority",
                "Depends", "Recommends", "Description", "Installed-Size"):
        fields[key] = run(["dpkg-deb", "-f", deb, key]).rstrip("\n")
    arch = run(["dpkg", "--print-architecture"]).strip()
    for key, value in (("Package", names.package), ("Version", names.version),
                       ("Architecture", arch), ("Section", "games"), ("Priority", "optional")):
        check(fields[key] == value, f"{key}: {fields[key]!r}, must be {value!r}")
    check(os.path.basename(deb) == f"{names.package}_{names.version}_{arch}.deb",
          f"package file name {os.path.basename(deb)} is not Debian's package_version_arch.deb")
    check(re.fullmatch(r"[^<>]*\S <[^<>@\s]+@[^<>@\s]+>", fields["Maintainer"]),
          f"Maintainer {fields['Maintainer']!r} is not 'Name <address>'")
    synopsis, _, extended = fields["Description"].partition("\n")
    check(synopsis.strip() and len(synopsis) <= 80 and not synopsis.endswith("."),
          f"Description synopsis {synopsis!r}: must be one short line without a full stop")
    check(len(extended.split()) >= 10, "Description has no extended text")
    check(int(fields["Installed-Size"]) > 0, "Installed-Size is not set")
    return fields


def check_recommends(recommends):
    print(f"Recommends: {recommends}")
    check(recommends, "Recommends is not set")
    named = {alt[0] for group in parse_depends(recommends) for alt in group}
    for package, why in REQUIRED_RECOMMENDS.items():
        check(package in named, f"Recommends lacks {package} ({why})")


def check_depends(depends, program):
    groups = parse_depends(depends)
    named = {alt[0] for group in groups for alt in group}
    print(f"Depends: {depends}")
    for package, why in REQUIRED_DEPENDS.items():
        check(package in named, f"Depends lacks {package} ({why})")

    # What the program needs at run time comes from packages Depends names.
    needs = {f"library {lib}": f"*/{lib}" for lib in installed_tree.needed_libraries(program)}
    check(needs, f"{program} links no shared library?")
    needs["Qt's X11 platform plugin"] = "*/qt6/plugins/platforms/libqxcb.so"
    needs["the Liberation Sans font"] = "*/LiberationSans-Regular.ttf"
    for what, pattern in needs.items():
        providers = owners(pattern)
        check(providers, f"no installed package holds {what} ({pattern}): cannot check it")
        check(providers & named,
              f"{what} comes from {sorted(providers)}, none of which Depends names")

    # Each dependency is met here, so the package installs on this machine.
    for group in groups:
        met = []
        for package, op, wanted in group:
            have = installed_version(package)
            met.append(have is not None and (op is None or version_satisfies(have, op, wanted)))
        check(any(met), f"Depends entry {group} is not met by the installed packages")


def check_contents(deb, names):
    listing = run(["dpkg-deb", "-c", deb])
    files, dirs = {}, set()
    for line in listing.splitlines():
        perms, owner, _size, _date, _time, path = line.split(None, 5)
        path = path.split(" -> ")[0]
        check(owner == "root/root", f"{path}: owned by {owner}, must be root/root")
        check(path.startswith("./usr/"), f"{path}: outside /usr")
        if perms.startswith("d"):
            check(perms == "drwxr-xr-x", f"{path}: directory mode {perms}")
            dirs.add(path.rstrip("/")[len("./usr/"):])
        else:
            files[path[len("./usr/"):]] = perms
    expected = installed_tree.expected_files(names)
    installed_tree.compare_file_sets(files, expected, "the package")
    for rel, mode in expected.items():
        want = "-rwxr-xr-x" if mode == 0o755 else "-rw-r--r--"
        check(files[rel] == want, f"{rel}: mode {files[rel]}, must be {want}")
    # Every file's directory is in the archive too.
    for rel in files:
        parent = os.path.dirname(rel)
        check(parent in dirs, f"{rel}: its directory is not in the archive")


def main():
    def more(parser):
        parser.add_argument("--hardening-probe", required=True)
        add_deb_dir(parser)
        # where the program was linked (program/<backend>/ of the build)
        parser.add_argument("--program-build", required=True)
    args, names = installed_tree.parse_command_line(more)

    work = tempfile.mkdtemp(prefix="project1-deb-")
    try:
        deb = made_deb(args.deb_dir)
        check_sums(deb)
        print(run(["dpkg-deb", "-I", deb]))
        fields = check_control(deb, names)
        check_contents(deb, names)

        root = os.path.join(work, "root")
        run(["dpkg-deb", "-x", deb, root])
        usr = os.path.join(root, "usr")
        installed_tree.check_tree(usr, names, expect_stripped=True)
        installed_tree.appstream_validate_tree(root)
        check_depends(fields["Depends"], os.path.join(usr, names.program))
        check_recommends(fields["Recommends"])
        hardening.check_hardened(os.path.join(usr, names.program), args.hardening_probe,
                                 args.program_build, "project1")
        print(f"{os.path.basename(deb)}: control fields, contents, Depends and Recommends "
              "as expected")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    installed_tree.run_script(main)
