"""The test scripts' command line around unittest, the locale check, and
quick_look."""

import argparse
import os
import pathlib
import subprocess
import sys
import time
import unittest

# The exit code that CTest takes as "skipped" where a test says so
# (SKIP_RETURN_CODE).
SKIP_EXIT_CODE = 77


def require_locale(locale):
    """Fails with a clear message when glibc cannot load the locale."""
    out = subprocess.run(["locale"], env=dict(os.environ, LC_ALL=locale),
                         capture_output=True, text=True, timeout=10)
    if out.stderr.strip():
        raise AssertionError(
            f"the locale {locale} is not available (LOCPATH={os.environ.get('LOCPATH')!r}): "
            f"{out.stderr.strip()}")


def existing_path(text):
    """An argparse type: a path that must be there, made absolute."""
    path = pathlib.Path(os.path.abspath(text))
    if not path.exists():
        raise argparse.ArgumentTypeError(f"{text} is not there")
    return path


def folder(text):
    """An argparse type: a folder for what a run leaves (screenshots,
    copies), made absolute and made if need be."""
    path = pathlib.Path(os.path.abspath(text))
    path.mkdir(parents=True, exist_ok=True)
    return path


def after_parsing(parser, value, name):
    """Sets args.NAME to value(args) once run_suite has parsed the command
    line: a default that depends on another argument."""
    if not hasattr(parser, "project1_after_parsing"):
        parser.project1_after_parsing = []
    parser.project1_after_parsing.append((name, value))


def program_argument(parser):
    """The Linux suites' one argument: the program under test."""
    parser.add_argument("program", type=existing_path, help="the program under test")


def run_suite(namespace, base=unittest.TestCase, arguments=program_argument, argv=None):
    """The command line of a test script, whose globals() namespace is
    (its docstring is the usage text):

        SCRIPT ARGUMENTS... [unittest arguments, e.g. test class names]
        SCRIPT --check-classes NAME...

    arguments(parser) adds the script's own arguments to an argparse parser;
    what they parse to is put in namespace["ARGS"]. By default the one
    argument is PROGRAM, the program under test, which is put in
    namespace["PROGRAM"] as well. Whatever the arguments do not take goes to
    unittest. --check-classes checks that NAME... are exactly the script's
    test classes (subclasses of base in namespace), so that CTest runs each
    of them.

    Returns the exit code: 0 when every test passed; SKIP_EXIT_CODE when no
    test ran because all were skipped (a class whose setUpClass found that
    it cannot run on this machine); 1 otherwise. A script ends with

        if __name__ == "__main__":
            sys.exit(harness.run_suite(globals(), TheScriptsBaseTest, arguments))
    """
    argv = sys.argv if argv is None else argv
    label = pathlib.Path(namespace["__file__"]).stem
    classes = sorted(name for name, value in namespace.items()
                     if isinstance(value, type) and issubclass(value, base) and value is not base)
    if len(argv) >= 2 and argv[1] == "--check-classes":
        listed = sorted(argv[2:])
        if listed != classes:
            print(f"the test classes are {classes}, CTest runs {listed}")
            return 1
        print(f"all {len(listed)} test classes are registered")
        return 0
    parser = argparse.ArgumentParser(prog=os.path.basename(argv[0]),
                                     description=namespace["__doc__"],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     allow_abbrev=False)
    arguments(parser)
    args, rest = parser.parse_known_args(argv[1:])
    for name, value in getattr(parser, "project1_after_parsing", ()):
        setattr(args, name, value(args))
    namespace["ARGS"] = args
    if arguments is program_argument:
        namespace["PROGRAM"] = str(args.program)
    started = time.monotonic()
    result = unittest.main(argv=[argv[0]] + rest, exit=False, verbosity=2).result
    print(f"{label}: {time.monotonic() - started:.1f} s")
    if not result.wasSuccessful():
        return 1
    if result.testsRun == 0 and result.skipped:
        for _, reason in result.skipped:
            print(f"SKIPPED: {reason}")
        return SKIP_EXIT_CODE
    return 0


def quick_look(argv):
    """quick_look.py PROGRAM [LOCALE]: starts the program on an X desktop, prints
    its widgets and saves a screenshot as harness-screenshot.png here."""
    from .session import Session
    if len(argv) < 2:
        return "usage: quick_look.py PROGRAM [LOCALE]"
    with Session(argv[1], locale=argv[2] if len(argv) > 2 else "C.UTF-8") as s:
        for label in s.labels():
            print("label", repr(label.name), s.extents(label))
        for i, box in enumerate(s.boxes()):
            print("box", i + 1, repr(box.name), repr(s.box_text(i)), s.extents(box))
        print("button", repr(s.start_button().name), s.extents(s.start_button()))
        print("window", s.window, s.window_geometry())
        s.screenshot("harness-screenshot.png")
    return 0
