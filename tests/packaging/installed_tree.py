"""What an install of the program holds, and checks on an installed tree.

Shared by the packaging tests: the install into a DESTDIR, the Debian
package's contents and the package installed on the machine all must hold
the same files, named after one application id, with the same cross
references between them (desktop entry -> command and icon, metainfo ->
desktop entry and command).

Only the standard library is used.
"""

import configparser
import os
import stat
import struct
import subprocess
import xml.etree.ElementTree as ET
from dataclasses import dataclass

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


@dataclass
class Names:
    app_id: str
    command: str
    package: str
    version: str
    icon_sizes: list


def names_from_args(args):
    return Names(app_id=args.app_id, command=args.command, package=args.package,
                 version=args.version, icon_sizes=[int(s) for s in args.icon_sizes.split(",")])


def add_name_args(parser):
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--command", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon-sizes", required=True, help="comma-separated pixel sizes")


def expected_files(names):
    """Paths relative to the install prefix, each with the mode it must have."""
    files = {
        f"bin/{names.command}": 0o755,
        f"share/applications/{names.app_id}.desktop": 0o644,
        f"share/metainfo/{names.app_id}.metainfo.xml": 0o644,
        f"share/icons/hicolor/scalable/apps/{names.app_id}.svg": 0o644,
        f"share/doc/{names.package}/copyright": 0o644,
    }
    for size in names.icon_sizes:
        files[f"share/icons/hicolor/{size}x{size}/apps/{names.app_id}.png"] = 0o644
    return files


def files_under(root):
    """Every non-directory below root, as paths relative to root."""
    found = set()
    for top, dirs, files in os.walk(root):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(top, d))]:
            found.add(os.path.relpath(os.path.join(top, name), root))
    return found


def compare_file_sets(actual, expected, where):
    missing = sorted(set(expected) - set(actual))
    extra = sorted(set(actual) - set(expected))
    check(not missing and not extra,
          f"{where}: files differ from what the install must hold\n"
          f"  missing: {missing}\n  unexpected: {extra}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path}: not a PNG file")
    return struct.unpack(">II", head[16:24])


def read_desktop_entry(path):
    parser = configparser.RawConfigParser(interpolation=None, strict=True)
    parser.optionxform = str  # keys are case-sensitive
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    check(parser.has_section("Desktop Entry"), f"{path}: no [Desktop Entry] group")
    return dict(parser["Desktop Entry"])


def elf_sections_and_dynamic(path):
    """(section names, dynamic entries as (tag, value) pairs) from readelf."""
    sections = subprocess.run(["readelf", "-W", "-S", path], capture_output=True, text=True,
                              check=True, timeout=30).stdout
    names = set()
    for line in sections.splitlines():
        line = line.strip()
        if line.startswith("[") and "]" in line:
            fields = line[line.index("]") + 1:].split()
            if fields:
                names.add(fields[0])
    dynamic = subprocess.run(["readelf", "-W", "-d", path], capture_output=True, text=True,
                             check=True, timeout=30).stdout
    entries = []
    for line in dynamic.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0].startswith("0x") and parts[1].startswith("("):
            entries.append((parts[1].strip("()"), parts[2]))
    return names, entries


def needed_libraries(path):
    _, entries = elf_sections_and_dynamic(path)
    return [value.split("[", 1)[1].rstrip("]") for tag, value in entries if tag == "NEEDED"]


def check_program(path, expect_stripped):
    mode = os.stat(path).st_mode
    check(stat.S_ISREG(mode) and mode & 0o111 == 0o111, f"{path}: not an executable file")
    with open(path, "rb") as f:
        check(f.read(4) == b"\x7fELF", f"{path}: not an ELF file")
    sections, dynamic = elf_sections_and_dynamic(path)
    paths = [value for tag, value in dynamic if tag in ("RPATH", "RUNPATH")]
    check(not paths, f"{path}: carries a run-time library path {paths} (from the build tree)")
    if expect_stripped:
        debug = sorted(s for s in sections if s.startswith(".debug") or s == ".symtab")
        check(not debug, f"{path}: not stripped, still has {debug}")


def check_tree(prefix_dir, names, expect_stripped=False):
    """Checks an installed tree; prefix_dir is where the prefix (e.g. /usr)
    landed on disk."""
    expected = expected_files(names)
    compare_file_sets(files_under(prefix_dir), expected, prefix_dir)

    for rel, mode in expected.items():
        path = os.path.join(prefix_dir, rel)
        actual = stat.S_IMODE(os.lstat(path).st_mode)
        check(not os.path.islink(path) and actual == mode,
              f"{rel}: mode {actual:o}, must be a regular file with mode {mode:o}")

    check_program(os.path.join(prefix_dir, "bin", names.command), expect_stripped)

    # Each PNG icon is as large as the theme directory it sits in says.
    for size in names.icon_sizes:
        rel = f"share/icons/hicolor/{size}x{size}/apps/{names.app_id}.png"
        got = png_size(os.path.join(prefix_dir, rel))
        check(got == (size, size), f"{rel}: image is {got[0]}x{got[1]}, must be {size}x{size}")
    svg = ET.parse(os.path.join(prefix_dir, f"share/icons/hicolor/scalable/apps/{names.app_id}.svg"))
    check(svg.getroot().tag in ("svg", "{http://www.w3.org/2000/svg}svg"),
          f"scalable icon: root element is {svg.getroot().tag}, not svg")

    check_desktop_entry(prefix_dir, names)
    check_metainfo(prefix_dir, names)


def check_desktop_entry(prefix_dir, names):
    rel = f"share/applications/{names.app_id}.desktop"
    entry = read_desktop_entry(os.path.join(prefix_dir, rel))
    expected = {
        "Type": "Application",
        "Name": "Зорбинка",
        "Exec": names.command,
        "TryExec": names.command,
        "Icon": names.app_id,
        "Terminal": "false",
        # Docks match the running window to this entry by its WM_CLASS,
        # which the toolkit derives from the executable's name.
        "StartupWMClass": names.command,
    }
    for key, value in expected.items():
        check(entry.get(key) == value, f"{rel}: {key}={entry.get(key)!r}, must be {value!r}")
    for key in ("Name[en]", "Comment", "Comment[ru]", "GenericName", "GenericName[ru]"):
        check(entry.get(key, "").strip(), f"{rel}: {key} is missing or empty")
    check(any("\u0400" <= ch <= "\u04ff" for ch in entry["Comment[ru]"]),
          f"{rel}: Comment[ru] is not in Russian: {entry['Comment[ru]']!r}")
    categories = entry.get("Categories", "").split(";")
    for category in ("Game", "LogicGame"):
        check(category in categories, f"{rel}: Categories lacks {category}")
    # Exec names a program this install provides.
    program = os.path.join(prefix_dir, "bin", entry["Exec"].split()[0])
    check(os.access(program, os.X_OK), f"{rel}: Exec names {program}, which is not installed")


def texts_by_lang(root, tag):
    return {el.get(XML_LANG, "C"): "".join(el.itertext()).strip() for el in root.findall(tag)}


def check_metainfo(prefix_dir, names):
    rel = f"share/metainfo/{names.app_id}.metainfo.xml"
    root = ET.parse(os.path.join(prefix_dir, rel)).getroot()
    check(root.tag == "component" and root.get("type") == "desktop-application",
          f"{rel}: not a desktop-application component")

    def one(tag):
        found = root.findall(tag)
        check(len(found) == 1, f"{rel}: {len(found)} <{tag}> elements, must be one")
        return (found[0].text or "").strip()

    check(one("id") == names.app_id, f"{rel}: id {one('id')!r}, must be {names.app_id!r}")
    check(one("metadata_license") == "CC0-1.0", f"{rel}: metadata_license is not CC0-1.0")
    check(one("project_license") == "MIT", f"{rel}: project_license is not MIT")

    launchables = [(el.get("type"), (el.text or "").strip()) for el in root.findall("launchable")]
    check(launchables == [("desktop-id", names.app_id + ".desktop")],
          f"{rel}: launchable {launchables}, must be the desktop entry")
    check(os.path.isfile(os.path.join(prefix_dir, "share/applications", launchables[0][1])),
          f"{rel}: launchable {launchables[0][1]} is not installed")
    binaries = [(el.text or "").strip() for el in root.findall("provides/binary")]
    check(binaries == [names.command], f"{rel}: provides binary {binaries}")

    names_ = texts_by_lang(root, "name")
    check(names_.get("C") == "Зорбинка" and names_.get("en"), f"{rel}: names {names_}")
    for tag in ("summary", "description/p"):
        langs = {}
        for el in root.findall(tag):
            langs.setdefault(el.get(XML_LANG, "C"), []).append("".join(el.itertext()).strip())
        check(set(langs) == {"C", "ru"} and all(all(t) for t in langs.values()),
              f"{rel}: <{tag}> must be given untranslated (English) and in Russian, "
              f"got languages {sorted(langs)}")
        check(all(any("\u0400" <= ch <= "\u04ff" for ch in t) for t in langs["ru"]),
              f"{rel}: a Russian <{tag}> has no Cyrillic text")
        check(all(t.isascii() for t in langs["C"]), f"{rel}: an English <{tag}> is not English")

    ratings = root.findall("content_rating")
    check(len(ratings) == 1 and ratings[0].get("type", "").startswith("oars-"),
          f"{rel}: no OARS content_rating")
    releases = [el.get("version") for el in root.findall("releases/release")]
    check(names.version in releases,
          f"{rel}: releases {releases} do not name this version {names.version}")


def appstream_validate_tree(root):
    """appstreamcli's own check of an installed tree: metainfo and desktop
    entry found and consistent, pedantic issues included."""
    out = subprocess.run(["appstreamcli", "validate-tree", "--no-net", "--pedantic", root],
                         capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
    issues = [line for line in out.stdout.splitlines() if line.strip()[:2] in ("E:", "W:", "I:", "P:")]
    check(out.returncode == 0 and not issues,
          f"appstreamcli validate-tree {root} (exit code {out.returncode}):\n{out.stdout}{out.stderr}")
