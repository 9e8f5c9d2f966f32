"""What the test scripts share: the locale check, and their command line
around unittest."""

import os
import subprocess
import time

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


def run_suite(argv, namespace, base, label, doc):
    """The command line of a test script: SCRIPT PROGRAM [unittest arguments],
    or SCRIPT --check-classes NAME... to check that NAME... are exactly the
    script's test classes (subclasses of base in namespace). Puts the
    program's path in namespace["PROGRAM"].

    Returns the exit code: 0 when every test passed; SKIP_EXIT_CODE when no
    test ran because all were skipped (a class whose setUpClass found that
    it cannot run on this machine); 1 otherwise."""
    import unittest
    classes = sorted(name for name, value in namespace.items()
                     if isinstance(value, type) and issubclass(value, base) and value is not base)
    if len(argv) >= 2 and argv[1] == "--check-classes":
        listed = sorted(argv[2:])
        if listed != classes:
            print(f"the test classes are {classes}, CTest runs {listed}")
            return 1
        print(f"all {len(listed)} test classes are registered")
        return 0
    if len(argv) < 2:
        print(doc)
        return 2
    namespace["PROGRAM"] = os.path.abspath(argv[1])
    started = time.monotonic()
    result = unittest.main(argv=[argv[0]] + argv[2:], exit=False, verbosity=2).result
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
