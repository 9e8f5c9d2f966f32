"""The hardening of a Linux program (cmake/hardening.cmake), read off the
built files.

hardening-check (devscripts) reads each property off the program. Three of
its lines can come out short of "yes" on a well hardened program with
nothing of the kind in it for the tool to find; for those the property is
read another way, and hardening-check's verdict must be the one that says
"found nothing":

- Fortify Source functions: every fortifiable call of the program may have
  been checked when it was compiled, which leaves nothing to see; the
  hardening probe, built with the same flags, has a call that must be
  checked at run time, and its line must say yes.
- Stack clash protection: hardening-check looks for the probing loop of a
  stack allocation of run-time size only; a frame larger than a page is
  probed without a loop (sub rsp,0x1000 then or [rsp],0), and that is
  looked for in the program, and the probe's loop in the probe.
- Control flow integrity: the linker marks a program for indirect branch
  tracking and shadow stacks only when every object in it is marked; when
  the C library's start files are not (Debian 12's are not), the mark must
  be on every object file the build linked into the program instead.
"""

import os
import re
import shlex
import subprocess

from installed_tree import check

FOUND_NOTHING = {
    "Fortify Source functions": "no, only unprotected functions found!",
    "Stack clash protection": "unknown, no -fstack-clash-protection instructions found",
    "Control flow integrity": "no, not found!",
}
LINES = ["Position Independent Executable", "Stack protected", "Fortify Source functions",
         "Read-only relocations", "Immediate binding", "Stack clash protection",
         "Control flow integrity"]
CET_MARK = re.compile(r"^\s+Properties: x86 feature: IBT, SHSTK\s*$", re.MULTILINE)


def hardening_check(path):
    """{line: verdict} as hardening-check prints them."""
    out = subprocess.run(["hardening-check", path], capture_output=True, text=True, timeout=120)
    print(out.stdout + out.stderr, end="")
    verdicts = {}
    for line in out.stdout.splitlines()[1:]:
        name, _, verdict = line.strip().partition(": ")
        verdicts[name] = verdict
    return verdicts


def disassembly(path):
    return subprocess.run(["objdump", "-d", "--no-show-raw-insn", "-M", "intel", path],
                          capture_output=True, text=True, check=True, timeout=120).stdout


def has_page_probe(path):
    """A stack page probed as -fstack-clash-protection does it: sub rsp,0x1000
    and then or QWORD PTR [rsp...],0x0."""
    instructions = [line.split("\t", 1)[-1].strip() for line in disassembly(path).splitlines()
                    if re.match(r"^\s+[0-9a-f]+:\t", line)]
    probe = re.compile(r"or\s+QWORD PTR \[rsp(\+0x[0-9a-f]+)?\],0x0")
    return any(re.fullmatch(r"sub\s+rsp,0x1000", a) and probe.fullmatch(b)
               for a, b in zip(instructions, instructions[1:]))


def linked_objects(build, target):
    """The object files and archives of the build that the target's link
    took in (from the Makefile generator's link.txt)."""
    link = os.path.join(build, "CMakeFiles", f"{target}.dir", "link.txt")
    check(os.path.isfile(link), f"{link} is missing: the build must use the Makefile generator")
    with open(link, encoding="utf-8") as f:
        words = shlex.split(f.read())
    return [os.path.join(build, w) for w in words
            if not os.path.isabs(w) and w.endswith((".o", ".a"))]


def object_count(path):
    if not path.endswith(".a"):
        return 1
    members = subprocess.run(["ar", "t", path], capture_output=True, text=True, check=True,
                             timeout=60).stdout.split()
    return len(members)


def cet_marks(path):
    notes = subprocess.run(["readelf", "-n", path], capture_output=True, text=True,
                           check=True, timeout=60).stdout
    return len(CET_MARK.findall(notes))


def start_file_is_marked():
    start = subprocess.run(["gcc", "-print-file-name=Scrt1.o"], capture_output=True, text=True,
                           check=True, timeout=60).stdout.strip()
    check(os.path.isfile(start), f"the C library's start file Scrt1.o is not at {start}")
    return cet_marks(start) > 0


def check_hardened(program, probe, build, target):
    """Each line of hardening-check on program says yes, or says it found
    nothing and the property is read off the files another way."""
    verdicts = hardening_check(program)
    probe_verdicts = hardening_check(probe)
    failures = []
    for line in LINES:
        verdict = verdicts.get(line)
        if verdict is None:
            failures.append(f"{line}: hardening-check printed no such line")
            continue
        if verdict.startswith("yes"):
            continue
        if verdict != FOUND_NOTHING.get(line):
            failures.append(f"{line}: {verdict}")
            continue
        if line == "Fortify Source functions":
            if not probe_verdicts.get(line, "").startswith("yes"):
                failures.append(f"{line}: {verdict}, and the hardening probe, built with the "
                                f"same flags, has {probe_verdicts.get(line)}")
        elif line == "Stack clash protection":
            if not has_page_probe(program):
                failures.append(f"{line}: {verdict}, and no probed stack page either")
            if not probe_verdicts.get(line, "").startswith("yes"):
                failures.append(f"{line}: the hardening probe has "
                                f"{probe_verdicts.get(line)}")
        elif line == "Control flow integrity":
            if start_file_is_marked():
                failures.append(f"{line}: {verdict}, though the C library's start files "
                                "are marked for it")
            for path in linked_objects(build, target):
                marks, count = cet_marks(path), object_count(path)
                if marks != count:
                    failures.append(f"{line}: {marks} of the {count} objects of "
                                    f"{os.path.relpath(path, build)} are marked IBT, SHSTK")
        print(f"{line}: {verdict}; read off the files another way")
    check(not failures, f"{program} is not hardened:\n  " + "\n  ".join(failures))
    print(f"{program}: hardened")
