#!/usr/bin/python3
"""Robustness tests of the built program in a real X window.

    test_robustness.py PROGRAM [unittest arguments, e.g. LongPasteTest]
    test_robustness.py --check-classes NAME...   (the classes are exactly NAME...)

MemcheckTest runs the program under valgrind's memcheck through a thousand
Start presses; LongPasteTest pastes megabytes into a box, AwkwardPasteTest
short texts that have shown faults; RandomInputTest sends seeded random keys
and clicks. Each class runs in a process of its own
under CTest (one desktop per process, see tests/lib/harness).

Environment: MEMCHECK_SUPPRESSIONS (memcheck's suppressions file, by default
memcheck.supp next to this script), ROBUSTNESS_SEED (the random run's seed),
LOCPATH (where the ru_RU.UTF-8 locale is, as for the e2e tests).
"""

import os
import random
import shutil
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import robustness as rb  # noqa: E402
from robustness import harness  # noqa: E402
from harness import HarnessError, error_text, result_line, x11  # noqa: E402

PROGRAM = None  # set from the command line

C = "C.UTF-8"
RU = "ru_RU.UTF-8"

TYPICAL = ("-9", "39", "21")
TYPICAL_RESULT = result_line("15", "6", "30")

def box_message(error):
    """The error box's text for an error other than text that is not a
    number."""
    return harness.error_box_text(error + ".")


class RobustnessTest(unittest.TestCase):
    maxDiff = 2000
    TOOLS = ("xdotool",)  # programs the class runs, all from Debian packages

    def setUp(self):
        missing = [tool for tool in self.TOOLS if shutil.which(tool) is None]
        self.assertEqual(missing, [], "missing programs (scripts/packages.sh installs them)")

    def session(self, locale=C, **kwargs):
        if locale != C:
            harness.require_locale(locale)
        kwargs.setdefault("timeout", 30)
        return harness.Session(PROGRAM, locale=locale, **kwargs)

    def assertStillWorks(self, s):
        """The window takes new entries and shows their result."""
        for i, entry in enumerate(TYPICAL):
            s.set_box_text(i, entry)
        s.focus_box(2)
        s.press("Return")
        s.wait_result(TYPICAL_RESULT)


# ---------------------------------------------------------------------------

class MemcheckTest(RobustnessTest):
    """A thousand Start presses under memcheck, every tenth with an entry
    that is not a number and its error box answered OK: no memory errors,
    nothing lost at exit, and, in leak searches while the program runs
    (memcheck's gdbserver, through vgdb), nothing lost after the thousandth
    press that was not lost after the hundredth, and no more memory still
    reachable than the toolkit keeps by design."""

    TOOLS = ("xdotool", "valgrind", "vgdb")
    PRESSES = 1000
    EARLY = 100           # a leak search after this many presses and after the last
    ERROR_EVERY = 10      # every 10th press has an entry that is not a number
    SAMPLE_EVERY = 100    # the result line and the box's text are read this often
    ERROR_EXIT_CODE = 99  # memcheck's exit code when it found errors

    # Still reachable memory grows with the presses by the toolkit's design,
    # from press 100 to press 1000 about 255 B a press in Qt's undo history
    # and 7 B in the rest:
    # - Qt's line edit keeps a box's undo history for as long as the box is
    #   edited: a command of 16 bytes for each character deleted or typed,
    #   for the text typed over and for the break between two edits, in one
    #   list that doubles its capacity as it fills. It is told apart by the
    #   stack that allocates it.
    UNDO_HISTORY = "QWidgetLineControl::addCommand"
    UNDO_BYTES_PER_COMMAND = 2 * 16
    # - The rest: Qt's X plugin sets the error box's title three times
    #   through Xlib, and libX11 keeps a record of 24 bytes of each request,
    #   to be matched with a reply it never reads, since Qt reads the
    #   connection through xcb: 72 B an error box, 7.2 B a press. Caches of
    #   glyphs and the texts on show come and go. About twice that:
    OTHER_BYTES_PER_PRESS = 16

    # Entries that are not numbers, typed in turn, and the error each gives
    # (None: that it is not a number).
    INVALID = [("x{n}", None), ("", None), ("1e", None), ("--{n}", None), ("1.2.3", None),
               ("1e400", "Floating point overflow"), ("0x{n}", None), ("{n}a", None),
               ("+-1", None)]

    @staticmethod
    def valid_entry(n):
        k = (n * 37) % 2001 - 1000
        return [str(k), f"{k}.25", f"{k}e1", f"{abs(k)}", f"+{abs(k)}."][n % 5]

    @staticmethod
    def undo_commands(previous, entry):
        """At most the commands Qt's line edit adds to its undo history when
        entry is typed over previous: one for each character deleted or
        typed, one for the text typed over and one for the break."""
        return len(previous) + len(entry) + 2

    def suppressions(self):
        return os.environ.get("MEMCHECK_SUPPRESSIONS") or os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "memcheck.supp")

    def run_presses(self, presses, checkpoints=()):
        """One run of the program under memcheck through presses presses;
        returns (exit code, memcheck's log, {press: (the LeakSearch at that
        checkpoint, the commands box 1's undo history may hold by then)}).
        The first search gives the summary, each later one also the loss
        records changed since the one before. A search that cannot be made
        fails the test."""
        folder = tempfile.mkdtemp(prefix="project1-memcheck-")
        self.addCleanup(shutil.rmtree, folder, True)  # a failure shows the log
        log = os.path.join(folder, "memcheck.log")
        wrapper = rb.memcheck_wrapper(log, self.suppressions(), self.ERROR_EXIT_CODE)
        taken = {}
        started = time.monotonic()
        # The C locale is built in: no LOCPATH, whose search list glibc
        # keeps without a pointer to it for the life of the process.
        with self.session(wrapper=wrapper, timeout=60, env={"LOCPATH": None}) as s:
            print(f"memcheck: the window is up after {rb.elapsed(started):.1f} s", flush=True)
            s.type_into(1, "39")
            s.type_into(2, "21")
            s.focus_box(0)
            last_valid = None
            box1 = ""
            commands = 0
            checked = set()
            n = 0
            while n < presses:
                batch = [self.valid_entry(n + k) for k in range(self.ERROR_EVERY - 1)]
                # One kind after another; shifted by one at every sample, so
                # that the samples see every kind.
                batch_number = n // self.ERROR_EVERY
                shift = n // self.SAMPLE_EVERY
                invalid, error = self.INVALID[(batch_number + shift) % len(self.INVALID)]
                invalid = invalid.format(n=batch_number)
                for entry in batch + [invalid]:
                    commands += self.undo_commands(box1, entry)
                    box1 = entry
                rb.replace_and_press_enter(s, batch + [invalid])
                n += len(batch) + 1
                last_valid = batch[-1]
                if n % self.SAMPLE_EVERY == 0 or n >= presses:
                    checked.add(invalid if error is None else error)
                    box = s.wait_error_box()
                    self.assertEqual(box.text,
                                     box_message(error) if error else error_text(invalid),
                                     f"the box of press {n}")
                    self.assertEqual(s.box_text(0), invalid, f"box 1 at press {n}")
                    self.assertEqual(s.result_text(),
                                     rb.expected_result((last_valid, "39", "21")),
                                     f"the result line at press {n}: that of press {n - 1}")
                else:
                    self.assertEqual(rb.wait_box_up(s, s.timeout), "up",
                                     f"the error box of press {n}")
                s.press("Return")
                self.assertEqual(rb.wait_box_closed(s, s.timeout), "gone",
                                 f"OK on the box of press {n} keeps the program running")
                s.wait_for(lambda: s.focused_window() == s.window,
                           "the focus back on the window")
                if n in checkpoints:
                    try:
                        search = rb.vgdb_leak_search(s.proc.pid, changes=bool(taken))
                    except HarnessError as error:
                        self.fail(f"no leak search while the program ran, at press {n}: {error}")
                    taken[n] = (search, commands)
            print(f"memcheck: {n} presses in {rb.elapsed(started):.1f} s; the error boxes "
                  f"read: {sorted(checked)}", flush=True)
            s.close_window()
            code = s.wait_exit(timeout=180)
        with open(log, errors="replace") as f:
            text = f.read()
        return code, text, taken

    def check_run(self, name, code, log):
        errors = rb.parse_error_count(log)
        leaks = rb.parse_leak_summary(log)
        print(f"memcheck: {name}: exit code {code}, {errors} errors; at exit: {leaks}",
              flush=True)
        self.assertEqual(errors, 0, f"{name}: memcheck found errors:\n{log}")
        self.assertEqual(code, 0, f"{name}: the exit code under memcheck")
        self.assertIsNotNone(leaks, f"{name}: memcheck gave no leak summary")
        # (Blocks lost only through a lost block count as "indirectly lost";
        # they stay in that count when the block they hang from is a
        # suppressed one.)
        self.assertEqual(leaks.bytes("definitely lost"), 0,
                         f"{name}: memory lost at exit:\n{log}")
        return leaks

    def test_presses_leak_nothing(self):
        code, log, searches = self.run_presses(self.PRESSES, checkpoints=(self.EARLY,
                                                                          self.PRESSES))
        self.check_run(f"{self.PRESSES} presses", code, log)
        for press, (search, _) in sorted(searches.items()):
            print(f"memcheck: while running, after {press} presses: {search.summary}",
                  flush=True)
        (early_search, _), (late_search, commands) = searches[self.EARLY], searches[self.PRESSES]
        early, late = early_search.summary, late_search.summary
        presses = self.PRESSES - self.EARLY
        for kind in ("still reachable", "possibly lost"):
            grown = late.bytes(kind) - early.bytes(kind)
            print(f"memcheck: {kind} from press {self.EARLY} to {self.PRESSES}: "
                  f"{grown:+,} B in {late.blocks(kind) - early.blocks(kind):+,} blocks "
                  f"({grown / presses:+.1f} B a press)", flush=True)
        for kind in ("definitely lost", "indirectly lost"):
            for unit, amount in (("bytes", rb.LeakSummary.bytes), ("blocks", rb.LeakSummary.blocks)):
                self.assertLessEqual(amount(late, kind), amount(early, kind),
                                     f"{kind} {unit} grew from press {self.EARLY} ({early}) "
                                     f"to press {self.PRESSES} ({late})")
        self.check_reachable_growth(early, late_search, commands, presses)

    def check_reachable_growth(self, early, late_search, commands, presses):
        """Still reachable memory grew from the early search to the late one
        by no more than Qt's undo history may hold and a few bytes a press."""
        kind = "still reachable"
        changed = [r for r in late_search.changed if r.kind == kind]
        undo = sum(r.bytes_change for r in changed if self.UNDO_HISTORY in r.stack)
        rest = late_search.summary.bytes(kind) - early.bytes(kind) - undo
        print(f"memcheck: {kind} from press {self.EARLY} to {self.PRESSES}: Qt's undo history "
              f"{undo:+,} B (at most {self.UNDO_BYTES_PER_COMMAND} B for each of {commands:,} "
              f"commands), the rest {rest:+,} B ({rest / presses:+.1f} B a press, at most "
              f"{self.OTHER_BYTES_PER_PRESS})", flush=True)
        self.assertLessEqual(undo, self.UNDO_BYTES_PER_COMMAND * commands,
                             f"Qt's undo history grew by more than {commands:,} commands hold")
        grown = sorted((r for r in changed
                        if self.UNDO_HISTORY not in r.stack and r.bytes_change > 0),
                       key=lambda r: -r.bytes_change)
        stacks = "\n\n".join(f"{r.bytes_change:+,} B in {r.blocks_change:+,} blocks:\n"
                              + "\n".join(r.stack.splitlines()[:16]) for r in grown[:5])
        self.assertLessEqual(rest, self.OTHER_BYTES_PER_PRESS * presses,
                             f"{kind} grew by {rest / presses:.1f} B a press besides Qt's undo "
                             f"history; the records that grew most:\n{stacks}")


# ---------------------------------------------------------------------------

def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def megabyte_of(unit):
    """unit repeated to as near 1 MiB of UTF-8 as whole units come."""
    return unit * ((1 << 20) // len(unit.encode()))


class Pastes:
    """Texts pasted into box 1, one program each: Start brings up the error
    box naming the text, the box fits on the screen, the mouse reaches its
    buttons, and OK goes back to the window as it was. The time from Start
    to the box is printed. The rows are split between two tests, so that
    each stays well within its time limit on a loaded machine."""

    TOOLS = ("xdotool", "xclip")
    ROWS = []  # name, the pasted text

    def test_paste(self):
        # A megabyte keeps the program busy for a while: laying out a line of
        # a million tabs took 30 s under the sanitizers on a loaded machine,
        # and one call over the accessibility bus waits half the session's
        # time-out for its answer.
        for name, text in self.ROWS:
            with self.subTest(name), self.session(timeout=120) as s:
                self.paste_and_start(s, name, text)

    def paste_and_start(self, s, name, text):
        s.fill(*TYPICAL)
        s.press("Return")
        s.wait_result(TYPICAL_RESULT)
        length = utf16_length(text)
        box1 = s.boxes()[0]
        with rb.ClipboardOwner(s.desktop, text):
            s.focus_box(0)
            started = time.monotonic()
            s.press("ctrl+a", "ctrl+v")
            s.wait_for(lambda: box1.queryText().characterCount == length,
                       f"box 1 to take the {length} characters pasted")
            paste_time = rb.elapsed(started)
        started = time.monotonic()
        s.press("Return")
        self.assertEqual(rb.wait_box_up(s, s.timeout), "up")
        box_time = rb.elapsed(started)
        print(f"paste: {name}: {len(text.encode()):,} bytes pasted in {paste_time:.2f} s; "
              f"Start to the error box: {box_time:.3f} s", flush=True)

        box = s.wait_error_box()
        self.assertEqual((box.caption, box.buttons),
                         (harness.error_caption(PROGRAM), ["OK", "Cancel"]))
        # A NUL cannot cross the accessibility bus: the box names it by its
        # picture there.
        expected = error_text(text.replace("\0", "\u2400"))
        if len(text) < 80 or name.endswith("shown whole"):
            self.assertEqual(box.text, expected)
        else:
            # Too long for any screen: the middle is left out, the text
            # begins as the message begins and ends as it ends.
            self.assertIn("…", box.text)
            self.assertTrue(box.text.startswith(expected[:20]),
                            f"the box's text begins {box.text[:100]!r}")
            self.assertTrue(box.text.endswith(expected[-100:]),
                            f"the box's text ends {box.text[-120:]!r}")

        screen = x11.screen_geometry(s.desktop.display)
        frame = x11.frame_geometry(s.desktop.display, box.window)
        buttons = rb.error_box_buttons(s)
        print(f"paste: {name}: the box's frame {frame}, its buttons {buttons}", flush=True)
        self.assertTrue(rb.inside(frame, screen), f"the box's frame {frame} is on the screen")
        self.assertEqual(sorted(b for b, _ in buttons), ["Cancel", "OK"])
        for button, extents in buttons:
            self.assertTrue(rb.inside(extents, frame) and rb.inside(extents, screen),
                            f"{button} at {extents} is inside the box {frame} and the screen")

        s.click_error_box_button("OK")
        self.assertTrue(s.is_running(), "OK keeps the program running")
        s.wait_for(lambda: s.focused_window() == s.window, "the focus back on the window")
        self.assertEqual(s.result_text(), TYPICAL_RESULT, "the result line is unchanged")
        self.assertEqual(box1.queryText().characterCount, length, "box 1 keeps the paste")
        s.close_window()
        self.assertEqual(s.wait_exit(), 0)


class LongPasteTest(Pastes, RobustnessTest):
    """A megabyte of several kinds."""

    ROWS = [
        ("1 MB of digits, too long to be a number", megabyte_of("1")),
        ("1 MB of Cyrillic words and blanks", megabyte_of("слово ")),
        ("1 MB of emoji and no blank (surrogate pairs)", megabyte_of("\U0001F600")),
        ("1 MB of tabs and letters", megabyte_of("\tб")),
        ("1 MB of short lines", megabyte_of("a\n")),
    ]


class AwkwardPasteTest(Pastes, RobustnessTest):
    """Short texts that have shown faults, and the error box's limit."""

    ROWS = [
        ("a column of 100 numbers, one a line", "\n".join(map(str, range(1, 101)))),
        ("a NUL character", "12\0ab"),
        # The error box's limit: the message of 1337 characters takes 20
        # full rows of 80 cells with the lines about the buttons, and is
        # shown whole; 1600 are cut in the middle.
        ("20 full rows of one unbroken word, shown whole", "x" * 1337),
        ("1600 cells of one unbroken word", "x" * 1600),
        ("20 full rows of words, shown whole", ("xxxxxxxxx " * 134)[:1337]),
    ]


# ---------------------------------------------------------------------------

class RandomInputTest(RobustnessTest):
    """Seeded random keys and clicks in the window, Russian locale. Every
    error box that comes up is answered, mostly OK. Every run of the
    program ends with exit code 0 (a Cancel or Escape on a box ends it;
    the next actions go to a new run) or is still running at the end, and
    then still works and closes with exit code 0."""

    ACTIONS = 500
    SEED = int(os.environ.get("ROBUSTNESS_SEED", "7"))
    # How a box is answered, and how often.
    ANSWERS = [("Return", 70), ("click OK", 20), ("Escape", 5), ("click Cancel", 5)]

    def answer(self, s, how):
        if how == "Return" or how == "Escape":
            s.press(how)
            return
        wanted = how.split()[1]

        def button():
            # The box's widgets reach the accessibility bus a little after
            # its window shows; a key already sent may have closed it.
            if not rb.error_box_windows(s):
                return "gone"
            return dict(rb.error_box_buttons(s)).get(wanted)
        found = s.wait_for(button, f"the error box's {wanted} button")
        if found != "gone":
            x, y, w, h = found
            s.click_at(x + w // 2, y + h // 2)

    def test_random_keys_and_clicks(self):
        seed = self.SEED
        actions = rb.aimed_actions(seed, self.ACTIONS)
        rng = random.Random(seed + 1)
        print(f"random: seed {seed} (set ROBUSTNESS_SEED to change it), "
              f"{len(actions)} actions", flush=True)
        counts = {"boxes": 0, "answered by a key already sent": 0, "clicked to take the focus": 0}
        for how, _ in self.ANSWERS:
            counts[how] = 0
        ends = []  # (index of the last action, exit code) of every run
        started = time.monotonic()
        done = 0
        while done < len(actions):
            with self.session(RU) as s:
                geometry = s.window_geometry()
                while done < len(actions) and s.is_running():
                    action = actions[done]
                    done += 1
                    try:
                        self.step(s, action, geometry, rng, counts)
                    except HarnessError as error:
                        raise HarnessError(f"seed {seed}, at action {done - 1} ({action}): "
                                           f"{error}\nthe actions before: "
                                           f"{self.recent(actions, done - 1)}") from None
                context = self.recent(actions, done)
                if s.is_running():
                    self.finish(s)
                code = s.wait_exit(timeout=s.timeout)
                ends.append((done - 1, code))
                self.assertEqual(code, 0, f"seed {seed}: the run that ended after action "
                                          f"{done - 1} ended with {code}; the last actions: "
                                          f"{context}\nstderr:\n{s.stderr()}")
        kinds = {}
        for action in actions:
            kinds[action.kind] = kinds.get(action.kind, 0) + 1
        print(f"random: {len(actions)} actions ({kinds}) in {rb.elapsed(started):.1f} s, "
              f"{len(ends)} runs, each ending with exit code 0 "
              f"(after actions {[i for i, _ in ends]}); error boxes: {counts}", flush=True)

    def step(self, s, action, geometry, rng, counts):
        """Sends one action; answers an error box that is then up."""
        try:
            rb.perform(s, action, geometry)
        except HarnessError:
            if s.is_running():
                raise
        if s.is_running() and rb.error_box_windows(s):
            counts["boxes"] += 1
            state, clicked = rb.wait_box_settled(s, s.timeout)
            counts["clicked to take the focus"] += clicked
            if state == "up":
                how = rng.choices([a for a, _ in self.ANSWERS],
                                  [w for _, w in self.ANSWERS])[0]
                self.answer(s, how)
                counts[how] += 1
                rb.wait_box_closed(s, s.timeout)
            else:
                counts["answered by a key already sent"] += 1

    @staticmethod
    def recent(actions, end, count=8):
        start = max(0, end - count)
        return "; ".join(f"{i}: {a}" for i, a in enumerate(actions[start:end], start))

    def finish(self, s):
        """At the end of the actions: answers a box OK, closes a context
        menu, checks that the window still works, closes it."""
        for _ in range(10):
            if not s.is_running():
                return
            if rb.error_box_windows(s):
                if rb.wait_box_settled(s, s.timeout)[0] == "up":
                    s.press("Return")
                rb.wait_box_closed(s, s.timeout)
                continue
            try:
                s.activate()
                box = s.boxes()[2]
                s.click(box)
                wait = harness.wait_for(lambda: s.is_focused(box), 3, "the focus in box 3",
                                        abort=lambda: rb.error_box_windows(s) and "a box")
                if wait:
                    break
            except HarnessError:
                if not rb.error_box_windows(s) and s.is_running():
                    s.press("Escape")  # a context menu holds the keyboard
        else:
            self.fail("the window did not take the focus back after the actions")
        if s.is_running():
            self.assertStillWorks(s)
            s.close_window()


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), RobustnessTest))
