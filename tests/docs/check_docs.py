#!/usr/bin/python3
"""Checks README.md and docs/*.md against the tree they describe.

    check_docs.py SOURCE_DIR [--labels FILE]

- every relative link and picture, [text](path) and ![alt](path) or the
  HTML <img src="path"> and <a href="path">, names a file or folder of the
  source tree (an #anchor names a heading of its file);
- every path in `backticks` that starts with a folder or file of the tree's
  top level exists, but for what a build makes (build*/ folders);
- every script a ```sh block names from the tree (./x.sh, scripts/…, tests/…,
  docs/…, bench/…) exists, and is executable where a line runs it itself;
- every ctest label given with -L in a block, and every name given with -R,
  is one the build's CMakeLists name;
- every --preset NAME in a block is a preset of CMakePresets.json of the
  kind the command takes (cmake: configure, cmake --build: build, ctest:
  test);
- every -D PROJECT1_… cache variable, and every PROJECT1_… name anywhere,
  is one the tree's sources use; an option (--name) given to a script of the
  tree is one the script's text has, and a VAR=value put before it is read
  by a file of the script's folder;
- every shell block parses (bash -n);
- every file of docs/ says first, under its title, whom it is for: a
  paragraph that begins "For ".
Exit code 1 and one line a fault when something is off.
"""
import json
import os
import pathlib
import re
import subprocess
import sys
import unicodedata

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)|<(?:img|a)\b[^>]*?\b(?:src|href)=\"([^\"]+)\"")
CODE = re.compile(r"`([^`\n]+)`")
BLOCK = re.compile(r"^```(?:sh|bash|console)?\n(.*?)^```", re.M | re.S)
HEADING = re.compile(r"^#+\s+(.*)$", re.M)
SCRIPT = re.compile(r"(?:^|\s|\()((?:\./|scripts/|tests/|docs/|bench/|packaging/)[\w./-]+\.(?:sh|py|mjs))")
LABEL = re.compile(r"ctest\b[^\n]*?\s-L\s+'?([\w|:-]+)'?")
# The program a line of a block runs, after any VAR=value assignments.
COMMAND = re.compile(r"^\s*(?:\(cd \S+ && )?(?:\w+=\S*\s+)*(\S+)")
NAME = re.compile(r"ctest\b[^\n]*?\s-R\s+'?([\w:.|/^$*-]+)'?")
PRESET = re.compile(r"\b(cmake --build|cmake|ctest)\b[^\n&;|]*?--preset[ =](\w+)")
PRESET_KIND = {"cmake": "configurePresets", "cmake --build": "buildPresets", "ctest": "testPresets"}
VARIABLE = re.compile(r"(?:\b|(?<=-D))PROJECT1_[A-Z0-9_]+\b")
# A line that runs a script of the tree, with the assignments before it.
RUN = re.compile(r"^\s*(?:\(cd \S+ && )?((?:\w+=\S*\s+)*)((?:\./|scripts/|tests/|docs/|bench/|packaging/)[\w./-]+\.(?:sh|py|mjs))((?:\s+\S+)*)")
# Variables a shell or the system gives, never a script's own.
SYSTEM_VARIABLES = {"LC_ALL", "LANG", "DISPLAY", "DESTDIR", "PATH", "HOME"}


def anchor(title):
    """The anchor GitHub makes of a heading."""
    title = re.sub(r"[`*_]", "", title.strip().lower())
    kept = "".join(c for c in title if c in " -" or unicodedata.category(c)[0] in "LN")
    return kept.replace(" ", "-")


def documents(root):
    yield root / "README.md"
    yield from sorted((root / "docs").glob("**/*.md"))


def presets(root):
    data = json.loads((root / "CMakePresets.json").read_text(encoding="utf-8"))
    return {kind: {p["name"] for p in data.get(kind, [])} for kind in PRESET_KIND.values()}


def tree_files(root):
    """The source tree's files, without build folders, installed npm
    packages and git's own."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if not s.startswith(("build", ".git"))
                         and s != "node_modules"]
        for name in files:
            yield pathlib.Path(folder) / name


def source_text(root):
    """What the build, its scripts and its tests are written in, for the
    names docs give."""
    kinds = (".cmake", ".txt", ".sh", ".py", ".mjs", ".js", ".json", ".cpp", ".h", ".in")
    return "\n".join(p.read_text(encoding="utf-8", errors="replace")
                     for p in tree_files(root) if p.suffix in kinds)


def cmake_text(root):
    return "\n".join(p.read_text(encoding="utf-8") for p in tree_files(root)
                     if p.name == "CMakeLists.txt")


def check(root):
    faults = []
    top = {p.name for p in root.iterdir()}
    cmake = cmake_text(root)
    known_presets = presets(root)
    sources = source_text(root)
    for doc in documents(root):
        text = doc.read_text(encoding="utf-8")
        where = doc.relative_to(root)
        anchors = {anchor(h) for h in HEADING.findall(text)}
        for target in (a or b for a, b in LINK.findall(text)):
            if re.match(r"^[a-z]+:", target):
                continue  # a web address
            path, _, fragment = target.partition("#")
            file = (doc.parent / path).resolve() if path else doc
            if not file.exists():
                faults.append(f"{where}: link to {target}: no such file")
            elif fragment and file.suffix == ".md":
                names = anchors if file == doc else {
                    anchor(h) for h in HEADING.findall(file.read_text(encoding="utf-8"))}
                if fragment not in names:
                    faults.append(f"{where}: link to {target}: no such heading")
        for code in CODE.findall(text):
            for word in code.split():
                word = word.rstrip(".,;:)")
                first = word.split("/")[0]
                if ("/" not in word and "." not in word) or first not in top:
                    continue
                if first.startswith("build") or any(c in word for c in "*<>${}[]|"):
                    continue
                if any(part.isupper() for part in word.split("/")) or word.endswith(".exe") \
                        or "node_modules" in word:
                    continue  # a placeholder, or what a build or an install makes
                if not (root / word).exists():
                    faults.append(f"{where}: `{word}`: no such file or folder")
        if doc.parent != root:
            lines = [line for line in text.splitlines()[1:] if line.strip()]
            if not text.startswith("# ") or not lines or not lines[0].startswith("For "):
                faults.append(f"{where}: does not begin by saying whom it is for "
                              "(a paragraph \"For …\" under its title)")
        for block in BLOCK.findall(text):
            parsed = subprocess.run(["bash", "-n"], input=block, text=True, capture_output=True)
            if parsed.returncode:
                faults.append(f"{where}: a shell block bash cannot parse: "
                              f"{parsed.stderr.strip().splitlines()[0]}")
            for line in block.splitlines():
                command = COMMAND.match(line)
                for script in SCRIPT.findall(line):
                    path = root / script.removeprefix("./")
                    if not path.is_file():
                        faults.append(f"{where}: runs {script}: no such file")
                    elif command and command.group(1) == script and not path.stat().st_mode & 0o111:
                        faults.append(f"{where}: runs {script}: not executable")
            for labels in LABEL.findall(block):
                for label in labels.split("|"):
                    if not re.search(r"\b" + re.escape(label) + r"\b", cmake):
                        faults.append(f"{where}: ctest -L {label}: no test has that label")
            for command, name in PRESET.findall(block):
                if name not in known_presets[PRESET_KIND[command]]:
                    faults.append(f"{where}: {command} --preset {name}: no such preset")
            for line in block.splitlines():
                run = RUN.match(line)
                if not run or not (root / run.group(2).removeprefix("./")).is_file():
                    continue
                script = root / run.group(2).removeprefix("./")
                own = script.read_text(encoding="utf-8", errors="replace")
                for option in re.findall(r"(?:^|\s|\[)(--[a-z][\w-]*)", run.group(3)):
                    if not re.search(re.escape(option) + r"(?![\w-])", own):
                        faults.append(f"{where}: {run.group(2)} {option}: the script has no such option")
                folder = "\n".join(p.read_text(encoding="utf-8", errors="replace")
                                    for p in script.parent.iterdir() if p.is_file()
                                    and p.suffix in (".sh", ".py", ".mjs", ".js"))
                for assignment in run.group(1).split():
                    variable = assignment.split("=")[0]
                    if variable not in SYSTEM_VARIABLES and not variable.startswith("PROJECT1_") \
                            and not re.search(r"\b" + variable + r"\b", folder):
                        faults.append(f"{where}: {variable}= before {run.group(2)}: read by no file there")
            for names in NAME.findall(block):
                for name in names.split("|"):
                    stem = name.split(":")[0].strip("^$")
                    if stem and not re.search(re.escape(stem), cmake):
                        faults.append(f"{where}: ctest -R {name}: no such test")
        for variable in sorted(set(VARIABLE.findall(text))):
            if not re.search(r"\b" + variable + r"\b", sources):
                faults.append(f"{where}: {variable}: no source uses it")
    return faults


if __name__ == "__main__":
    faults = check(pathlib.Path(sys.argv[1]).resolve())
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults" if faults else "README.md and docs/ name only what is there")
    sys.exit(1 if faults else 0)
