#!/usr/bin/python3
"""Checks README.md and docs/*.md against the tree they describe.

    check_docs.py SOURCE_DIR [--labels FILE]

- every relative link and picture, [text](path) and ![alt](path), names a
  file or folder of the source tree (an #anchor names a heading of its file);
- every path in `backticks` that starts with a folder or file of the tree's
  top level exists, but for what a build makes (build*/ folders);
- every script a ```sh block names from the tree (./x.sh, scripts/…, tests/…,
  docs/…, bench/…) exists, and is executable where a line runs it itself;
- every ctest label given with -L in a block, and every name given with -R,
  is one the build's CMakeLists name.
Exit code 1 and one line a fault when something is off.
"""
import pathlib
import re
import sys
import unicodedata

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
CODE = re.compile(r"`([^`\n]+)`")
BLOCK = re.compile(r"^```(?:sh|bash|console)?\n(.*?)^```", re.M | re.S)
HEADING = re.compile(r"^#+\s+(.*)$", re.M)
SCRIPT = re.compile(r"(?:^|\s|\()((?:\./|scripts/|tests/|docs/|bench/|packaging/)[\w./-]+\.(?:sh|py|mjs))")
LABEL = re.compile(r"ctest\b[^\n]*?\s-L\s+'?([\w|:-]+)'?")
# The program a line of a block runs, after any VAR=value assignments.
COMMAND = re.compile(r"^\s*(?:\(cd \S+ && )?(?:\w+=\S*\s+)*(\S+)")
NAME = re.compile(r"ctest\b[^\n]*?\s-R\s+'?([\w:.|/-]+)'?")


def anchor(title):
    """The anchor GitHub makes of a heading."""
    title = re.sub(r"[`*_]", "", title.strip().lower())
    kept = "".join(c for c in title if c in " -" or unicodedata.category(c)[0] in "LN")
    return kept.replace(" ", "-")


def documents(root):
    yield root / "README.md"
    yield from sorted((root / "docs").glob("**/*.md"))


def cmake_text(root):
    return "\n".join(p.read_text(encoding="utf-8") for p in root.glob("**/CMakeLists.txt")
                     if not any(part.startswith("build") for part in p.relative_to(root).parts))


def check(root):
    faults = []
    top = {p.name for p in root.iterdir()}
    cmake = cmake_text(root)
    for doc in documents(root):
        text = doc.read_text(encoding="utf-8")
        where = doc.relative_to(root)
        anchors = {anchor(h) for h in HEADING.findall(text)}
        for target in LINK.findall(text):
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
        for block in BLOCK.findall(text):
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
            for names in NAME.findall(block):
                for name in names.split("|"):
                    stem = name.split(":")[0].strip("^$")
                    if stem and not re.search(re.escape(stem), cmake):
                        faults.append(f"{where}: ctest -R {name}: no such test")
    return faults


if __name__ == "__main__":
    faults = check(pathlib.Path(sys.argv[1]).resolve())
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults" if faults else "README.md and docs/ name only what is there")
    sys.exit(1 if faults else 0)
