"""What an install of the program holds, and checks on an installed tree.

Shared by the packaging tests: the install into a DESTDIR, the Debian
package's contents and the package installed on the machine all must hold
the same files, named after one application id, with the same cross
references between them (desktop entry -> command and icon, metainfo ->
desktop entry and command), the same manual pages, copyright file and
changelog.

Only the standard library and Pillow (python3-pil) are used, and man-db,
groff and dpkg-dev's dpkg-parsechangelog for the manual pages and the
changelog.
"""

import argparse
import configparser
import datetime
import gzip
import os
import re
import stat
import subprocess
import sys
import xml.etree.ElementTree as ET
from dataclasses import dataclass

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run_script(main):
    """Runs a check script's main: its return value is the exit code; a
    failed check is printed and ends it with 1."""
    try:
        sys.exit(main())
    except CheckFailed as error:
        print(f"FAILED: {error}", file=sys.stderr)
        sys.exit(1)


@dataclass
class Names:
    app_id: str
    command: str
    package: str
    version: str
    icon_sizes: list
    bindir: str  # relative to the prefix
    man_translations: list  # languages of the manual page besides English

    @property
    def program(self):
        """The command, relative to the prefix."""
        return f"{self.bindir}/{self.command}"

    def manual_pages(self):
        """{language: path relative to the prefix}; "en" is the untranslated page."""
        pages = {"en": f"share/man/man6/{self.command}.6.gz"}
        for language in self.man_translations:
            pages[language] = f"share/man/{language}/man6/{self.command}.6.gz"
        return pages


def parse_command_line(more=None):
    """The check scripts' command line: --build DIR, the names' arguments
    and what more(parser) adds. Returns (the parsed arguments, Names)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    add_name_args(parser)
    if more is not None:
        more(parser)
    args = parser.parse_args()
    return args, names_from_args(args)


def names_from_args(args):
    return Names(app_id=args.app_id, command=args.command, package=args.package,
                 version=args.version, icon_sizes=[int(s) for s in args.icon_sizes.split(",")],
                 bindir=args.bindir,
                 man_translations=[s for s in args.man_translations.split(",") if s])


def add_name_args(parser):
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--command", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon-sizes", required=True, help="comma-separated pixel sizes")
    parser.add_argument("--bindir", required=True, help="the command's directory, relative")
    parser.add_argument("--man-translations", required=True,
                        help="comma-separated languages of the translated manual pages")


def expected_files(names):
    """Paths relative to the install prefix, each with the mode it must have."""
    files = {
        names.program: 0o755,
        f"share/applications/{names.app_id}.desktop": 0o644,
        f"share/metainfo/{names.app_id}.metainfo.xml": 0o644,
        f"share/icons/hicolor/scalable/apps/{names.app_id}.svg": 0o644,
        f"share/doc/{names.package}/copyright": 0o644,
        f"share/doc/{names.package}/changelog.gz": 0o644,
        f"share/lintian/overrides/{names.package}": 0o644,
    }
    for page in names.manual_pages().values():
        files[page] = 0o644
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
    from PIL import Image, UnidentifiedImageError
    try:
        with Image.open(path) as image:
            kind, size = image.format, image.size
    except UnidentifiedImageError:
        kind = size = None
    check(kind == "PNG", f"{path}: not a PNG file")
    return size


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

    check_program(os.path.join(prefix_dir, names.program), expect_stripped)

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
    check_manual_pages(prefix_dir, names)
    check_copyright(prefix_dir, names)
    check_changelog(prefix_dir, names)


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
    program = os.path.join(prefix_dir, names.bindir, entry["Exec"].split()[0])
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


def run_quiet(command, what, input_text=None, env=None):
    """Runs command; it must succeed and write nothing on stderr. Returns stdout."""
    out = subprocess.run(command, input=input_text, capture_output=True, text=True, timeout=60,
                         env=env, stdin=None if input_text is not None else subprocess.DEVNULL)
    check(out.returncode == 0 and not out.stderr.strip(),
          f"{what}: {' '.join(command)} (exit code {out.returncode}) said:\n{out.stderr}")
    return out.stdout


def has_cyrillic(text):
    return any("\u0400" <= ch <= "\u04ff" for ch in text)


def check_manual_pages(prefix_dir, names):
    """Each page is a section 6 page of this version, formats without a
    warning from man or groff, has a whatis entry for the command in its
    language, and gives the three sums the boxes take."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    env.pop("MANROFFSEQ", None)
    for language, rel in names.manual_pages().items():
        path = os.path.join(prefix_dir, rel)
        with gzip.open(path, "rt", encoding="utf-8") as f:
            source = f.read()
        header = next((line for line in source.splitlines() if line.startswith(".TH ")), "")
        fields = re.findall(r'"[^"]*"|\S+', header)[1:]
        check(len(fields) >= 4 and fields[1] == "6" and names.version in fields[3],
              f"{rel}: title line {header!r} is not for section 6 and version {names.version}")

        text = run_quiet(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", path], rel, env=env)
        text = re.sub(".\x08", "", text)  # bold and underline, as overstrikes
        run_quiet(["groff", "-k", "-man", "-Tutf8", "-ww", "-z"], rel, input_text=source, env=env)
        whatis = run_quiet(["lexgrog", path], rel, env=env).strip()
        m = re.fullmatch(r'.*: "' + re.escape(names.command) + r' - (.+)"', whatis)
        check(m, f"{rel}: no whatis entry for {names.command}: {whatis!r}")
        check(has_cyrillic(m[1]) == (language == "ru") and (language != "en" or m[1].isascii()),
              f"{rel}: whatis entry {m[1]!r} is not in the page's language ({language})")
        for box in ("d + m \u2212 a", "d + a \u2212 m", "a + m \u2212 d"):
            check(box in text, f"{rel}: the page does not give the sum {box!r}")


def deb822_paragraphs(text):
    """Paragraphs of a Debian control-style file as lists of (field, value);
    continuation lines are joined to their field's value with newlines."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.split("\n"):
            if line[:1] in (" ", "\t"):
                check(fields, f"continuation line {line!r} belongs to no field")
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line.strip())
            else:
                name, colon, value = line.partition(":")
                check(colon and name and " " not in name, f"line {line!r} is not 'Field: value'")
                fields.append((name, value.strip()))
        paragraphs.append(fields)
    return paragraphs


def check_copyright(prefix_dir, names):
    """Machine-readable: the whole work MIT with a copyright notice, the
    metainfo CC0-1.0, and each license named spelt out in a paragraph of
    its own."""
    rel = f"share/doc/{names.package}/copyright"
    with open(os.path.join(prefix_dir, rel), encoding="utf-8") as f:
        paragraphs = [dict(p) for p in deb822_paragraphs(f.read())]
    check(paragraphs[0].get("Format") ==
          "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
          f"{rel}: first paragraph has no copyright-format 1.0 Format field")
    files = {p["Files"]: p for p in paragraphs[1:] if "Files" in p}
    licenses = {p["License"].split("\n")[0]: p["License"] for p in paragraphs[1:]
                if "License" in p and "Files" not in p}
    check("*" in files, f"{rel}: no 'Files: *' paragraph")
    check(re.search(r"\b(19|20)\d\d\b", files["*"].get("Copyright", "")) and
          files["*"].get("License") == "MIT",
          f"{rel}: 'Files: *' needs a Copyright with a year and License: MIT, has {files['*']}")
    check(any("metainfo" in pattern and p.get("License") == "CC0-1.0"
              for pattern, p in files.items()),
          f"{rel}: the metainfo is not under CC0-1.0")
    for p in files.values():
        name = p.get("License", "")
        check(name in licenses and len(licenses[name].split()) > 20,
              f"{rel}: the license {name!r} is not spelt out in a License paragraph")
    check("Permission is hereby granted, free of charge" in licenses["MIT"],
          f"{rel}: the MIT license paragraph does not hold the license text")


def check_changelog(prefix_dir, names):
    """A Debian changelog whose latest entry is this package and version,
    dated as the metainfo dates this release."""
    rel = f"share/doc/{names.package}/changelog.gz"
    with gzip.open(os.path.join(prefix_dir, rel), "rt", encoding="utf-8") as f:
        text = f.read()
    parsed = dict(deb822_paragraphs(
        run_quiet(["dpkg-parsechangelog", "-l", "-"], rel, input_text=text))[0])
    check(parsed.get("Source") == names.package and parsed.get("Version") == names.version,
          f"{rel}: latest entry is {parsed.get('Source')} {parsed.get('Version')}, "
          f"must be {names.package} {names.version}")
    day = datetime.datetime.fromtimestamp(int(parsed["Timestamp"]), datetime.timezone.utc)
    metainfo = ET.parse(os.path.join(prefix_dir, f"share/metainfo/{names.app_id}.metainfo.xml"))
    released = [el.get("date") for el in metainfo.getroot().findall("releases/release")
                if el.get("version") == names.version]
    check(released == [day.date().isoformat()],
          f"{rel}: {names.version} is dated {day.date()}, the metainfo says {released}")
